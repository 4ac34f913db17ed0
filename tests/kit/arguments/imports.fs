/*{"IMPORTED": {"logo": {"PATH": "logo.png"}}}*/
void main() { gl_FragColor = IMG_THIS_NORM_PIXEL(logo); }

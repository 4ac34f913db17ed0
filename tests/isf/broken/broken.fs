/*{
  "ISFVSN": "2",
  "INPUTS": [{"NAME": "level", "TYPE": "float"}]
}*/
void main() {
  vec4 colour = IMG_THIS_PIXEL(nowhere);
  gl_FragColor = colour * level
}

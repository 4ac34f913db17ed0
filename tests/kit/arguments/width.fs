/*{"PASSES": [{"TARGET": "t", "WIDTH": "$WIDTH * $radius"}, {}]}*/
void main() { gl_FragColor = vec4(1.0); }

/*{
  "ISFVSN": "2",
  "INPUTS": [
    {"NAME": "level", "TYPE": "float"},
    {"NAME": "tone", "TYPE": "colour"}
  ]
}*/
void main() { gl_FragColor = vec4(level); }

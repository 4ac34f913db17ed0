/*{
  "ISFVSN": "2",
  "DESCRIPTION": "An event lights one frame",
  "INPUTS": [{"NAME": "fire", "TYPE": "event", "LABEL": "Fire"}]
}*/
void main() {
  gl_FragColor = vec4(fire ? 1.0 : 0.0, 0.0, 0.0, 1.0);
}

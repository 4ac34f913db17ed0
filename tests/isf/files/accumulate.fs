/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A persistent float buffer that adds step every frame",
  "INPUTS": [{"NAME": "step", "TYPE": "float", "DEFAULT": 0.5}],
  "PASSES": [{"TARGET": "sum", "PERSISTENT": true, "FLOAT": true}, {}]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = IMG_THIS_NORM_PIXEL(sum) + vec4(step);
  } else {
    gl_FragColor = vec4(IMG_THIS_PIXEL(sum).r / 8.0, float(FRAMEINDEX) / 255.0, 0.0, 1.0);
  }
}

/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A persistent buffer that adds Step each frame: red shows it divided by 4",
  "INPUTS": [{"NAME": "step", "LABEL": "Step", "TYPE": "float", "DEFAULT": 0.125}],
  "PASSES": [{"TARGET": "sum", "PERSISTENT": true, "FLOAT": true}, {}]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = IMG_THIS_PIXEL(sum) + vec4(step);
  } else {
    gl_FragColor = vec4(IMG_THIS_PIXEL(sum).r / 4.0, isf_FragNormCoord.y, 0.5, 1.0);
  }
}

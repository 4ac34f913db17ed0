/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A smaller first pass, sampled by the second",
  "PASSES": [
    {"TARGET": "small", "WIDTH": "$WIDTH / 2", "HEIGHT": "floor($HEIGHT / 4)"},
    {}
  ]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = vec4(RENDERSIZE / 255.0, 0.0, 1.0);
  } else {
    vec4 first = IMG_NORM_PIXEL(small, isf_FragNormCoord);
    gl_FragColor = vec4(first.rg, IMG_SIZE(small).y / 255.0, PASSINDEX == 1 ? 1.0 : 0.0);
  }
}

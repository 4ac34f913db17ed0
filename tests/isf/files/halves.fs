/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A half-size buffer read back under each fragment of the full-size pass",
  "PASSES": [{"TARGET": "coarse", "WIDTH": "$WIDTH / 2", "HEIGHT": "$HEIGHT / 2"}, {}]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = vec4(isf_FragNormCoord, 0.0, 1.0);
  } else {
    gl_FragColor = IMG_THIS_PIXEL(coarse);
  }
}

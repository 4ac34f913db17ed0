/*{
  "ISFVSN": "2",
  "DESCRIPTION": "An imported picture over the whole frame",
  "IMPORTED": {"quadrants": {"PATH": "quadrants.png"}}
}*/
void main() {
  gl_FragColor = IMG_NORM_PIXEL(quadrants, isf_FragNormCoord);
}

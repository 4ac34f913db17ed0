/*{
  "ISFVSN": "2",
  "DESCRIPTION": "Its input moved half a picture left: past the edge, the edge",
  "INPUTS": [{"NAME": "inputImage", "TYPE": "image"}]
}*/
void main() {
  gl_FragColor = IMG_NORM_PIXEL(inputImage, isf_FragNormCoord + vec2(0.5, 0.0));
}

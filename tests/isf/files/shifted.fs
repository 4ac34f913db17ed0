/*{
  "DESCRIPTION": "Version 1: a vertex program of its own",
  "INPUTS": [{"NAME": "inputImage", "TYPE": "image"}]
}*/
varying vec2 halfCoord;
void main() {
  gl_FragColor = vec4(halfCoord, vv_FragNormCoord.x, 1.0) * IMG_NORM_PIXEL(inputImage, vv_FragNormCoord).a;
}

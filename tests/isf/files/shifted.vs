varying vec2 halfCoord;
void main() {
  vv_vertShaderInit();
  halfCoord = isf_FragNormCoord * 0.5;
}

/*{
  "ISFVSN": "2",
  "DESCRIPTION": "Does not compile: line 7 gives a vec3 where a vec4 is wanted"
}*/
void main() {
  vec2 uv = isf_FragNormCoord;
  gl_FragColor = vec3(uv, 1.0);
}

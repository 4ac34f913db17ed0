/*{
  "DESCRIPTION": "a comma is missing on the next line"
  "INPUTS": []
}*/
void main() { gl_FragColor = vec4(1.0); }

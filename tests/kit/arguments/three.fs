/*{"INPUTS": [{"NAME": "a", "TYPE": "image"}, {"NAME": "b", "TYPE": "image"},
             {"NAME": "c", "TYPE": "image"}]}*/
void main() { gl_FragColor = vec4(1.0); }

// Does not compile: line 5 names "levle", which is not declared.
uniform float level;

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  fragColor = vec4(levle, 0.0, 0.0, 1.0);
}

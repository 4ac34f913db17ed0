// A shader with a mistake on line 5: a vec3 where a vec4 belongs.
uniform float level;

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  fragColor = vec3(level);
}

// A flat grey whose level the host sets: 0.25 of the range 0 to 4 is full white.
uniform float level;

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  fragColor = vec4(vec3(level * 0.5), 1.0);
}

// Red is the "Level" parameter, green climbs from left to right, blue is a quarter.
uniform float level;

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  fragColor = vec4(level, fragCoord.x / iResolution.x, 0.25, 1.0);
}

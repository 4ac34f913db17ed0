// Plasma: colour bands moving over the picture.
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  vec2 uv = fragCoord / iResolution.xy;
  vec3 colour = 0.5 + 0.5 * cos(iGlobalTime + uv.xyx + vec3(0.0, 2.0, 4.0)) * brightness;
  fragColor = vec4(colour, 1.0);
}

// The input scaled by "Gain" (0 to 2), its colours inverted first while "Invert" is on.
uniform float gain;
uniform bool invert;

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  vec4 colour = texture2D(iChannel0, fragCoord / iResolution.xy);
  vec3 rgb = invert ? vec3(1.0) - colour.rgb : colour.rgb;
  fragColor = vec4(rgb * gain, colour.a);
}

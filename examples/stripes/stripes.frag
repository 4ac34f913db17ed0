// Vertical stripes drifting right at one stripe width per second: red is the wave, green
// climbs from bottom to top, blue is the "Blue" parameter.
uniform float stripes;
uniform float blue;

const float kTau = 6.28318530718;

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
  vec2 uv = fragCoord / iResolution.xy;
  float wave = 0.5 + 0.5 * sin(kTau * (uv.x * stripes - iGlobalTime));
  fragColor = vec4(wave, uv.y, blue, 1.0);
}

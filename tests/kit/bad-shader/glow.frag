// Glow: brighter towards the middle, in the plugin's own convention.
uniform float time;
uniform vec2 resolution;
void main() {
  float d = distance(gl_FragCoord.xy / resolution, vec2(0.5));
  gl_FragColor = vec4(vec3(1.0 - d * (1.5 + 0.5 * sin(time))), 1.0);
}

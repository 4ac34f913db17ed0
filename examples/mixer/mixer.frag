// The plugin's own convention, complete as written: input 0 blended into input 1 by "Mix".
uniform float time;
uniform vec2 resolution;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform float amount;

void main() {
  vec2 uv = gl_FragCoord.xy / resolution;
  gl_FragColor = mix(texture2D(tex0, uv), texture2D(tex1, uv), amount);
}

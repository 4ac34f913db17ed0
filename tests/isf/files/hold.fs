/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A persistent buffer drawn every other frame: the frames between keep it",
  "PASSES": [{"TARGET": "held", "PERSISTENT": true}, {}]
}*/
void main() {
  if (PASSINDEX == 0) {
    if (mod(float(FRAMEINDEX), 2.0) > 0.5) discard;
    gl_FragColor = vec4(float(FRAMEINDEX + 1) / 255.0, 0.0, 0.0, 1.0);
  } else {
    gl_FragColor = vec4(IMG_THIS_NORM_PIXEL(held).r, float(FRAMEINDEX) / 255.0, 0.0, 1.0);
  }
}

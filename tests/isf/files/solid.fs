/*{
  "ISFVSN": "2",
  "DESCRIPTION": "Every input type but images, each written to a channel",
  "CREDIT": "Vantorel tests",
  "INPUTS": [
    {"NAME": "level", "TYPE": "float", "MIN": 0.0, "MAX": 2.0, "DEFAULT": 1.0},
    {"NAME": "tint", "TYPE": "color", "LABEL": "Tint", "DEFAULT": [1.0, 0.5, 0.25, 1.0]},
    {"NAME": "flip", "TYPE": "bool", "DEFAULT": false},
    {"NAME": "band", "TYPE": "long", "VALUES": [0, 1, 2], "LABELS": ["none", "one", "two"],
     "DEFAULT": 1},
    {"NAME": "centre", "TYPE": "point2D", "DEFAULT": [0.25, 0.75]}
  ]
}*/
void main() {
  gl_FragColor = vec4(tint.r * level * 0.5, float(band) / 2.0, flip ? 1.0 : centre.x, tint.a);
}

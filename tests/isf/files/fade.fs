/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A transition: startImage to endImage by progress",
  "INPUTS": [
    {"NAME": "startImage", "TYPE": "image"},
    {"NAME": "endImage", "TYPE": "image"},
    {"NAME": "progress", "TYPE": "float", "DEFAULT": 0.25}
  ]
}*/
void main() {
  gl_FragColor = mix(IMG_THIS_PIXEL(startImage), IMG_THIS_NORM_PIXEL(endImage), progress);
}

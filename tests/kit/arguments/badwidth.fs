/*{
  "ISFVSN": "2",
  "PASSES": [{"TARGET": "small", "WIDTH": "$WIDTH / ", "HEIGHT": "$HEIGHT"}, {}]
}*/
void main() { gl_FragColor = IMG_THIS_NORM_PIXEL(small); }

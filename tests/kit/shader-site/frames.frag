// As shader sites write programs: the lower half shows the input through texture(),
// textureLod() and texelFetch(), the upper half the frame count, the step, the time and the
// frame rate (the step and the rate around a middle grey, so that a negative one shows).
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    if (uv.y < 0.5) {
        fragColor = vec4(texture(iChannel0, uv).r, textureLod(iChannel0, uv, 0.0).g,
                         texelFetch(iChannel0, ivec2(fragCoord), 0).b, 1.0);
    } else {
        fragColor = vec4(float(iFrame) / 8.0, 0.5 + 0.5 * iTimeDelta, iTime / 4.0,
                         0.5 + iFrameRate / 16.0);
    }
}

#include "pattern/PatternSources.h"

const double patternPhasePeriod = 2.0 * 3.14159265358979323846 / 15.0;

const char* const patternVertexSource =
    "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; gl_TexCoord[0] = "
    "gl_MultiTexCoord0; gl_FrontColor = gl_Color; }";

// One line of GLSL, defined for every parameter value without a per-fragment branch: a softness
// of 0 or less narrows the ramp to (-1e-20, 0), the hard step that gives 1 at 0; the arc
// tangent's second argument is 0 for no fragment, so the centre gets the angle 0; the fourth
// power is a product, defined for a negative base. The radius is computed once.
const char* const patternFragmentSource =
    "uniform float time; uniform float time2; uniform int but1; uniform float alphaMode; "
    "uniform vec2 mouse; uniform vec2 resolution; uniform vec4 inputColour; "
    "void main() { "
    "vec2 p = gl_FragCoord.xy / resolution; "
    "p = p - 0.5; "
    "p.x = p.x * (resolution.x / resolution.y); "
    "p = p * (5.0 * (inputColour.g + 0.1)); "
    "float r = length(p); "
    "float f2 = mouse.x * mouse.x; "
    "float a = atan(p.x, p.y + 1.0e-20) + "
    "smoothstep(0.1, 1.2, sin(r * 5.0 * 20.0 * (f2 * f2) + time2 * 15.0)); "
    "float count = (inputColour.g + 0.1) * 20.0; "
    "float k = mix(floor(count), count, float(but1)); "
    "float ls = max(mouse.y, 0.0); "
    "float cs = max(inputColour.r, 0.0); "
    "float lines1 = smoothstep(-ls - 1.0e-20, ls, "
    "sin(a * k + time * 15.0 + inputColour.b * 3.1415 * 2.0)); "
    "float lines2 = smoothstep(-ls - 1.0e-20, ls, "
    "sin(-a * k + time * 15.0 + inputColour.a * 3.1415 * 2.0)); "
    "float circle = smoothstep(-cs - 1.0e-20, cs, sin(r * 3.1415 * 5.0)); "
    "float color = mix(lines1, lines2, circle); "
    "gl_FragColor = vec4(color, color, color, mix(1.0, color, alphaMode)); "
    "}";

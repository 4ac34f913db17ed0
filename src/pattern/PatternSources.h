// The two program texts of the ring-and-spoke pattern and the period of its phases.
#pragma once

// Passes position, texture coordinate set 0 and colour through the fixed transformations.
extern const char* const patternVertexSource;

// The ring-and-spoke picture, computed from the window position and seven uniforms.
extern const char* const patternFragmentSource;

// The ring-and-spoke program uses its phases only as angles, time * 15.0 and time2 * 15.0 inside
// sines: adding a whole number of this period (2 pi / 15) to either leaves its picture as it is.
extern const double patternPhasePeriod;

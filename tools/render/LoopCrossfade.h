// --loop-crossfade: a clip of N frames that loops without a seam, from N + M drawn frames.
//
// The first M drawn frames are kept; drawn frames M .. N-1 pass through as output 0 .. N-M-1;
// drawn frame N+i (i < M) is mixed with kept frame i as mix(N+i, i, i/M) and written as output
// N-M+i. The last output frame thus leads into drawn frame M, which is output 0: the seam
// falls where the clip is continuous. The clip starts M frames into the animation.
#pragma once

#include <memory>

#include "FrameSink.h"

namespace vtool {

// Mixes a and b per byte with weight numerator/denominator on b, rounded to nearest.
void MixFrames(const uint8_t* a, const uint8_t* b, uint32_t numerator, uint32_t denominator,
               size_t bytes, uint8_t* out);

// Output frames written once `drawn` frames reached the sink (for messages on interruption).
uint32_t CrossfadeOutputFrames(uint32_t drawn, uint32_t clipFrames, uint32_t fadeFrames);

// Keeps fadeFrames frames of frameBytes in memory.
std::unique_ptr<FrameSink> MakeLoopCrossfadeSink(std::unique_ptr<FrameSink> next, size_t frameBytes,
                                                 uint32_t clipFrames, uint32_t fadeFrames);

}  // namespace vtool

// --supersample: frames drawn at N times the output size, averaged down in N x N boxes.
#pragma once

#include <memory>

#include "FrameSink.h"

namespace vtool {

// Averages each N x N block of src (width*N x height*N RGBA) into one pixel of dst, rounding
// to nearest, so that flat areas stay exact and edges get the levels in between.
void BoxFilterDown(const uint8_t* src, uint32_t width, uint32_t height, uint32_t factor,
                   uint8_t* dst);

// A sink that takes the big frames and hands the filtered ones to next.
std::unique_ptr<FrameSink> MakeSupersampleSink(std::unique_ptr<FrameSink> next, uint32_t width,
                                               uint32_t height, uint32_t factor);

}  // namespace vtool

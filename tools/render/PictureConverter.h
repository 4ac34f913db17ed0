// Turns the renderer's RGBA pictures (rows top first) into a codec's pixel format with
// swscale, with the colour details set explicitly so that grey levels survive: full-range
// RGB in, BT.709 YUV at video levels (16-235) or full range out.
#pragma once

#include <cstdint>

struct SwsContext;

namespace vtool {

class PictureConverter {
 public:
  // pixelFormat: a libavutil AVPixelFormat. Throws ToolError when swscale refuses it.
  PictureConverter(uint32_t width, uint32_t height, int pixelFormat, bool limitedRange);
  ~PictureConverter();
  PictureConverter(const PictureConverter&) = delete;
  PictureConverter& operator=(const PictureConverter&) = delete;

  void Convert(const uint8_t* rgba, uint8_t* const planes[], const int strides[]);

 private:
  uint32_t width_;
  uint32_t height_;
  SwsContext* context_ = nullptr;
};

}  // namespace vtool

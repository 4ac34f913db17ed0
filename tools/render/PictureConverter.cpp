#include "PictureConverter.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "ToolError.h"

namespace vtool {

PictureConverter::PictureConverter(uint32_t width, uint32_t height, int pixelFormat,
                                   bool limitedRange)
    : width_(width), height_(height) {
  const auto target = static_cast<AVPixelFormat>(pixelFormat);
  // Accurate rounding and full chroma interpolation: the fast paths shift grey levels by one.
  context_ = sws_getContext(
      static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_RGBA, static_cast<int>(width),
      static_cast<int>(height), target,
      SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | SWS_BITEXACT,
      nullptr, nullptr, nullptr);
  if (context_ == nullptr) {
    const char* name = av_get_pix_fmt_name(target);
    throw ToolError("preparing colour conversion",
                    std::string("swscale cannot write ") + (name != nullptr ? name : "?"));
  }
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  // Source RGB is always full range; the target is video levels for YUV codecs.
  sws_setColorspaceDetails(context_, bt709, 1, bt709, limitedRange ? 0 : 1, 0, 1 << 16, 1 << 16);
}

PictureConverter::~PictureConverter() {
  sws_freeContext(context_);
}

void PictureConverter::Convert(const uint8_t* rgba, uint8_t* const planes[], const int strides[]) {
  const uint8_t* source[] = {rgba, nullptr, nullptr, nullptr};
  const int sourceStrides[] = {static_cast<int>(width_ * 4), 0, 0, 0};
  sws_scale(context_, source, sourceStrides, 0, static_cast<int>(height_), planes, strides);
}

}  // namespace vtool

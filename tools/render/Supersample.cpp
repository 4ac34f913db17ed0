/*
 * Shrinks each frame by a whole factor before passing it on. BoxFilterDown averages factor x
 * factor blocks of RGBA. SupersampleSink runs it into a buffer it owns and forwards the result,
 * with the same frame index, to the next sink. Finish and KeepWritten pass straight through.
 */
#include "Supersample.h"

#include <vector>

namespace vtool {

void BoxFilterDown(const uint8_t* src, uint32_t width, uint32_t height, uint32_t factor,
                   uint8_t* dst) {
  const size_t srcStride = static_cast<size_t>(width) * factor * 4;
  const uint32_t area = factor * factor;
  // One output row's per-channel totals, four per output pixel, cleared before each output row and
  // summed over factor source rows.
  std::vector<uint32_t> sums(static_cast<size_t>(width) * 4);
  for (uint32_t y = 0; y < height; ++y) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (uint32_t dy = 0; dy < factor; ++dy) {
      // Source row y*factor+dy; each source row is width*factor pixels of 4 bytes.
      const uint8_t* row = src + (static_cast<size_t>(y) * factor + dy) * srcStride;
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t* sum = &sums[static_cast<size_t>(x) * 4];
        for (uint32_t dx = 0; dx < factor; ++dx) {
          const uint8_t* pixel = row + (static_cast<size_t>(x) * factor + dx) * 4;
          sum[0] += pixel[0];
          sum[1] += pixel[1];
          sum[2] += pixel[2];
          sum[3] += pixel[3];
        }
      }
    }
    uint8_t* out = dst + static_cast<size_t>(y) * width * 4;
    for (size_t i = 0; i < sums.size(); ++i) {
      // Adding area/2 rounds to nearest: with factor 2 (area 4), values 1,2,2,2 sum to 7, and
      // (7+2)/4 gives 2.
      out[i] = static_cast<uint8_t>((sums[i] + area / 2) / area);
    }
  }
}

namespace {

class SupersampleSink : public FrameSink {
 public:
  SupersampleSink(std::unique_ptr<FrameSink> next, uint32_t width, uint32_t height, uint32_t factor)
      : next_(std::move(next)),
        width_(width),
        height_(height),
        factor_(factor),
        small_(static_cast<size_t>(width) * height * 4) {}

  void Write(const uint8_t* rgba, uint32_t index) override {
    BoxFilterDown(rgba, width_, height_, factor_, small_.data());
    next_->Write(small_.data(), index);
  }
  void Finish() override { next_->Finish(); }
  void KeepWritten() noexcept override { next_->KeepWritten(); }

 private:
  std::unique_ptr<FrameSink> next_;
  uint32_t width_;
  uint32_t height_;
  uint32_t factor_;
  // Reused for every frame, so the next sink's data is overwritten by the following Write.
  std::vector<uint8_t> small_;
};

}  // namespace

std::unique_ptr<FrameSink> MakeSupersampleSink(std::unique_ptr<FrameSink> next, uint32_t width,
                                               uint32_t height, uint32_t factor) {
  return std::make_unique<SupersampleSink>(std::move(next), width, height, factor);
}

}  // namespace vtool

/*
 * Makes a clip loop seamlessly by drawing fadeFrames extra frames and blending the tail into the
 * opening. The sink holds back the first fadeFrames frames and passes the middle through,
 * renumbered from 0. It mixes each frame past clipFrames with a held-back head frame, so
 * clipFrames frames leave in all.
 */
#include "LoopCrossfade.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vtool {

void MixFrames(const uint8_t* a, const uint8_t* b, uint32_t numerator, uint32_t denominator,
               size_t bytes, uint8_t* out) {
  // Rounded weighted mean in which a weighs denominator - numerator and b weighs numerator: a 200,
  // b 100, 1 of 4 gives (600 + 100 + 2) / 4 = 175.
  const uint32_t rest = denominator - numerator;
  for (size_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<uint8_t>((a[i] * rest + b[i] * numerator + denominator / 2) / denominator);
  }
}

uint32_t CrossfadeOutputFrames(uint32_t drawn, uint32_t clipFrames, uint32_t fadeFrames) {
  // Example: with clip 100 and fade 10, drawing 110 frames yields 100, drawing 50 yields 40, and
  // 10 or fewer yield none.
  if (drawn <= fadeFrames) return 0;
  return std::min(drawn, clipFrames + fadeFrames) - fadeFrames;
}

namespace {

class LoopCrossfadeSink : public FrameSink {
 public:
  LoopCrossfadeSink(std::unique_ptr<FrameSink> next, size_t frameBytes, uint32_t clipFrames,
                    uint32_t fadeFrames)
      : next_(std::move(next)),
        frameBytes_(frameBytes),
        clipFrames_(clipFrames),
        fadeFrames_(fadeFrames),
        mixed_(frameBytes) {
    head_.reserve(fadeFrames);
  }

  void Write(const uint8_t* rgba, uint32_t index) override {
    if (index < fadeFrames_) {
      head_.emplace_back(rgba, rgba + frameBytes_);
      return;
    }
    if (index < clipFrames_) {
      next_->Write(rgba, index - fadeFrames_);
      return;
    }
    const uint32_t i = index - clipFrames_;
    // At i = 0 the tail frame passes unchanged; the head frame's weight then grows by 1/fadeFrames
    // per frame.
    MixFrames(rgba, head_[i].data(), i, fadeFrames_, frameBytes_, mixed_.data());
    next_->Write(mixed_.data(), index - fadeFrames_);
  }
  void Finish() override { next_->Finish(); }
  void KeepWritten() noexcept override { next_->KeepWritten(); }

 private:
  std::unique_ptr<FrameSink> next_;
  size_t frameBytes_;
  uint32_t clipFrames_;
  uint32_t fadeFrames_;
  std::vector<std::vector<uint8_t>> head_;
  std::vector<uint8_t> mixed_;
};

}  // namespace

std::unique_ptr<FrameSink> MakeLoopCrossfadeSink(std::unique_ptr<FrameSink> next, size_t frameBytes,
                                                 uint32_t clipFrames, uint32_t fadeFrames) {
  return std::make_unique<LoopCrossfadeSink>(std::move(next), frameBytes, clipFrames, fadeFrames);
}

}  // namespace vtool

// Where finished frames go: a video file, one PNG, a PNG sequence, a GIF, or raw/y4m frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "OutputPlan.h"
#include "Rational.h"
#include "ToolError.h"

namespace vtool {

struct FrameFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  Rational fps;
  uint32_t frameCount = 1;
  // Frame number of the first frame: sequence names count from it.
  int64_t firstNumber = 0;
  // The preset text a picture of the frame with this index carries; unset: none.
  std::function<std::string(uint32_t index)> describeFrame;
};

// A write that failed on the way to disk or stream; detail: "NAME: reason". The encoder
// thread keeps what was written and names the frame. From Finish any ToolError counts as one.
class WriteFailure : public ToolError {
 public:
  explicit WriteFailure(const std::string& detail) : ToolError("writing output", detail) {}
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // One RGBA frame, rows top first, frames in order. Throws ToolError.
  virtual void Write(const uint8_t* rgba, uint32_t index) = 0;
  // Completes the output and puts it under its final name. Without it nothing is left there.
  virtual void Finish() = 0;
  // After a failed write: leaves the frames written so far under the final name, as far as
  // they can be kept. Never throws.
  virtual void KeepWritten() noexcept {}
};

// Opens the output at once, so an unwritable place fails before rendering. Throws ToolError.
std::unique_ptr<FrameSink> MakeSink(const OutputPlan& plan, const FrameFormat& format,
                                    FILE* standardOutput);

std::unique_ptr<FrameSink> MakePngSink(const std::string& path, const FrameFormat& format);
std::unique_ptr<FrameSink> MakePngSequenceSink(const std::string& pattern,
                                               const FrameFormat& format);
std::unique_ptr<FrameSink> MakeGifSink(const std::string& path, const FrameFormat& format);
// Raw and y4m go to a file (staged) or, with path "-", to the given stream.
std::unique_ptr<FrameSink> MakeRawSink(const std::string& path, const FrameFormat& format,
                                       FILE* standardOutput);
// y4m in 4:2:0 at video levels, or 4:4:4 full range with fourFourFour.
std::unique_ptr<FrameSink> MakeY4mSink(const std::string& path, const FrameFormat& format,
                                       FILE* standardOutput, bool fourFourFour);
// A video file through FFmpeg's libraries, as the plan's container and codec say.
std::unique_ptr<FrameSink> MakeVideoSink(const OutputPlan& plan, const FrameFormat& format);

}  // namespace vtool

/*
 * Picks the sink for the plan's output kind; both y4m kinds share one maker and differ only in the
 * 4:4:4 flag, and a kind outside the listed ones gives nullptr.
 */
#include "FrameSink.h"

namespace vtool {

std::unique_ptr<FrameSink> MakeSink(const OutputPlan& plan, const FrameFormat& format,
                                    FILE* standardOutput) {
  switch (plan.kind) {
    case OutputKind::kPng:
      return MakePngSink(plan.path, format);
    case OutputKind::kPngSequence:
      return MakePngSequenceSink(plan.path, format);
    case OutputKind::kGif:
      return MakeGifSink(plan.path, format);
    case OutputKind::kRaw:
      return MakeRawSink(plan.path, format, standardOutput);
    case OutputKind::kY4m:
      return MakeY4mSink(plan.path, format, standardOutput, false);
    case OutputKind::kY4m444:
      return MakeY4mSink(plan.path, format, standardOutput, true);
    case OutputKind::kVideo:
      return MakeVideoSink(plan, format);
  }
  return nullptr;
}

}  // namespace vtool

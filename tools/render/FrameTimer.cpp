/*
 * Decides how each frame's time reaches the plugin and applies it before every frame. The
 * constructor picks the mode once. It uses host time when the plugin accepts it. Otherwise it uses
 * a redirected plugin clock, if exact time is asked for and redirection works. Failing both, it
 * paces frames in real time from Start.
 */
#include "FrameTimer.h"

#include <thread>

#include "ToolError.h"

namespace vtool {
namespace {

int64_t RealNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SetVirtualTime(int64_t dateNs, int64_t sinceOriginNs) {
  // Both readings advance by the same offset, so the plugin's monotonic and wall clocks move
  // together from the origin.
  PluginClock::SetNow({kMonotonicOriginNs + sinceOriginNs, dateNs + sinceOriginNs});
}

}  // namespace

FrameTimer::FrameTimer(const PluginLibrary& plugin, const FrameTimeline& timeline, bool exact,
                       int64_t dateNs)
    : timeline_(timeline), dateNs_(dateNs >= 0 ? dateNs : RealNowNs()) {
  if (plugin.capabilities().acceptsHostTime) {
    mode_ = TimeMode::kHostTime;
    return;
  }
  if (!exact) return;
  clock_ = std::make_unique<PluginClock>(plugin.handle());
  if (!clock_->Redirected()) {
    warning_ = "cannot give the plugin exact frame times (" + clock_->Reason() +
               "), so frames are drawn in real time, 1/fps apart: the clip shows the plugin's "
               "own clock and moves too fast where drawing falls behind; lower --size or --fps "
               "if frames are late, or give --clock real to choose this without a warning";
    // With the clock dropped, mode_ stays kRealTime.
    clock_.reset();
    return;
  }
  mode_ = TimeMode::kExact;
  SetVirtualTime(dateNs_, 0);
}

void FrameTimer::Start() {
  start_ = Clock::now();
}

void FrameTimer::BeforeFrame(uint32_t i, PluginInstance& instance) {
  switch (mode_) {
    case TimeMode::kHostTime:
      if (!instance.SetTime(timeline_.FrameSeconds(i))) {
        throw ToolError("setting time", "the plugin refused code 20 at frame " +
                                            std::to_string(timeline_.FirstNumber() + i));
      }
      return;
    case TimeMode::kExact:
      SetVirtualTime(dateNs_, timeline_.FrameNs(i));
      return;
    case TimeMode::kRealTime: {
      // The plugin reads its own clock, started with the instance: draw at the frame's moment.
      const auto moment = start_ + std::chrono::nanoseconds(timeline_.FrameNs(i));
      std::this_thread::sleep_until(moment);
      const auto late = Clock::now() - moment;
      // A frame counts as late when it is more than one frame period, FrameOffsetNs(1), past its
      // moment.
      if (late > std::chrono::nanoseconds(FrameOffsetNs(1, timeline_.fps()))) ++lateFrames_;
      return;
    }
  }
}

}  // namespace vtool

// How a plugin learns each frame's time: the host time code (20) when it accepts it; else its
// own clock reads redirected to the frame's exact time; else, or on request, frames drawn in
// real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "FrameTime.h"
#include "PluginClock.h"
#include "PluginLibrary.h"

namespace vtool {

enum class TimeMode { kHostTime, kExact, kRealTime };

class FrameTimer {
 public:
  // Before the instance is made: redirects the plugin's clock when exact time is asked for and
  // the plugin declines host time, and sets it to the origin (monotonic base, dateNs).
  FrameTimer(const PluginLibrary& plugin, const FrameTimeline& timeline, bool exact,
             int64_t dateNs);

  TimeMode mode() const { return mode_; }
  // A warning for the user before the first frame, or empty.
  const std::string& Warning() const { return warning_; }

  // Right after the instance is made: real-time pacing counts from here.
  void Start();
  // Before drawing the run's frame i. Throws ToolError when the plugin refuses the time.
  void BeforeFrame(uint32_t i, PluginInstance& instance);
  // Frames drawn more than a frame period after their moment (real-time pacing only).
  uint32_t LateFrames() const { return lateFrames_; }

 private:
  using Clock = std::chrono::steady_clock;
  FrameTimeline timeline_;
  TimeMode mode_ = TimeMode::kRealTime;
  int64_t dateNs_ = 0;
  std::unique_ptr<PluginClock> clock_;
  std::string warning_;
  Clock::time_point start_;
  uint32_t lateFrames_ = 0;
};

}  // namespace vtool

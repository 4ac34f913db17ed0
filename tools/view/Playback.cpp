/*
 * Keeps the viewer's own clock. Advance adds the real elapsed seconds unless paused, then pushes
 * the total to the plugin's time. Pausing, stepping and Moment only act when that time is
 * redirected.
 */
#include "Playback.h"

#include <algorithm>

namespace vtool {

void Playback::Start(std::optional<double> start) {
  now_ = start.value_or(0.0);
  paused_ = start.has_value() && Controls();
}

std::optional<double> Playback::Moment() const {
  if (!Controls()) return std::nullopt;
  return now_;
}

void Playback::TogglePause() {
  if (Controls()) paused_ = !paused_;
}

void Playback::Step(int frames) {
  if (!Controls()) return;
  paused_ = true;
  now_ = std::max(0.0, now_ + frames * kStepSeconds);
}

void Playback::Advance(double realSeconds) {
  if (!paused_ || !Controls()) now_ += std::max(0.0, realSeconds);
  time_.SetNow(now_);
}

}  // namespace vtool

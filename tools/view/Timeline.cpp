/*
 * Keeps the viewer's own clock. Advance adds the real elapsed seconds unless paused, then pushes
 * the total to the plugin's clock. Pausing, stepping and Moment only act when that clock is
 * redirected.
 */
#include "Timeline.h"

#include <algorithm>

namespace vtool {

void Timeline::Start(std::optional<double> start) {
  now_ = start.value_or(0.0);
  paused_ = start.has_value() && Controls();
}

std::optional<double> Timeline::Moment() const {
  if (!Controls()) return std::nullopt;
  return now_;
}

void Timeline::TogglePause() {
  if (Controls()) paused_ = !paused_;
}

void Timeline::Step(int frames) {
  if (!Controls()) return;
  paused_ = true;
  now_ = std::max(0.0, now_ + frames * kStepSeconds);
}

void Timeline::Advance(double realSeconds) {
  if (!paused_ || !Controls()) now_ += std::max(0.0, realSeconds);
  clock_.SetNow(now_);
}

}  // namespace vtool

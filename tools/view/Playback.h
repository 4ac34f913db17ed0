// The plugin's time as the viewer shows and steers it: running or paused, a frame at a time.
#pragma once

#include <optional>

#include "PluginTime.h"

namespace vtool {

class Playback {
 public:
  // One step of the arrow keys: a frame of the renderer's default rate.
  static constexpr double kStepSeconds = 1.0 / 30.0;

  explicit Playback(PluginTime& time) : time_(time) {}

  // Goes to `start`, paused when one is given (to show that very moment), else to 0, running.
  void Start(std::optional<double> start);

  // True when the viewer owns the plugin's time; otherwise pausing and stepping do nothing.
  bool Controls() const { return time_.Redirected(); }
  double Now() const { return now_; }
  bool Paused() const { return paused_; }
  // The moment pictures and presets record: only a time the plugin really drew at.
  std::optional<double> Moment() const;

  void TogglePause();
  // Pauses and moves by `frames` steps, not before 0.
  void Step(int frames);
  // Called before each frame with the real seconds since the last one.
  void Advance(double realSeconds);

 private:
  PluginTime& time_;
  double now_ = 0.0;
  bool paused_ = false;
};

}  // namespace vtool

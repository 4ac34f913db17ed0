// The plugin's time as the viewer shows and steers it: running or paused, a frame at a time.
#pragma once

#include <optional>

namespace vtool {

// A clock that owns what the loaded plugin reads as the time.
class PluginClock {
 public:
  virtual ~PluginClock() = default;
  // False when the plugin's reads of the time can't be redirected: it runs in real time.
  virtual bool Redirected() const = 0;
  // The time the plugin reads from now on, in seconds from its origin.
  virtual void SetNow(double seconds) = 0;
};

// For a plugin whose clock can't be redirected: it keeps its own real time.
class RealTimeClock : public PluginClock {
 public:
  bool Redirected() const override { return false; }
  void SetNow(double) override {}
};

class Timeline {
 public:
  // One step of the arrow keys: a frame of the renderer's default rate.
  static constexpr double kStepSeconds = 1.0 / 30.0;

  explicit Timeline(PluginClock& clock) : clock_(clock) {}

  // Goes to `start`, paused when one is given (to show that very moment), else to 0, running.
  void Start(std::optional<double> start);

  // True when the viewer owns the plugin's time; otherwise pausing and stepping do nothing.
  bool Controls() const { return clock_.Redirected(); }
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
  PluginClock& clock_;
  double now_ = 0.0;
  bool paused_ = false;
};

}  // namespace vtool

/*
 * Builds the loaded plugin's time from a PluginClock on the plugin's handle. If that clock can be
 * redirected, a RedirectedTime drives it; otherwise an UnredirectedTime leaves the plugin on real
 * time.
 */
#include "PluginTime.h"

#include <chrono>
#include <cmath>

#include "PluginClock.h"

namespace vtool {
namespace {

// The plugin's clock rebound to the viewer's time; the date starts at the real one.
class RedirectedTime : public PluginTime {
 public:
  explicit RedirectedTime(std::unique_ptr<PluginClock> clock)
      : clock_(std::move(clock)),
        dateNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count()) {
    // The plugin starts at the origin, and the date starts at the real date captured just above.
    SetNow(0.0);
  }

  bool Redirected() const override { return true; }

  void SetNow(double seconds) override {
    // Both readings move by the same offset, rounded to whole nanoseconds: the monotonic reading
    // from kMonotonicOriginNs, and the date from dateNs_.
    const auto sinceOrigin = static_cast<int64_t>(std::llround(seconds * kNsPerSecond));
    PluginClock::SetNow({kMonotonicOriginNs + sinceOrigin, dateNs_ + sinceOrigin});
  }

 private:
  std::unique_ptr<PluginClock> clock_;
  int64_t dateNs_;
};

}  // namespace

std::unique_ptr<PluginTime> MakePluginTime(const PluginLibrary& plugin) {
  auto clock = std::make_unique<PluginClock>(plugin.handle());
  if (!clock->Redirected()) return std::make_unique<UnredirectedTime>();
  return std::make_unique<RedirectedTime>(std::move(clock));
}

}  // namespace vtool

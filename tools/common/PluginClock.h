// Makes a loaded plugin module read a virtual time: its own calls to the system clocks are
// rebound to functions answering a time the host sets, while the OpenGL driver, the host's
// threads and every other library keep real time. Used by the renderer to draw each frame at
// its exact moment, and by the viewer to pause and step a plugin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtool {

// The monotonic reading at time 0: any fixed value will do, a plugin only takes differences;
// a fixed one makes runs repeat exactly.
constexpr int64_t kNsPerSecond = 1000000000;
constexpr int64_t kMonotonicOriginNs = int64_t{1000} * kNsPerSecond;

// What a redirected read answers, in nanoseconds.
struct VirtualNow {
  int64_t monotonicNs = 0;  // steady clocks: CLOCK_MONOTONIC, _RAW, _COARSE, BOOTTIME
  int64_t realNs = 0;       // wall clock, since 1970-01-01 UTC: CLOCK_REALTIME, time, ...
};

class PluginClock {
 public:
  // Rebinds the clock functions the module (a dlopen handle) imports. Never throws: when
  // nothing could be rebound, Redirected() is false and Reason() says why.
  explicit PluginClock(void* moduleHandle);
  // Gives the module its real clock functions back; the module must still be loaded.
  ~PluginClock();
  PluginClock(const PluginClock&) = delete;
  PluginClock& operator=(const PluginClock&) = delete;

  bool Redirected() const { return !functions_.empty(); }
  // The functions whose imports were rebound, e.g. "clock_gettime", "std::chrono::steady_clock".
  const std::vector<std::string>& Functions() const { return functions_; }
  // Why nothing was rebound; empty when something was.
  const std::string& Reason() const { return reason_; }

  // What every redirected read answers from now on, in every rebound module.
  static void SetNow(const VirtualNow& now);
  static VirtualNow Now();

  // One rebound import: the address of its slot, what it held before, and whether the
  // slot lies in pages made read-only after loading.
  struct Slot {
    void** address = nullptr;
    void* original = nullptr;
    bool locked = false;
  };

 private:
  std::vector<Slot> slots_;
  std::vector<std::string> functions_;
  std::string reason_;
};

// The operating system's part, one file per system: rebinds the module's clock imports and
// puts them back. False with a reason when none could be rebound.
bool RebindClockImports(void* moduleHandle, std::vector<PluginClock::Slot>* slots,
                        std::vector<std::string>* functions, std::string* reason);
void RestoreClockImports(const std::vector<PluginClock::Slot>& slots);

}  // namespace vtool

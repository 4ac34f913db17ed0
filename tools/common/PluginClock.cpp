#include "PluginClock.h"

#include <atomic>

namespace vtool {
namespace {

// One virtual clock for the process: the replacement functions carry no context.
std::atomic<int64_t> monotonicNs{0};
std::atomic<int64_t> realNs{0};

}  // namespace

PluginClock::PluginClock(void* moduleHandle) {
  if (!RebindClockImports(moduleHandle, &slots_, &functions_, &reason_)) {
    functions_.clear();
  }
}

PluginClock::~PluginClock() {
  RestoreClockImports(slots_);
}

void PluginClock::SetNow(const VirtualNow& now) {
  monotonicNs.store(now.monotonicNs, std::memory_order_relaxed);
  realNs.store(now.realNs, std::memory_order_relaxed);
}

VirtualNow PluginClock::Now() {
  VirtualNow now;
  now.monotonicNs = monotonicNs.load(std::memory_order_relaxed);
  now.realNs = realNs.load(std::memory_order_relaxed);
  return now;
}

}  // namespace vtool

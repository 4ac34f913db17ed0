// What the viewer needs from a clock that owns what the loaded plugin reads as the time.
#pragma once

#include <memory>

#include "PluginLibrary.h"

namespace vtool {

class PluginTime {
 public:
  virtual ~PluginTime() = default;
  // False when the plugin's reads of the time can't be redirected: it runs in real time.
  virtual bool Redirected() const = 0;
  // The time the plugin reads from now on, in seconds from its origin.
  virtual void SetNow(double seconds) = 0;
};

// For a plugin whose clock can't be redirected: it keeps its own real time.
class UnredirectedTime : public PluginTime {
 public:
  bool Redirected() const override { return false; }
  void SetNow(double) override {}
};

// The time of the loaded plugin, made before its first instance so that the instance starts
// on it.
std::unique_ptr<PluginTime> MakePluginTime(const PluginLibrary& plugin);

}  // namespace vtool

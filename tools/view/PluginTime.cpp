#include "PluginTime.h"

namespace vtool {

// Every plugin keeps its real time until the viewer can rebind a module's clock reads.
std::unique_ptr<PluginTime> MakePluginTime(const PluginLibrary&) {
  return std::make_unique<UnredirectedTime>();
}

}  // namespace vtool

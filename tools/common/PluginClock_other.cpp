// Systems without ELF modules: a plugin's clock cannot be rebound, it keeps real time.
#include "PluginClock.h"

namespace vtool {

bool RebindClockImports(void*, std::vector<PluginClock::Slot>*, std::vector<std::string>*,
                        std::string* reason) {
  *reason = "rebinding a plugin's clock needs an ELF system such as Linux";
  return false;
}

void RestoreClockImports(const std::vector<PluginClock::Slot>&) {}

}  // namespace vtool

/*
 * Asks the dynamic loader, through dladdr, which loaded file contains an address.
 */
#include <dlfcn.h>

#include "platform/CallerModule.h"

namespace platform {

std::string ModuleFileOf(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace platform

// Which shared library holds an address: how a plugin tells which host library called it.
#pragma once

#include <string>

namespace platform {

// The file of the executable or shared library that holds the address; empty when unknown.
std::string ModuleFileOf(const void* address);

}  // namespace platform

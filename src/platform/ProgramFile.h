// The running program's own file: how a tool finds what was installed beside it.
#pragma once

#include <string>

namespace platform {

// The full path of the executable this process runs; empty when unknown.
std::string ProgramFile();

}  // namespace platform

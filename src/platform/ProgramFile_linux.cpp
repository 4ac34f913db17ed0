/*
 * The Linux forms: the executable's path comes from the /proc/self/exe link, and the arguments are
 * argv unchanged.
 */
#include <limits.h>
#include <unistd.h>

#include "platform/ProgramFile.h"

namespace platform {

std::string ProgramFile() {
  char path[PATH_MAX];
  // readlink writes no terminator and returns -1 on failure; both are handled by building the
  // string from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<size_t>(length));
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace platform

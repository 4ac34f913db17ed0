// The running program's own file and arguments: how a tool finds what was installed beside it
// and reads the names it is given. Paths are UTF-8 on every system.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The full path of the executable this process runs; empty when unknown.
std::string ProgramFile();

// The command line's arguments, the program's name first. Windows hands main its arguments in
// the ANSI code page, which cannot spell every file name: there they are read from the wide
// command line instead. Elsewhere argv as given.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform

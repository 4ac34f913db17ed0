// Where the tools find the plugin when --plugin is not given: relative to the running program,
// so that a moved install tree or a build tree works without a compiled-in path.
#pragma once

#include <string>
#include <vector>

namespace vtool {

// The places looked at, in order: beside the program, the install tree's plugin folder
// (bin/../lib/freeframe) and the build tree's plugin folder. Empty when the program's own
// location cannot be read.
std::vector<std::string> PluginCandidates();

// The first candidate that is a file, or an empty text after printing one line on stderr,
// prefixed by the tool's name, that lists every place looked at.
std::string FindDefaultPlugin(const char* tool);

}  // namespace vtool

// Where the tools find the plugin when --plugin is not given: relative to the running program,
// so that a moved install tree or a build tree works without a compiled-in path.
#pragma once

#include <string>
#include <vector>

namespace vtool {

// The places a plugin file of this name is looked for, in order: beside the program, the install
// tree's plugin folder (bin/../lib/freeframe) and the build tree's plugin folder. Empty when the
// program's own location cannot be read.
std::vector<std::string> PluginCandidates(const std::string& file);

// The first candidate that is a file, or an empty text after printing one line on stderr,
// prefixed by the tool's name, that lists every place looked at.
std::string FindDefaultPlugin(const char* tool);

// What --plugin names: a path as given; a bare name (no slash, not a file here) is looked for as
// NAME or NAME.so where the default plugin is, so installed plugins are reachable by name. Empty
// after printing the places looked at, as FindDefaultPlugin does; the default for an empty name.
std::string ResolvePlugin(const char* tool, const std::string& given);

}  // namespace vtool

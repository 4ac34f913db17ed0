// Where the tools find a plugin named on the command line, or the default plugin: without a
// compiled-in path, so that a moved install tree works and an installed program never looks in
// the tree it was built in.
#pragma once

#include <string>
#include <vector>

namespace vtool {

// The folders looked in, in order: each folder of $VANTOREL_PLUGIN_PATH (colon-separated), the
// program's own folder and its install tree's plugin folder (bin/../lib/freeframe),
// ~/.local/lib/freeframe, /usr/local/lib/freeframe and /usr/lib/freeframe. A build tree keeps
// links to its plugins where its programs' install tree folder would be.
std::vector<std::string> PluginFolders();

// What --plugin names: a path as given; a bare name (no slash, not a file here) is looked for as
// NAME or NAME.so, without regard to case, in each of PluginFolders in turn; an empty name is the
// default plugin. Empty after printing one line on stderr, prefixed by the tool's name, that
// lists the folders looked in.
std::string ResolvePlugin(const char* tool, const std::string& given);

}  // namespace vtool

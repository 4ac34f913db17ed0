#include "PluginLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vtool {

namespace {

// The program's folder, from the kernel's link to the running executable.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
  path.resize(static_cast<size_t>(length));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> PluginCandidates(const std::string& file) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  // Folders relative to the program's; the build passes the last two, derived from its layout.
  const char* const kRelativeFolders[] = {"", "/" VANTOREL_INSTALLED_PLUGIN_FOLDER,
                                          "/" VANTOREL_BUILT_PLUGIN_FOLDER};
  std::vector<std::string> candidates;
  for (const char* relative : kRelativeFolders) {
    const std::string path = folder + relative + "/" + file;
    candidates.push_back(std::filesystem::path(path).lexically_normal().string());
  }
  return candidates;
}

std::string FindDefaultPlugin(const char* tool) {
  const std::vector<std::string> candidates = PluginCandidates(VANTOREL_PLUGIN_FILE);
  if (candidates.empty()) {
    fprintf(stderr, "%s: finding the plugin: cannot read /proc/self/exe (%s); give --plugin PATH\n",
            tool, strerror(errno));
    return {};
  }
  for (const std::string& candidate : candidates) {
    if (IsFile(candidate)) return candidate;
  }
  std::string looked;
  for (const std::string& candidate : candidates) {
    looked += (looked.empty() ? "" : ", ") + candidate;
  }
  fprintf(stderr,
          "%s: finding the plugin: no " VANTOREL_PLUGIN_FILE " in any of %s; give --plugin PATH\n",
          tool, looked.c_str());
  return {};
}

std::string ResolvePlugin(const char* tool, const std::string& given) {
  if (given.empty()) return FindDefaultPlugin(tool);
  if (given.find('/') != std::string::npos || IsFile(given)) return given;
  std::vector<std::string> candidates = PluginCandidates(given);
  if (std::filesystem::path(given).extension().empty()) {
    for (const std::string& candidate : PluginCandidates(given + ".so")) {
      candidates.push_back(candidate);
    }
  }
  std::string looked;
  for (const std::string& candidate : candidates) {
    if (IsFile(candidate)) return candidate;
    looked += (looked.empty() ? "" : ", ") + candidate;
  }
  fprintf(stderr, "%s: finding the plugin: no plugin '%s' here or in any of %s; give its path\n",
          tool, given.c_str(), looked.empty() ? "the plugin folders" : looked.c_str());
  return {};
}

}  // namespace vtool

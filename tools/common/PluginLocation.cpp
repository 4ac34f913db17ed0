/*
 * Builds the ordered, de-duplicated list of plugin folders from the environment, the program's own
 * location and fixed system folders, and resolves a --plugin value against that list.
 * ResolvePlugin tries every candidate name in one folder before it moves to the next, so an
 * earlier folder wins over a closer name in a later one. FindInFolder prefers the exact name and
 * otherwise takes the first case-insensitive match.
 */
#include "PluginLocation.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/ProgramFile.h"
#include "vantorel/host/Description.h"

namespace vtool {

namespace {

std::string ProgramFolder() {
  const std::string path = platform::ProgramFile();
  const size_t slash = path.rfind('/');
  // A path without a slash gives an empty folder, and PluginFolders then skips both program
  // folders.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The file called `name` in the folder, the exact name first, then any name that differs only
// in case ("vantorelgain.so" for VantorelGain.so); empty when there is none.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  const std::string exact = folder + "/" + name;
  if (IsFile(exact)) return exact;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return {};
  std::string found;
  // readdir's order is not fixed, so among several case variants of a name, the one found is not
  // predictable.
  while (const dirent* entry = readdir(listing)) {
    const std::string candidate = folder + "/" + entry->d_name;
    if (vantorel::host::SameIgnoringCase(entry->d_name, name) && IsFile(candidate)) {
      found = candidate;
      break;
    }
  }
  closedir(listing);
  return found;
}

std::string Listed(const std::vector<std::string>& folders) {
  std::string listed;
  for (const std::string& folder : folders) listed += (listed.empty() ? "" : ", ") + folder;
  return listed;
}

}  // namespace

std::vector<std::string> PluginFolders() {
  std::vector<std::string> folders;
  const auto add = [&folders](const std::string& folder) {
    if (folder.empty()) return;
    // Normalising lets "a/b/../c/" and "a/c" count as one folder; the size check keeps "/" itself.
    std::string normal = std::filesystem::path(folder).lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    if (std::find(folders.begin(), folders.end(), normal) == folders.end()) {
      folders.push_back(normal);
    }
  };
  if (const char* path = std::getenv("VANTOREL_PLUGIN_PATH")) {
    const std::string list = path;
    size_t begin = 0;
    // Using <= visits the empty item after a trailing colon: "a:" adds "a", then "", which add
    // drops. "a::b" gives a and b.
    while (begin <= list.size()) {
      size_t end = list.find(':', begin);
      if (end == std::string::npos) end = list.size();
      add(list.substr(begin, end - begin));
      begin = end + 1;
    }
  }
  const std::string program = ProgramFolder();
  if (!program.empty()) {
    add(program);
    add(program + "/" VANTOREL_INSTALLED_PLUGIN_FOLDER);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    add(std::string(home) + "/.local/lib/freeframe");
  }
  add("/usr/local/lib/freeframe");
  add("/usr/lib/freeframe");
  return folders;
}

std::string ResolvePlugin(const char* tool, const std::string& given) {
  // A value with a slash is returned as is, without checking that it exists.
  if (given.find('/') != std::string::npos) return given;
  // A file here: the loader would look a bare name up in its library path instead.
  if (!given.empty() && IsFile(given)) return "./" + given;
  const std::string name = given.empty() ? VANTOREL_PLUGIN_FILE : given;
  std::vector<std::string> names = {name};
  // ".so" is added only when there is no extension, so "gain.v1" is looked for under that name
  // alone.
  if (std::filesystem::path(name).extension().empty()) names.push_back(name + ".so");
  const std::vector<std::string> folders = PluginFolders();
  for (const std::string& folder : folders) {
    for (const std::string& file : names) {
      const std::string found = FindInFolder(folder, file);
      if (!found.empty()) return found;
    }
  }
  if (given.empty()) {
    fprintf(stderr,
            "%s: finding the plugin: no " VANTOREL_PLUGIN_FILE
            " in any of %s; give --plugin PATH\n",
            tool, Listed(folders).c_str());
  } else {
    fprintf(stderr,
            "%s: finding the plugin: no plugin '%s' in any of %s; give its path, or add its "
            "folder to VANTOREL_PLUGIN_PATH\n",
            tool, given.c_str(), Listed(folders).c_str());
  }
  return {};
}

}  // namespace vtool

/*
 * Numbers new files by scanning a folder for entries named "PREFIXN.EXT" and taking one above the
 * highest N, then writes the contents through a StagedFile and commits them under a name.
 * SaveNumbered and SaveNamed both run the writer once, into the staged stream, before any commit.
 * So the contents are written a single time whatever name they finally land under. NumberIn
 * accepts only plain decimal numbers, so "shot007.png" is ignored rather than counted as 7.
 */
#include "NumberedFile.h"

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "StagedFile.h"
#include "ToolError.h"

namespace vtool {
namespace {

// Enough tries to pass any burst of other programs saving into the same folder.
constexpr uint32_t kAttempts = 1000;

std::string InFolder(const std::string& folder, const std::string& name) {
  // An empty folder leaves the bare name, which resolves in the current folder, as HighestNumber's
  // "." does.
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The N of "PREFIXN.EXT", written without leading zeros; 0 when the name is not one of those.
uint32_t NumberIn(const std::string& name, const std::string& prefix,
                  const std::string& extension) {
  // At least one character must lie between prefix and extension: with "shot" and ".png",
  // "shot.png" (8 = 4 + 4) gives 0, and digits[0] below is always valid.
  if (name.size() <= prefix.size() + extension.size()) return 0;
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0) return 0;
  const std::string digits =
      name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
  // Nine digits at most keep N under 32 bits; a leading zero would let "shot01" and "shot1" share
  // a number, so such names are skipped.
  if (digits.size() > 9 || digits[0] == '0') return 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
  }
  return static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 10));
}

}  // namespace

uint32_t HighestNumber(const std::string& folder, const std::string& prefix,
                       const std::string& extension) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (dir == nullptr) {
    throw ToolError("reading folder", (folder.empty() ? "." : folder) + ": " + strerror(errno));
  }
  uint32_t highest = 0;
  while (const dirent* entry = readdir(dir.get())) {
    const uint32_t number = NumberIn(entry->d_name, prefix, extension);
    // Numbers compare as integers, not text: "shot3.png" and "shot10.png" give 10.
    if (number > highest) highest = number;
  }
  return highest;
}

std::string SaveNumbered(const std::string& folder, const std::string& prefix,
                         const std::string& extension, const FileWriter& write) {
  // An empty folder gives 0, so numbering starts at 1.
  uint32_t number = HighestNumber(folder, prefix, extension) + 1;
  std::string path = InFolder(folder, prefix + std::to_string(number) + extension);
  StagedFile file(path);
  write(file.stream(), path);
  // Each refused CommitNew means another file took that name after the scan; the number steps on,
  // e.g. 5, 6, 7, for up to kAttempts names.
  for (uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
    if (file.CommitNew(path)) return path;
    path = InFolder(folder, prefix + std::to_string(++number) + extension);
  }
  // Here path is the last name tried, after kAttempts refusals.
  throw ToolError("saving", path + ": every name up to it is taken");
}

void SaveNamed(const std::string& path, bool overwrite, const FileWriter& write) {
  StagedFile file(path);
  write(file.stream(), path);
  // Whether the name is taken is learned only at commit, after the writer has run.
  if (overwrite) {
    file.Commit();
  } else if (!file.CommitNew(path)) {
    throw ToolError("saving", path + ": exists; give --overwrite to replace it");
  }
}

}  // namespace vtool

#include "StagedFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ToolError.h"

namespace vtool {
namespace {

std::string Reason() {
  return std::strerror(errno);
}

// The staged names a dying process removes. A signal handler reads them, so they live in fixed
// buffers that are never freed, and each slot's state says whether its name may be read.
enum SlotState : int { kFree, kFilling, kListed, kRemoving };
struct StagedSlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
constexpr int kSlotCount = 16;
StagedSlot stagedSlots[kSlotCount];

// Answers the slot, or -1 when every slot is taken or the name does not fit (the file is then
// only removed by unwinding, as before).
int ListStaged(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kFree;
    if (!stagedSlots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(stagedSlots[i].path, path.c_str(), path.size() + 1);
    stagedSlots[i].state.store(kListed);
    return i;
  }
  return -1;
}

void Unlist(int slot) {
  if (slot < 0) return;
  // A slot being removed stays taken: the process is ending.
  int expected = kListed;
  stagedSlots[slot].state.compare_exchange_strong(expected, kFree);
}

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers read the slots' states");

}  // namespace

void RemoveStagedFiles() noexcept {
  for (StagedSlot& slot : stagedSlots) {
    int expected = kListed;
    if (slot.state.compare_exchange_strong(expected, kRemoving)) unlink(slot.path);
  }
}

StagedFile::StagedFile(const std::string& finalPath) : finalPath_(finalPath) {
  if (finalPath.empty()) throw ToolError("opening output", "empty file name");
  const size_t slash = finalPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
  if (base.empty()) throw ToolError("opening output", finalPath + ": names a folder, not a file");

  struct stat existing {};
  if (stat(finalPath.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) throw ToolError("opening output", finalPath + ": is a folder");
    // A device or pipe (/dev/null, a FIFO) is written in place: renaming over it would
    // replace the device node with a plain file.
    if (!S_ISREG(existing.st_mode)) {
      stream_ = std::fopen(finalPath.c_str(), "wb");
      if (stream_ == nullptr) throw ToolError("opening output", finalPath + ": " + Reason());
      return;
    }
  }

  std::string pattern = folder + "." + base + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) throw ToolError("opening output", finalPath + ": " + Reason());
  stagedPath_ = name.data();
  slot_ = ListStaged(stagedPath_);
  // mkstemp makes the file private; give it the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  stream_ = fdopen(descriptor, "wb");
  if (stream_ == nullptr) {
    const std::string why = Reason();
    close(descriptor);
    Unlist(slot_);
    unlink(stagedPath_.c_str());
    throw ToolError("opening output", finalPath + ": " + why);
  }
}

StagedFile::~StagedFile() {
  if (stream_ != nullptr) fclose(stream_);
  Unlist(slot_);
  if (!committed_ && !stagedPath_.empty()) unlink(stagedPath_.c_str());
}

void StagedFile::Close() {
  if (stream_ == nullptr) return;
  const bool flushed = fflush(stream_) == 0 && ferror(stream_) == 0;
  const std::string why = Reason();
  const bool closed = fclose(stream_) == 0;
  stream_ = nullptr;
  if (!flushed || !closed) {
    throw ToolError("writing output", finalPath_ + ": " + (flushed ? Reason() : why));
  }
}

void StagedFile::Commit() {
  Close();
  if (!stagedPath_.empty() && rename(stagedPath_.c_str(), finalPath_.c_str()) != 0) {
    throw ToolError("writing output", finalPath_ + ": " + Reason());
  }
  committed_ = true;
  Unlist(slot_);
  slot_ = -1;
}

bool StagedFile::CommitNew(const std::string& path) {
  Close();
  if (stagedPath_.empty()) {
    committed_ = true;
    return true;
  }
  // A hard link fails when the name exists, where a rename would replace it.
  if (link(stagedPath_.c_str(), path.c_str()) == 0) {
    Unlist(slot_);
    slot_ = -1;
    unlink(stagedPath_.c_str());
    committed_ = true;
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != ENOTSUP && errno != ENOSYS) {
    throw ToolError("writing output", path + ": " + Reason());
  }
  // A file system without hard links: check, then rename.
  struct stat existing {};
  if (lstat(path.c_str(), &existing) == 0) return false;
  if (rename(stagedPath_.c_str(), path.c_str()) != 0) {
    throw ToolError("writing output", path + ": " + Reason());
  }
  committed_ = true;
  Unlist(slot_);
  slot_ = -1;
  return true;
}

void StagedFile::Keep(long long length) {
  if (stream_ != nullptr) {
    fclose(stream_);
    stream_ = nullptr;
  }
  // Cut only once closed: a close may still push buffered bytes out.
  if (length >= 0 && !stagedPath_.empty() &&
      truncate(stagedPath_.c_str(), static_cast<off_t>(length)) != 0) {
    throw ToolError("writing output", finalPath_ + ": " + Reason());
  }
  Commit();
}

}  // namespace vtool

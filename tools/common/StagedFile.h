// An output file written under a temporary name in its own folder and renamed into place on
// success, so that a failed run leaves nothing under the final name. An existing device or pipe
// is written in place.
#pragma once

#include <cstdio>
#include <string>

namespace vtool {

// Removes every staged file not yet committed or removed. Safe in a signal handler and in an
// exit handler, for processes that end without unwinding (a fatal signal, a second Ctrl-C).
void RemoveStagedFiles() noexcept;

class StagedFile {
 public:
  // Creates the temporary file now, so an unwritable place fails before any work is done.
  // Throws ToolError.
  explicit StagedFile(const std::string& finalPath);
  ~StagedFile();  // removes the temporary file unless committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  FILE* stream() const { return stream_; }
  const std::string& finalPath() const { return finalPath_; }
  const std::string& stagedPath() const { return stagedPath_; }  // empty when written in place

  // Closes the stream and checks it; the file stays under its temporary name. Throws.
  void Close();
  // Closes if needed and renames onto the final name. Throws ToolError.
  void Commit();
  // Like Commit, but to `path` and never over an existing file: false when `path` exists, and
  // the staged file is kept for another try. Throws ToolError.
  bool CommitNew(const std::string& path);
  // After a failed write: closes without checking, cuts the file to length bytes (unless
  // negative) and renames it onto the final name, so that the part already written is kept.
  // Throws ToolError when cutting or renaming fails.
  void Keep(long long length = -1);

 private:
  std::string finalPath_;
  std::string stagedPath_;
  FILE* stream_ = nullptr;
  bool committed_ = false;
  int slot_ = -1;  // where RemoveStagedFiles finds the staged name; -1: not listed
};

}  // namespace vtool

// An input read on a thread of its own, one moment ahead of the frame being drawn, so that
// decoding and converting the next picture overlap drawing this one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "InputSource.h"
#include "vantorel/host/InputTexture.h"

namespace vtool {

class InputReader {
 public:
  explicit InputReader(std::unique_ptr<InputSource> source);
  ~InputReader();  // waits for a read in progress
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  const std::string& path() const { return source_->path(); }
  // The size of its first picture; fixed once opened, so safe beside a read in progress.
  uint32_t width() const { return source_->width(); }
  uint32_t height() const { return source_->height(); }
  // The version of the picture last put into the input's texture; 0: none.
  uint64_t uploaded = 0;

  // The picture at `ns`: the one read ahead when it was for that moment, else read now.
  // Valid until the next call of either operation. Throws ToolError.
  InputPicture PictureAt(int64_t ns);
  // Starts reading the picture at `ns` in the background; a still needs nothing.
  void ReadAhead(int64_t ns);

 private:
  void Work();
  // Waits until no read is in progress; rethrows what the thread's read threw.
  void WaitIdle(std::unique_lock<std::mutex>& lock);

  std::unique_ptr<InputSource> source_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<int64_t> wanted_;  // a moment for the thread to read
  std::optional<int64_t> read_;    // the moment the thread read last
  InputPicture picture_;
  std::exception_ptr failure_;
  bool busy_ = false;
  bool stopping_ = false;
};

using InputReaders = std::vector<std::unique_ptr<InputReader>>;

// Opens every file in order (input 0, 1, ...). Throws ToolError for the first that fails.
InputReaders OpenInputs(const std::vector<std::string>& paths);

// Puts each input's picture at `ns` into the texture of the same place, made as needed, then
// starts reading each at `nextNs` when given; needs the host's context current. Throws
// ToolError naming the input.
void UploadInputs(InputReaders& inputs, int64_t ns, vantorel::host::InputTextures& textures,
                  std::optional<int64_t> nextNs = std::nullopt);

}  // namespace vtool

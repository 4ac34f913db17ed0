/*
 * Runs each input's decoding on a worker thread, started by the first ReadAhead, so the picture
 * for the next moment is converted while the current frame draws. The caller and the worker share
 * wanted_, busy_, picture_, read_ and failure_ under mutex_, with changed_ as the signal.
 * PictureAt and ReadAhead wait until the worker is idle, so source_ is used by one thread at a
 * time. UploadInputs fetches each picture, uploads it when its version changed, then asks for the
 * next moment.
 */
#include "InputReader.h"

#include <utility>

#include "ToolError.h"

namespace vtool {

InputReader::InputReader(std::unique_ptr<InputSource> source) : source_(std::move(source)) {}

InputReader::~InputReader() {
  // No ReadAhead ever started a thread, so there is nothing to stop.
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void InputReader::WaitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_ && !wanted_; });
  // A background failure is handed to the caller once and cleared.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

InputPicture InputReader::PictureAt(int64_t ns) {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitIdle(lock);
  // A miss is read on the caller's thread. read_ is cleared because that read replaces the
  // decoder's buffer behind picture_.
  if (read_ == ns) return picture_;
  read_.reset();
  return source_->PictureAt(ns);
}

void InputReader::ReadAhead(int64_t ns) {
  if (source_->still()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitIdle(lock);
    read_.reset();
    wanted_ = ns;
  }
  // The thread starts at the first request, so stills never get one.
  if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  changed_.notify_all();
}

void InputReader::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || wanted_.has_value(); });
    if (stopping_) return;
    const int64_t ns = *wanted_;
    busy_ = true;
    wanted_.reset();
    // Decoding runs unlocked; busy_ keeps the caller waiting in WaitIdle meanwhile.
    lock.unlock();
    InputPicture picture;
    std::exception_ptr failure;
    try {
      picture = source_->PictureAt(ns);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    busy_ = false;
    if (failure) {
      failure_ = failure;
    } else {
      picture_ = picture;
      read_ = ns;
    }
    changed_.notify_all();
  }
}

InputReaders OpenInputs(const std::vector<std::string>& paths) {
  InputReaders inputs;
  for (const std::string& path : paths) {
    inputs.push_back(std::make_unique<InputReader>(std::make_unique<InputSource>(path)));
  }
  return inputs;
}

void UploadInputs(InputReaders& inputs, int64_t ns, vantorel::host::InputTextures& textures,
                  std::optional<int64_t> nextNs) {
  // A change in the number of inputs makes a fresh set of textures.
  if (textures.size() != inputs.size()) textures = vantorel::host::InputTextures(inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    InputReader& input = *inputs[i];
    const InputPicture picture = input.PictureAt(ns);
    // A picture already in the texture (a still, or a video frame shown again) stays there.
    if (picture.version != input.uploaded || textures[i].record().handle == 0) {
      std::string why;
      if (!textures[i].Upload(picture.rows, &why)) {
        // Resetting uploaded makes the next call try the upload again.
        input.uploaded = 0;
        throw ToolError("uploading input", input.path() + ": " + why);
      }
      input.uploaded = picture.version;
    }
    // The picture is in the texture: its buffer may take the next one.
    if (nextNs) input.ReadAhead(*nextNs);
  }
}

}  // namespace vtool

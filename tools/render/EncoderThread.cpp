/*
 * Hands rendered frames to a FrameSink on a worker thread through a bounded queue, so drawing and
 * writing overlap. Push blocks while capacity frames are queued. Run writes them in order and
 * returns each buffer to a spare pool that TakeBuffer reuses. A write failure is stored, the queue
 * is emptied, and the error is thrown by the next Push or by Finish. Finish lets the queue drain
 * before finishing the sink, while the destructor drops whatever is still queued.
 */
#include "EncoderThread.h"

#include "ToolError.h"

namespace vtool {

EncoderThread::EncoderThread(FrameSink& sink, size_t frameBytes, size_t capacity)
    : sink_(sink), frameBytes_(frameBytes), capacity_(capacity < 1 ? 1 : capacity) {
  thread_ = std::thread(&EncoderThread::Run, this);
}

EncoderThread::~EncoderThread() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    // Abandoned frames are dropped; the sink leaves nothing under its final name.
    queue_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::vector<uint8_t> EncoderThread::TakeBuffer() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spare_.empty()) return std::vector<uint8_t>(frameBytes_);
  std::vector<uint8_t> buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

void EncoderThread::Push(std::vector<uint8_t> frame, uint32_t index) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waking on a stored error as well as on room means a producer is not left blocked once the
  // worker has stopped.
  changed_.wait(lock, [this] { return queue_.size() < capacity_ || error_ != nullptr; });
  RethrowLocked();
  queue_.push_back(Job{std::move(frame), index});
  lock.unlock();
  changed_.notify_all();
}

void EncoderThread::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  RethrowLocked();
  try {
    sink_.Finish();
  } catch (const ToolError& failure) {
    sink_.KeepWritten();
    throw ToolError("finishing output", failure.detail());
  }
}

void EncoderThread::RethrowLocked() {
  if (error_ != nullptr) std::rethrow_exception(error_);
}

void EncoderThread::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
      // The loop ends only when the queue is empty, so the join in Finish waits until every queued
      // frame is written.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    changed_.notify_all();
    try {
      sink_.Write(job.frame.data(), job.index);
    } catch (const WriteFailure& failure) {
      // What reached the disk stays; the message names the frame that did not.
      sink_.KeepWritten();
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = std::make_exception_ptr(
          ToolError("writing frame " + std::to_string(job.index), failure.detail()));
      queue_.clear();
      changed_.notify_all();
      return;
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = std::current_exception();
      queue_.clear();
      changed_.notify_all();
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(job.frame));
  }
}

}  // namespace vtool

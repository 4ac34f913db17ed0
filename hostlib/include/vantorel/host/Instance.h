// One instance of a plugin that lives as long as this object. Making and ending it needs the
// host's OpenGL context current.
#pragma once

#include <utility>

#include "vantorel/host/EntryPoint.h"

namespace vantorel::host {

class Instance {
 public:
  Instance() = default;
  // Takes over an identifier that code 18 answered.
  Instance(const EntryPoint& entry, FFInstanceID id) : entry_(entry), id_(id) {}
  // Code 18 for a viewport of this size; check valid() afterwards.
  Instance(const EntryPoint& entry, uint32_t width, uint32_t height) : entry_(entry) {
    const FFResult id = entry.Instantiate(width, height);
    id_ = Failed(id) ? 0 : id;
  }
  ~Instance() { Reset(); }
  Instance(Instance&& other) noexcept : entry_(other.entry_), id_(std::exchange(other.id_, 0)) {}
  Instance& operator=(Instance&& other) noexcept {
    if (this != &other) {
      Reset();
      entry_ = other.entry_;
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool valid() const { return id_ != 0; }
  FFInstanceID id() const { return id_; }
  const EntryPoint& entry() const { return entry_; }

  // Code 19 now; the object is empty afterwards.
  FFResult Reset() {
    const FFInstanceID id = std::exchange(id_, 0);
    return id != 0 ? entry_.Deinstantiate(id) : FF_SUCCESS;
  }

  FFResult SetFloat(uint32_t index, float value) const {
    return entry_.SetFloat(id_, index, value);
  }
  FFResult SetText(uint32_t index, const char* text) const {
    return entry_.SetText(id_, index, text);
  }
  FFResult GetParameter(uint32_t index) const { return entry_.GetParameter(id_, index); }
  float GetFloat(uint32_t index) const { return entry_.GetFloat(id_, index); }
  const char* DisplayText(uint32_t index) const { return entry_.DisplayText(id_, index); }
  FFResult ProcessFrame(const ProcessFrameRecord& frame) const {
    return entry_.ProcessFrame(id_, frame);
  }
  FFResult ProcessFrame(uint32_t hostFramebuffer, TextureRecord** inputs = nullptr,
                        uint32_t inputCount = 0) const {
    return entry_.ProcessFrame(id_, hostFramebuffer, inputs, inputCount);
  }
  FFResult SetTime(double seconds) const { return entry_.SetTime(id_, seconds); }
  FFResult InputStatus(uint32_t input) const { return entry_.InputStatus(id_, input); }

 private:
  EntryPoint entry_;
  FFInstanceID id_ = 0;
};

}  // namespace vantorel::host

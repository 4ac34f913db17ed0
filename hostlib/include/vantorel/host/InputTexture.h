// Pictures handed to a plugin as host input textures, allocated as many hosts allocate them:
// power-of-two sides at least as large as the picture, the picture in the lower-left corner,
// upright as OpenGL shows it. Results, never exceptions or printing; every call needs the
// host's OpenGL context current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "abi/FreeFrame.h"

namespace vantorel::host {

enum class RowOrder { TopFirst, BottomFirst };

// RGBA8 rows in memory: `stride` bytes (a multiple of 4, at least width * 4) from one row to
// the next, the first row in memory the top or the bottom one.
struct PictureRows {
  const uint8_t* rgba = nullptr;
  size_t stride = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  RowOrder order = RowOrder::TopFirst;
};

// The smallest power of two at least `side` (1 for 0); 0 when that would pass 2^31.
uint32_t AllocationSide(uint32_t side);

class InputTexture {
 public:
  InputTexture() = default;
  ~InputTexture() { Release(); }
  InputTexture(InputTexture&& other) noexcept;
  InputTexture& operator=(InputTexture&& other) noexcept;
  InputTexture(const InputTexture&) = delete;
  InputTexture& operator=(const InputTexture&) = delete;

  // Puts the picture into the texture, allocating it on the first call and again when the
  // picture's size changes (the space outside the picture is transparent black). False with
  // the reason in *error when the picture is empty, larger than the context allows or OpenGL
  // refuses it; the record is then empty. Leaves the texture binding and unpack state as found.
  bool Upload(const PictureRows& picture, std::string* error);

  // width and height: the picture; hardwareWidth and hardwareHeight: the allocation; handle:
  // the texture (0 before the first upload).
  const TextureRecord& record() const { return record_; }
  TextureRecord* recordAddress() { return &record_; }

  // Deletes the texture now.
  void Release();

 private:
  TextureRecord record_{};
  std::vector<uint8_t> upright_;  // a top-first picture turned for OpenGL
};

// A frame's inputs in order (input 0, 1, ...), and the record code 17 takes for them.
class InputTextures {
 public:
  explicit InputTextures(size_t count = 0) : textures_(count) {}

  size_t size() const { return textures_.size(); }
  InputTexture& operator[](size_t index) { return textures_[index]; }

  // Points at this object's records: valid while it lives and until the next call.
  ProcessFrameRecord Frame(uint32_t hostFramebuffer);

 private:
  std::vector<InputTexture> textures_;
  std::vector<TextureRecord*> addresses_;
};

}  // namespace vantorel::host

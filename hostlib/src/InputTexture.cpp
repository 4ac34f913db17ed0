/*
 * Uploads RGBA pictures into OpenGL 2D textures whose sides are rounded up to powers of two, and
 * hands plugins the resulting texture records. InputTexture::Upload validates the picture, reuses
 * its texture when the allocated size is unchanged, zeroes the padding outside the picture and
 * turns top-first rows into OpenGL's bottom-first order. Around each upload it saves and then
 * restores the 2D binding and unpack state. InputTextures::Frame gathers the records' addresses
 * into the array a process-frame call passes.
 */
#include "vantorel/host/InputTexture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <utility>

#include "vantorel/host/RowFlip.h"

namespace vantorel::host {
namespace {

// Errors left by earlier calls would be taken for ours.
void DrainErrors() {
  // Drains at most 16 pending errors, so a context that keeps reporting cannot hold the loop
  // forever.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// Only the low 16 bits are written, as four upper-case digits after "0x": 0x1A2B gives "0x1A2B".
std::string Hex(GLenum value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x0000";
  for (int i = 0; i < 4; ++i) text[5 - i] = kDigits[(value >> (4 * i)) & 0xF];
  return text;
}

// The unpack state and binding an upload changes, put back when it ends.
class SavedUnpackState {
 public:
  // Runs in Upload only after validation passes, so a rejected picture touches no OpenGL state.
  SavedUnpackState() {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding_);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
  }
  // Restores the row length, the alignment and the binding on every return from Upload, including
  // failures after the upload began.
  ~SavedUnpackState() {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding_));
  }

 private:
  GLint binding_ = 0;
  GLint rowLength_ = 0;
  GLint alignment_ = 4;
};

// Writes transparent black into a region of the bound texture, a few rows at a time from one
// bounded buffer: an allocation may be far larger than what it is cleared with.
void ClearRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return;
  // With a 1 MiB buffer and a 512-pixel row of 2048 bytes, 512 rows are cleared per call.
  constexpr size_t kBufferBytes = size_t{1} << 20;
  const size_t rowBytes = size_t{width} * 4;
  // A row wider than the buffer still gets one row per call.
  const auto rows = static_cast<uint32_t>(std::max<size_t>(1, kBufferBytes / rowBytes));
  // The buffer is never larger than the region needs.
  const std::vector<uint8_t> zeros(rowBytes * std::min(rows, height), 0);
  // Zero row length means the rows in zeros are packed at width pixels.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (uint32_t done = 0; done < height; done += rows) {
    const uint32_t count = std::min(rows, height - done);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y + done),
                    static_cast<GLsizei>(width), static_cast<GLsizei>(count), GL_RGBA,
                    GL_UNSIGNED_BYTE, zeros.data());
  }
}

}  // namespace

// Example: 300 gives 512 and 256 stays 256. Side 0 gives 1. Any side above 2^31 returns 0 instead
// of overflowing.
uint32_t AllocationSide(uint32_t side) {
  uint32_t power = 1;
  while (power < side) {
    if (power == (uint32_t{1} << 31)) return 0;
    power <<= 1;
  }
  return power;
}

// Leaves other with an empty record, so its Release deletes no texture.
InputTexture::InputTexture(InputTexture&& other) noexcept
    : record_(std::exchange(other.record_, TextureRecord{})), upright_(std::move(other.upright_)) {}

InputTexture& InputTexture::operator=(InputTexture&& other) noexcept {
  if (this != &other) {
    // Deletes this object's own texture before taking over the other's.
    Release();
    record_ = std::exchange(other.record_, TextureRecord{});
    upright_ = std::move(other.upright_);
  }
  return *this;
}

void InputTexture::Release() {
  if (record_.handle != 0) {
    const GLuint name = record_.handle;
    glDeleteTextures(1, &name);
  }
  // Also zeroes the picture and allocated sizes, so the next Upload allocates again.
  record_ = TextureRecord{};
}

bool InputTexture::Upload(const PictureRows& picture, std::string* error) {
  // Every failure also deletes the texture, so the record's handle is 0 and Frame passes null for
  // this input.
  const auto fail = [this, error](const std::string& why) {
    Release();
    *error = why;
    return false;
  };
  const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
  if (picture.rgba == nullptr || picture.width == 0 || picture.height == 0) {
    return fail("an empty picture (" + size + ")");
  }
  // The row length is given to OpenGL as stride / 4 pixels, so the stride must be a whole number
  // of pixels and cover the width. Example: width 100 accepts 400 or 416 but refuses 402.
  if (picture.stride < size_t{picture.width} * 4 || picture.stride % 4 != 0) {
    return fail("rows of " + std::to_string(picture.stride) + " bytes for a width of " +
                std::to_string(picture.width));
  }
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  const uint32_t width = AllocationSide(picture.width);
  const uint32_t height = AllocationSide(picture.height);
  // Checks the rounded sides, not the picture's: a 3000-pixel picture needs 4096.
  if (width == 0 || height == 0 || largest <= 0 || width > static_cast<uint32_t>(largest) ||
      height > static_cast<uint32_t>(largest)) {
    return fail("a picture of " + size + " needs a texture of " + std::to_string(width) + "x" +
                std::to_string(height) + ", larger than this OpenGL's " + std::to_string(largest) +
                "x" + std::to_string(largest));
  }

  const SavedUnpackState saved;
  DrainErrors();
  // A 300x200 picture gets 512x256. A later 310x250 picture reuses that texture, but its new size
  // still triggers the clear below.
  const bool allocate =
      record_.handle == 0 || record_.hardwareWidth != width || record_.hardwareHeight != height;
  if (allocate) {
    Release();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    record_.handle = name;
    record_.hardwareWidth = width;
    record_.hardwareHeight = height;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Allocates storage with no data; the picture and padding are written by sub-image calls.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  } else {
    glBindTexture(GL_TEXTURE_2D, record_.handle);
  }
  if (allocate || record_.width != picture.width || record_.height != picture.height) {
    // Defined contents outside the picture, so that a plugin reading there reads the same: the
    // strip right of the picture and the rows above it, also where a larger picture was.
    ClearRegion(picture.width, 0, width - picture.width, picture.height);
    // For 300x200 in 512x256, the two calls clear 212x200 at x 300 and 512x56 at y 200. When a
    // side needs no padding, its width or height is 0 and ClearRegion returns at once.
    ClearRegion(0, picture.height, width, height - picture.height);
  }
  record_.width = picture.width;
  record_.height = picture.height;

  // OpenGL's first row is the bottom one.
  const uint8_t* rows = picture.rgba;
  size_t stride = picture.stride;
  // Top-first rows are copied bottom-first into upright_ with a packed stride. upright_ is a
  // member, so its buffer is reused across uploads.
  if (picture.order == RowOrder::TopFirst) {
    stride = size_t{picture.width} * 4;
    upright_.resize(stride * picture.height);
    if (stride == picture.stride) {
      CopyRowsFlipped(picture.rgba, upright_.data(), stride, picture.height);
    } else {
      // Padded rows are copied one at a time, taking only width * 4 bytes from each.
      for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* from = picture.rgba + (picture.height - 1 - y) * picture.stride;
        std::copy(from, from + stride, upright_.data() + y * stride);
      }
    }
    rows = upright_.data();
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(stride / 4));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(picture.width),
                  static_cast<GLsizei>(picture.height), GL_RGBA, GL_UNSIGNED_BYTE, rows);
  // Reports the first error recorded since DrainErrors, which covers the allocation and clears as
  // well as this upload.
  const GLenum refused = glGetError();
  if (refused != GL_NO_ERROR) {
    return fail("OpenGL refused a " + size + " picture in a " + std::to_string(width) + "x" +
                std::to_string(height) + " texture (error " + Hex(refused) + ")");
  }
  return true;
}

ProcessFrameRecord InputTextures::Frame(uint32_t hostFramebuffer) {
  // addresses_ is a member, so the array the returned record points at stays valid until the next
  // Frame call.
  addresses_.clear();
  for (InputTexture& texture : textures_) {
    addresses_.push_back(texture.record().handle != 0 ? texture.recordAddress() : nullptr);
  }
  return ProcessFrameRecord{static_cast<uint32_t>(addresses_.size()),
                            addresses_.empty() ? nullptr : addresses_.data(), hostFramebuffer};
}

}  // namespace vantorel::host

/*
 * Copies rendered frames from OpenGL into host memory, in one of two ways chosen at construction.
 * On a Mesa software renderer with GL_MESA_pack_invert, each frame is read directly and
 * upside-down-corrected by the driver. Otherwise it uses a ring of 2 to 8 pixel-pack buffers,
 * where StartReadback queues a non-blocking glReadPixels and a fence into slot (next_ + pending_)
 * % ringSize_. FinishOldest waits on the fence at next_, maps that buffer and copies its rows
 * flipped, so frames come out in first-in, first-out order. Callers must alternate the two calls
 * so that Pending() never exceeds RingSize().
 */
#include "PixelReadback.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ToolError.h"
#include "vantorel/host/RowFlip.h"

namespace vtool {

// Entry points beyond OpenGL 1.1, looked up for the current context.
struct GlFunctions {
  PFNGLGENBUFFERSPROC genBuffers;
  PFNGLDELETEBUFFERSPROC deleteBuffers;
  PFNGLBINDBUFFERPROC bindBuffer;
  PFNGLBUFFERDATAPROC bufferData;
  PFNGLMAPBUFFERRANGEPROC mapBufferRange;
  PFNGLUNMAPBUFFERPROC unmapBuffer;
  PFNGLFENCESYNCPROC fenceSync;
  PFNGLCLIENTWAITSYNCPROC clientWaitSync;
  PFNGLDELETESYNCPROC deleteSync;
};

namespace {

template <typename Function>
void Resolve(const GlLookup& lookup, Function* slot, const char* name) {
  *slot = reinterpret_cast<Function>(lookup(name));
  // Every entry point is required; the first one missing aborts construction and names itself in
  // the error.
  if (*slot == nullptr) {
    throw ToolError("preparing read-back",
                    std::string("the driver lacks ") + name + " (OpenGL 3.2 or later is needed)");
  }
}

std::unique_ptr<GlFunctions> LoadFunctions(const GlLookup& lookup) {
  auto gl = std::make_unique<GlFunctions>();
  Resolve(lookup, &gl->genBuffers, "glGenBuffers");
  Resolve(lookup, &gl->deleteBuffers, "glDeleteBuffers");
  Resolve(lookup, &gl->bindBuffer, "glBindBuffer");
  Resolve(lookup, &gl->bufferData, "glBufferData");
  Resolve(lookup, &gl->mapBufferRange, "glMapBufferRange");
  Resolve(lookup, &gl->unmapBuffer, "glUnmapBuffer");
  Resolve(lookup, &gl->fenceSync, "glFenceSync");
  Resolve(lookup, &gl->clientWaitSync, "glClientWaitSync");
  Resolve(lookup, &gl->deleteSync, "glDeleteSync");
  return gl;
}

// Drivers whose framebuffers live in host memory.
const char* const kSoftwareRenderers[] = {"llvmpipe", "softpipe"};

bool ReadsStraightFromHostMemory() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // If either string is missing the code takes the pixel-buffer ring rather than guess.
  if (renderer == nullptr || extensions == nullptr) return false;
  if (std::strstr(extensions, "GL_MESA_pack_invert") == nullptr) return false;
  for (const char* software : kSoftwareRenderers) {
    if (std::strstr(renderer, software) != nullptr) return true;
  }
  return false;
}

}  // namespace

void CheckSizeLimit(uint32_t width, uint32_t height) {
  GLint renderbuffer = 0, texture = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  // One limit is applied to both sides, the smallest of the four queries; viewport[0] is the width
  // limit and viewport[1] the height limit.
  const GLint limit = std::min({renderbuffer, texture, viewport[0], viewport[1]});
  // If the queries failed the values stay 0, so limit <= 0 also throws.
  if (width == 0 || height == 0 || limit <= 0 || width > static_cast<uint32_t>(limit) ||
      height > static_cast<uint32_t>(limit)) {
    throw ToolError("checking size", std::to_string(width) + "x" + std::to_string(height) +
                                         " is beyond the driver's limit (1 to " +
                                         std::to_string(limit) + " on each side)");
  }
}

PixelReadback::PixelReadback(const GlLookup& lookup, uint32_t width, uint32_t height,
                             size_t ringSize, ReadPath path)
    : gl_(LoadFunctions(lookup)),
      width_(width),
      height_(height),
      ringSize_(std::clamp<size_t>(ringSize, 2, 8)) {
  // Clears leftover errors so the glGetError after allocation reports only buffer creation.
  while (glGetError() != GL_NO_ERROR) {
  }
  if (path == ReadPath::kAutomatic && ReadsStraightFromHostMemory()) {
    direct_ = true;
    // No buffers are allocated on this path, which is why the destructor skips deleteBuffers when
    // direct_ is set.
    ringSize_ = 1;
    return;
  }
  // Example: 1920x1080 gives 8294400 bytes per buffer.
  const size_t frameBytes = static_cast<size_t>(width) * height * 4;
  gl_->genBuffers(static_cast<GLsizei>(ringSize_), buffers_);
  for (size_t i = 0; i < ringSize_; ++i) {
    gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[i]);
    // Null data reserves storage without filling it; GL_STREAM_READ marks the buffer as written by
    // GL and read once by the host.
    gl_->bufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(frameBytes), nullptr,
                    GL_STREAM_READ);
  }
  gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    gl_->deleteBuffers(static_cast<GLsizei>(ringSize_), buffers_);
    char detail[64];
    snprintf(detail, sizeof detail, "OpenGL error 0x%04X", error);
    throw ToolError("preparing read-back", std::to_string(ringSize_) + " pixel buffers of " +
                                               std::to_string(frameBytes) + " bytes: " + detail);
  }
}

PixelReadback::~PixelReadback() {
  // Fences from readbacks that were never finished are released here.
  for (void*& fence : fences_) {
    if (fence != nullptr) gl_->deleteSync(static_cast<GLsync>(fence));
  }
  if (!direct_) gl_->deleteBuffers(static_cast<GLsizei>(ringSize_), buffers_);
}

void PixelReadback::StartReadback() {
  if (direct_) {
    ++pending_;
    return;
  }
  // Example: with next_ 1, pending_ 2 and a ring of 4, the new copy goes to slot 3.
  const size_t slot = (next_ + pending_) % ringSize_;
  // Alignment 1 keeps rows packed at width * 4 bytes with no padding, which matches the size of
  // the buffers.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[slot]);
  // With a pack buffer bound, the null pointer means offset 0 in that buffer, so the call queues
  // the copy instead of waiting for it.
  glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  fences_[slot] = gl_->fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The flush sends the fence to the GPU, so a later wait on it can finish.
  glFlush();
  ++pending_;
}

void PixelReadback::FinishOldest(uint8_t* rgba) {
  if (direct_) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The driver writes the top row first, so no flipped copy is needed; resetting the flag
    // afterwards leaves later reads unaffected.
    glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_), GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    --pending_;
    return;
  }
  const size_t slot = next_;
  auto fence = static_cast<GLsync>(fences_[slot]);
  // Waits in steps of one second until the copy is done.
  while (gl_->clientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u) ==
         GL_TIMEOUT_EXPIRED) {
  }
  gl_->deleteSync(fence);
  fences_[slot] = nullptr;
  // The ring moves on before mapping, so a failed map still frees the slot.
  next_ = (next_ + 1) % ringSize_;
  --pending_;
  const size_t stride = static_cast<size_t>(width_) * 4;
  const size_t frameBytes = stride * height_;
  gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[slot]);
  const auto* pixels = static_cast<const uint8_t*>(gl_->mapBufferRange(
      GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(frameBytes), GL_MAP_READ_BIT));
  if (pixels == nullptr) {
    gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    throw ToolError("reading frame", "glMapBufferRange failed");
  }
  // GL rows start at the bottom; the flipped copy writes the top row first into rgba.
  vantorel::host::CopyRowsFlipped(pixels, rgba, stride, height_);
  gl_->unmapBuffer(GL_PIXEL_PACK_BUFFER);
  gl_->bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

}  // namespace vtool

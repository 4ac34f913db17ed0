/*
 * Gives the render test an offscreen RGBA8 texture target of an exact size on a WGL context,
 * through framebuffer-object extension functions fetched at run time. Open must come first: it
 * makes the context current and resolves the five entry points that MakeTarget, Clear, ReadPixels
 * and DropTarget call. MakeTarget replaces any earlier target and leaves the new one bound. The
 * destructor drops the last target, and the open flag keeps DropTarget from calling into GL before
 * Open.
 */
#include "tests/windows/WglWindow.h"

#include <GL/gl.h>

namespace {

constexpr unsigned kFramebuffer = 0x8D40;          // GL_FRAMEBUFFER_EXT
constexpr unsigned kColourAttachment0 = 0x8CE0;    // GL_COLOR_ATTACHMENT0_EXT
constexpr unsigned kFramebufferComplete = 0x8CD5;  // GL_FRAMEBUFFER_COMPLETE_EXT

// Looks up one extension entry point and casts it to the pointer type of *out; when nothing is
// found, *out keeps its value and *error names the function.
template <typename Function>
bool Resolve(const platform::WglContext& context, const char* name, Function* out,
             std::string* error) {
  void* address = context.ProcAddress(name);
  if (address == nullptr) {
    *error = std::string("wglGetProcAddress(\"") + name + "\") found nothing";
    return false;
  }
  *out = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

WglWindow::~WglWindow() {
  DropTarget();
}

bool WglWindow::Open(std::string* error) {
  if (!context.Open(error)) return false;
  open = true;
  // The && chain stops at the first name not found, so *error names that one and the pointers
  // after it stay null.
  return Resolve(context, "glGenFramebuffersEXT", &genFramebuffers, error) &&
         Resolve(context, "glDeleteFramebuffersEXT", &deleteFramebuffers, error) &&
         Resolve(context, "glBindFramebufferEXT", &bindFramebuffer, error) &&
         Resolve(context, "glFramebufferTexture2DEXT", &framebufferTexture2D, error) &&
         Resolve(context, "glCheckFramebufferStatusEXT", &checkFramebufferStatus, error);
}

bool WglWindow::MakeTarget(int targetWidth, int targetHeight, std::string* error) {
  // Each call first frees the previous framebuffer and texture, so only one target exists at a
  // time; width and height then size ReadPixels' buffer.
  DropTarget();
  width = targetWidth;
  height = targetHeight;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // A null data pointer only allocates the storage; its contents stay undefined until Clear or the
  // plugin writes them.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  genFramebuffers(1, &framebuffer);
  bindFramebuffer(kFramebuffer, framebuffer);
  framebufferTexture2D(kFramebuffer, kColourAttachment0, GL_TEXTURE_2D, texture, 0);
  const unsigned status = checkFramebufferStatus(kFramebuffer);
  if (status != kFramebufferComplete) {
    *error = "the " + std::to_string(width) + " x " + std::to_string(height) +
             " framebuffer is incomplete, status " + std::to_string(status);
    return false;
  }
  // With the viewport on the whole target and identity matrices, clip coordinates from -1 to 1
  // cover all width x height pixels.
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  return true;
}

void WglWindow::Clear(float r, float g, float b, float a) const {
  // Binding before the clear makes it land on the target whatever framebuffer the last frame left
  // bound.
  bindFramebuffer(kFramebuffer, framebuffer);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> WglWindow::ReadPixels() const {
  // Four bytes a pixel: a 97 x 61 target gives 23,668 bytes.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  bindFramebuffer(kFramebuffer, framebuffer);
  // Rows are read with no padding, so row y starts at byte y * width * 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

uint32_t WglWindow::TakeError() const {
  uint32_t first = 0;
  // Each glGetError call returns and clears one recorded error; the loop drains them all so the
  // next frame's check starts clean, and keeps the first for the report.
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
    if (first == 0) first = error;
  }
  return first;
}

std::string WglWindow::Renderer() const {
  return context.Renderer();
}

void WglWindow::DropTarget() {
  if (!open) return;
  // Zeroing each name after deleting it makes later calls, from MakeTarget or the destructor, skip
  // what is already gone.
  if (framebuffer != 0) {
    bindFramebuffer(kFramebuffer, 0);
    deleteFramebuffers(1, &framebuffer);
    framebuffer = 0;
  }
  if (texture != 0) {
    glDeleteTextures(1, &texture);
    texture = 0;
  }
}

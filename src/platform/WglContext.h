// An OpenGL context on a hidden window, for Windows programs that draw or compile without a
// window of their own: the packer's shader check and the Windows tests.
#pragma once

#include <string>

namespace platform {

class WglContext {
 public:
  WglContext() = default;
  WglContext(const WglContext&) = delete;
  WglContext& operator=(const WglContext&) = delete;
  ~WglContext();

  // Opens a small window that is never shown, gives it an RGBA pixel format and makes a context
  // of the system's OpenGL current on the calling thread. False with *why naming the step that
  // failed and Windows' error code.
  bool Open(std::string* why);

  // An OpenGL entry point of the current context: wglGetProcAddress for what came after
  // OpenGL 1.1, opengl32.dll's own exports for 1.1; null when neither has it.
  void* ProcAddress(const char* name) const;
  // GL_RENDERER and GL_VERSION, for messages.
  std::string Renderer() const;

 private:
  void* window_ = nullptr;   // HWND
  void* dc_ = nullptr;       // HDC
  void* context_ = nullptr;  // HGLRC
};

}  // namespace platform

/*
 * Open creates a hidden window, its device context and a WGL context, reporting a failed step with
 * GetLastError. The destructor undoes whatever was made, in reverse order, so a partly finished
 * Open is cleaned up when the object is destroyed. ProcAddress and Renderer need the context to be
 * current on the calling thread.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <GL/gl.h>

#include <cstdint>

#include "platform/WglContext.h"

namespace platform {

namespace {

const char kClassName[] = "VantorelWglContext";

// GetLastError is read at once, before any other call can replace the code.
std::string Failed(const char* step) {
  return std::string(step) + " failed, error " + std::to_string(GetLastError());
}

HWND Window(void* window) {
  return static_cast<HWND>(window);
}

HDC Dc(void* dc) {
  return static_cast<HDC>(dc);
}

}  // namespace

WglContext::~WglContext() {
  if (context_ != nullptr) {
    // The context is released from this thread first, so the thread is never left holding a
    // deleted context.
    if (wglGetCurrentContext() == static_cast<HGLRC>(context_)) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(static_cast<HGLRC>(context_));
  }
  if (dc_ != nullptr) ReleaseDC(Window(window_), Dc(dc_));
  if (window_ != nullptr) DestroyWindow(Window(window_));
}

bool WglContext::Open(std::string* why) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA windowClass{};
  // Its own device context, which the pixel format is set on once and kept.
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  // When a second context is opened in the same process, the class is already registered, and that
  // case counts as success.
  if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    *why = Failed("RegisterClass");
    return false;
  }
  // Never shown: what is drawn goes to framebuffer objects, whatever the client area is.
  window_ = CreateWindowExA(0, kClassName, "Vantorel", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr,
                            nullptr, instance, nullptr);
  if (window_ == nullptr) {
    *why = Failed("CreateWindowEx");
    return false;
  }
  dc_ = GetDC(Window(window_));
  if (dc_ == nullptr) {
    *why = Failed("GetDC");
    return false;
  }
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cAlphaBits = 8;
  format.cDepthBits = 24;
  format.iLayerType = PFD_MAIN_PLANE;
  // ChoosePixelFormat returns the closest format the device has, which may not have exactly these
  // bit counts.
  const int chosen = ChoosePixelFormat(Dc(dc_), &format);
  if (chosen == 0) {
    *why = Failed("ChoosePixelFormat");
    return false;
  }
  if (!SetPixelFormat(Dc(dc_), chosen, &format)) {
    *why = Failed("SetPixelFormat");
    return false;
  }
  context_ = wglCreateContext(Dc(dc_));
  if (context_ == nullptr) {
    *why = Failed("wglCreateContext");
    return false;
  }
  if (!wglMakeCurrent(Dc(dc_), static_cast<HGLRC>(context_))) {
    *why = Failed("wglMakeCurrent");
    return false;
  }
  return true;
}

void* WglContext::ProcAddress(const char* name) const {
  PROC address = wglGetProcAddress(name);
  // Some drivers answer 1, 2, 3 or -1 instead of null for a name they do not have.
  const auto value = reinterpret_cast<intptr_t>(address);
  // For a name like glClear, which is an OpenGL 1.1 function, wglGetProcAddress has nothing to
  // give, so the export of opengl32.dll is used instead.
  if (value >= -1 && value <= 3) address = GetProcAddress(GetModuleHandleA("opengl32.dll"), name);
  return reinterpret_cast<void*>(address);
}

std::string WglContext::Renderer() const {
  // glGetString returns null when no context is current, and then "?" stands in its place.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer != nullptr ? renderer : "?") + ", OpenGL " +
         (version != nullptr ? version : "?");
}

}  // namespace platform

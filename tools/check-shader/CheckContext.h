// The OpenGL context a program is checked on: this machine's driver, as the plugin will meet it.
// One implementation per system: a headless Mesa context through EGL on Linux, a hidden
// window's WGL context on Windows.
#pragma once

#include <memory>
#include <string>

class CheckContext {
 public:
  virtual ~CheckContext() = default;
  // An OpenGL entry point of the context; null when it has none.
  virtual void* ProcAddress(const char* name) const = 0;
};

// A context current on the calling thread while it lives; null with *why ("making ...: what
// failed") when none that compiles shaders can be made here.
std::unique_ptr<CheckContext> MakeCheckContext(std::string* why);

// The context given, else one made here and kept in *made; null with *why as above.
inline const CheckContext* GivenOrMadeContext(const CheckContext* given,
                                              std::unique_ptr<CheckContext>* made,
                                              std::string* why) {
  if (given != nullptr) return given;
  *made = MakeCheckContext(why);
  return made->get();
}

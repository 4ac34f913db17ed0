/*
 * Builds the checker's context on Windows from a platform WglContext and forwards entry-point
 * lookups to it. MakeCheckContext returns null with a reason when the context cannot be opened, or
 * when it has no glCreateShader.
 */
#include "CheckContext.h"
#include "platform/WglContext.h"

namespace {

class WglCheckContext : public CheckContext {
 public:
  bool Open(std::string* why) { return context_.Open(why); }
  std::string Renderer() const { return context_.Renderer(); }
  void* ProcAddress(const char* name) const override { return context_.ProcAddress(name); }

 private:
  platform::WglContext context_;
};

}  // namespace

std::unique_ptr<CheckContext> MakeCheckContext(std::string* why) {
  auto context = std::make_unique<WglCheckContext>();
  if (!context->Open(why)) {
    *why = "making an OpenGL context on a hidden window: " + *why;
    return nullptr;
  }
  // Without a graphics driver Windows answers with its own OpenGL 1.1, which has no shaders.
  if (context->ProcAddress("glCreateShader") == nullptr) {
    *why = "making an OpenGL context on a hidden window: the OpenGL there (" + context->Renderer() +
           ") compiles no shaders";
    return nullptr;
  }
  return context;
}

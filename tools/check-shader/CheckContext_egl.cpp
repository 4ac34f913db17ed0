/*
 * Builds the checker's context on Linux as a 1 x 1 surfaceless EGL host and forwards entry-point
 * lookups to it. MakeCheckContext returns it only when the host reports ready; otherwise it
 * returns null, with the host's error and the Mesa packages the check needs.
 */
#include <cstdlib>

#include "CheckContext.h"
#include "vantorel/host/EglHost.h"

namespace {

class EglCheckContext : public CheckContext {
 public:
  EglCheckContext() : host_(1, 1, vantorel::host::EglPlatform::Surfaceless) {}
  const vantorel::host::EglHost& Host() const { return host_; }
  void* ProcAddress(const char* name) const override { return host_.ProcAddress(name); }

 private:
  vantorel::host::EglHost host_;
};

}  // namespace

std::unique_ptr<CheckContext> MakeCheckContext(std::string* why) {
  // Mesa answers a program it has cached without compiling it, and so without its warnings.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  // The variable is set before the host is constructed.
  auto context = std::make_unique<EglCheckContext>();
  if (!context->Host().Ready()) {
    *why = "making a headless OpenGL context: " + context->Host().Error() +
           " (the check needs Mesa's EGL: libegl-mesa0, libgl1-mesa-dri)";
    return nullptr;
  }
  return context;
}

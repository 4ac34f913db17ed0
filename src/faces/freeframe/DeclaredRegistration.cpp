// The identity of a module whose plugin is declared by PluginDeclaration(), built at load. A
// module that declares none registers nothing: hosts find no plugin in it.
#include <memory>

#include "core/EffectDeclaration.h"
#include "faces/freeframe/FFGLPluginRegistration.h"
#include "faces/freeframe/FreeFrameEffect.h"

namespace {

int32_t CreateInstance(CFreeFrameGLPlugin** instance) {
  const EffectDeclaration* declared = PluginDeclaration();
  if (declared == nullptr) return -1;
  return FreeFrameEffect::Create(*declared, instance);
}

std::unique_ptr<FFGLPluginRegistration> Register() {
  const EffectDeclaration* declared = PluginDeclaration();
  if (declared == nullptr) return nullptr;
  return std::make_unique<FFGLPluginRegistration>(
      CreateInstance, declared->id, declared->name, 1, 6, declared->versionMajor,
      declared->versionMinor, declared->kind == EffectKind::Source ? 1 : 0, declared->description,
      declared->about, 0, nullptr);
}

const std::unique_ptr<FFGLPluginRegistration> registration = Register();

}  // namespace

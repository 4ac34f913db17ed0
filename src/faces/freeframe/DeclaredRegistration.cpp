// The identity of a module whose plugin is declared by PluginDeclaration(), built at load.
#include "core/EffectDeclaration.h"
#include "faces/freeframe/FFGLPluginRegistration.h"
#include "faces/freeframe/FreeFrameEffect.h"

namespace {

int32_t CreateInstance(CFreeFrameGLPlugin** instance) {
  return FreeFrameEffect::Create(PluginDeclaration(), instance);
}

const EffectDeclaration& declared = PluginDeclaration();

FFGLPluginRegistration registration(CreateInstance, declared.id, declared.name, 1, 6,
                                    declared.versionMajor, declared.versionMinor,
                                    declared.kind == EffectKind::Source ? 1 : 0,
                                    declared.description, declared.about, 0, nullptr);

}  // namespace

// The library's identity, built at load from the pattern's declaration; its destructor frees the
// texts at unload.
#include "faces/freeframe/FFGLPluginRegistration.h"
#include "faces/freeframe/Vantorel.h"

namespace {

const EffectDeclaration& declared = VantorelDeclaration();

FFGLPluginRegistration registration(Vantorel::createInstance, declared.id, declared.name, 1, 6,
                                    declared.versionMajor, declared.versionMinor,
                                    declared.kind == EffectKind::Source ? 1 : 0,
                                    declared.description, declared.about, 0, nullptr);

}  // namespace

// The pattern is the plugin of the modules built for it.
#include "pattern/VantorelPattern.h"

const EffectDeclaration* PluginDeclaration(std::string*) {
  return &VantorelDeclaration();
}

// The plugin a description makes: the declaration every face reads, over storage it owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/EffectDeclaration.h"
#include "kit/Description.h"
#include "kit/IsfEffect.h"
#include "kit/ShaderPlugin.h"

class DescribedPlugin {
 public:
  // Null with *why when the description makes no plugin (an ISF file that cannot be read).
  static std::unique_ptr<DescribedPlugin> Make(PluginDescription description, std::string* why);

  DescribedPlugin(const DescribedPlugin&) = delete;
  DescribedPlugin& operator=(const DescribedPlugin&) = delete;

  const EffectDeclaration& Declaration() const { return *declaration_; }
  const PluginDescription& Description() const { return description_; }

 private:
  explicit DescribedPlugin(PluginDescription description);

  PluginDescription description_;
  // A plain program's declaration points into these.
  std::vector<NamedUniform> uniforms_;
  std::vector<ShaderParameter> parameters_;
  ShaderPluginDeclaration shader_{};
  // An ISF file's pictures, as the core takes them.
  std::vector<ImportedImage> images_;
  std::unique_ptr<EffectDeclaration> declaration_;
};

// The plugin of the description this module carries in its reserved space, read once; null when
// it carries none or a damaged one (*why, when given, says which).
const EffectDeclaration* CarriedPlugin(std::string* why = nullptr);

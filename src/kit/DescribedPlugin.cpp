/*
 * Turns a decoded description into the EffectDeclaration the faces read: an IsfEffect for an ISF
 * program, or a ShaderEffect over a filled ShaderPluginDeclaration for a plain one. Every text and
 * table pointer handed to either points into this object's own description and vectors, so the
 * object lives on the heap and cannot be copied.
 */
#include "kit/DescribedPlugin.h"

#include <utility>

DescribedPlugin::DescribedPlugin(PluginDescription description)
    : description_(std::move(description)) {}

std::unique_ptr<DescribedPlugin> DescribedPlugin::Make(PluginDescription description,
                                                       std::string* why) {
  // The private constructor rules out make_unique. The description is moved in first, so the c_str
  // pointers taken below point into made, not into the moved-from argument.
  std::unique_ptr<DescribedPlugin> made(new DescribedPlugin(std::move(description)));
  const PluginDescription& d = made->description_;
  if (d.program == DescribedProgram::Isf) {
    // The vector is filled completely before its data() is taken, since a later push_back could
    // move its elements.
    for (const DescribedImage& image : d.images) {
      made->images_.push_back(
          ImportedImage{image.name.c_str(), image.width, image.height, image.rgba.data()});
    }
    const IsfIdentity identity{d.id.c_str(),
                               d.name.c_str(),
                               d.moduleName.c_str(),
                               d.versionMajor,
                               d.versionMinor,
                               made->images_.data(),
                               static_cast<uint32_t>(made->images_.size())};
    auto isf = std::make_unique<IsfEffect>(identity, d.fragment, d.vertex);
    if (!isf->Error().empty()) {
      *why = "its ISF file cannot be read: " + isf->Error();
      return nullptr;
    }
    made->declaration_ = std::move(isf);
    return made;
  }
  for (const DescribedParameter& p : d.parameters) {
    made->uniforms_.push_back(NamedUniform{p.uniform.c_str(), p.isSwitch});
    made->parameters_.push_back(ShaderParameter{p.label.c_str(), p.defaultValue, p.low, p.high});
  }
  // Tables end in an empty row, as the declaration's readers expect.
  made->uniforms_.push_back(NamedUniform{nullptr, false});
  // With two parameters both tables hold three rows while parameterCount stays 2.
  made->parameters_.push_back(ShaderParameter{nullptr, 0.0f, 0.0f, 0.0f});
  ShaderPluginDeclaration& s = made->shader_;
  s.fragmentSource = d.fragment.c_str();
  s.uniforms = made->uniforms_.data();
  s.parameters = made->parameters_.data();
  s.parameterCount = static_cast<uint32_t>(d.parameters.size());
  s.timeSpeedLabel = d.hasTimeSpeed ? d.timeSpeedLabel.c_str() : nullptr;
  s.timeSpeedDefault = d.timeSpeedDefault;
  s.minimumInputs = d.minimumInputs;
  s.maximumInputs = d.maximumInputs;
  s.kind = d.kind;
  s.id = d.id.c_str();
  s.name = d.name.c_str();
  s.versionMajor = d.versionMajor;
  s.versionMinor = d.versionMinor;
  s.description = d.description.c_str();
  s.about = d.about.c_str();
  s.moduleName = d.moduleName.c_str();
  made->declaration_ = std::make_unique<ShaderEffect>(made->shader_);
  return made;
}

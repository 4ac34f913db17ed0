/*
 * Wraps a plugin module. PluginLibrary opens it and reads its description, throwing ToolError when
 * either step fails. PluginInstance makes one instance from a library's entry point and forwards
 * parameter, time and drawing calls to it, turning each plugin result into a bool. Each instance
 * keeps a reference to its library, so the library must outlive every instance made from it.
 */
#include "PluginLibrary.h"

#include "ToolError.h"

namespace vtool {

PluginLibrary::PluginLibrary(const std::string& path) : path_(path) {
  std::string why;
  if (!module_.Open(path, &why)) throw ToolError("loading plugin", why);
  vantorel::host::HostError error;
  if (!vantorel::host::Describe(module_.entry(), &description_, &error)) {
    // A constructor that throws runs no destructor, so the module is deinitialised here before the
    // error leaves.
    module_.entry().Deinitialise();
    throw ToolError(error.step, path + ": " + error.reason);
  }
}

PluginLibrary::~PluginLibrary() {
  module_.entry().Deinitialise();
}

// An unknown index gives 0 and empty text.
ParameterValue PluginLibrary::DefaultValue(uint32_t index) const {
  ParameterValue value;
  if (const ParameterInfo* parameter = description_.At(index)) {
    value.number = parameter->defaultValue;
    value.text = parameter->defaultText;
  }
  return value;
}

void PluginLibrary::CheckInputCount(size_t given) const {
  const PluginCapabilities& caps = capabilities();
  const auto inputs = [](size_t count) {
    return std::to_string(count) + (count == 1 ? " input" : " inputs");
  };
  // For example, with a maximum of 1 and 2 given, the message reads "takes at most 1 input, but 2
  // were given with --input".
  if (given > caps.maximumInputs) {
    throw ToolError("checking inputs", path_ + ": takes at most " + inputs(caps.maximumInputs) +
                                           ", but " + std::to_string(given) +
                                           " were given with --input");
  }
  if (given < caps.minimumInputs) {
    throw ToolError("checking inputs",
                    path_ + ": needs at least " + inputs(caps.minimumInputs) + " and " +
                        std::to_string(given) + (given == 1 ? " was" : " were") +
                        " given; give each with --input FILE (a PNG or JPEG picture, or a "
                        "video), in order");
  }
}

PluginInstance::PluginInstance(const PluginLibrary& library, uint32_t width, uint32_t height)
    : library_(library), instance_(library.entry(), width, height) {
  if (!instance_.valid()) {
    throw ToolError("making plugin instance",
                    library_.path() + ": code 18 (instantiate) failed for " +
                        std::to_string(width) + "x" + std::to_string(height));
  }
}

bool PluginInstance::SetParameter(uint32_t index, const ParameterValue& value) {
  const ParameterInfo* parameter = library_.description().At(index);
  // An index with no description is sent as a float.
  const FFResult result = parameter != nullptr && parameter->IsText()
                              ? instance_.SetText(index, value.text.c_str())
                              : instance_.SetFloat(index, value.number);
  return !vantorel::host::Failed(result);
}

std::string PluginInstance::DisplayText(uint32_t index) const {
  return vantorel::host::TextAt(instance_.DisplayText(index));
}

bool PluginInstance::SetTime(double seconds) {
  return !vantorel::host::Failed(instance_.SetTime(seconds));
}

bool PluginInstance::DrawFrame(uint32_t hostFramebuffer) {
  return !vantorel::host::Failed(instance_.ProcessFrame(hostFramebuffer));
}

bool PluginInstance::DrawFrame(uint32_t hostFramebuffer, vantorel::host::InputTextures& inputs) {
  return !vantorel::host::Failed(instance_.ProcessFrame(inputs.Frame(hostFramebuffer)));
}

}  // namespace vtool

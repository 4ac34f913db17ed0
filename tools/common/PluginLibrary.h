// A plugin module loaded at run time and driven through its plugMain alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantorel/host/Description.h"
#include "vantorel/host/InputTexture.h"
#include "vantorel/host/Instance.h"
#include "vantorel/host/Module.h"

namespace vtool {

using vantorel::host::ParameterInfo;
using vantorel::host::PluginCapabilities;
using vantorel::host::PluginIdentity;

// A parameter value as the host sends it: a float, or a text for text parameters.
struct ParameterValue {
  float number = 0.0f;
  std::string text;
};

class PluginLibrary {
 public:
  // Loads the module and runs the identity, initialise, parameter and capability codes.
  // Throws ToolError naming the failed step.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();  // code 2, then unload
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& path() const { return path_; }
  // The dlopen handle, for rebinding the module's imports.
  void* handle() const { return module_.handle(); }
  const vantorel::host::EntryPoint& entry() const { return module_.entry(); }
  const vantorel::host::PluginDescription& description() const { return description_; }
  const PluginIdentity& identity() const { return description_.identity; }
  const std::vector<ParameterInfo>& parameters() const { return description_.parameters; }
  const PluginCapabilities& capabilities() const { return description_.capabilities; }
  ParameterValue DefaultValue(uint32_t index) const;
  // Throws ToolError when `given` inputs are more than the plugin takes or fewer than it needs.
  void CheckInputCount(size_t given) const;

  // Raw call into the module.
  FFResult Call(uint32_t code, FFMixed input, FFInstanceID instance) const {
    return module_.entry().function()(code, input, instance);
  }

 private:
  std::string path_;
  vantorel::host::Module module_;
  vantorel::host::PluginDescription description_;
};

// One instance of a plugin for one drawing surface. Construction and destruction need the
// host's OpenGL context current.
class PluginInstance {
 public:
  PluginInstance(const PluginLibrary& library, uint32_t width, uint32_t height);
  ~PluginInstance() = default;  // code 19
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  // Code 8; false when the plugin refuses the value.
  bool SetParameter(uint32_t index, const ParameterValue& value);
  // Code 7: the plugin's display text, empty when it has none.
  std::string DisplayText(uint32_t index) const;
  // Code 20; false when the plugin declines it.
  bool SetTime(double seconds);
  // Code 17 into the given framebuffer with no inputs; false when the plugin reports failure.
  bool DrawFrame(uint32_t hostFramebuffer);
  // Code 17 with the inputs' records, in order.
  bool DrawFrame(uint32_t hostFramebuffer, vantorel::host::InputTextures& inputs);

 private:
  const PluginLibrary& library_;
  vantorel::host::Instance instance_;
};

}  // namespace vtool

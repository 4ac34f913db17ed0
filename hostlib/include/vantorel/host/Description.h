// What a plugin says about itself before any instance exists: identity, parameters, capabilities.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantorel/host/EntryPoint.h"

namespace vantorel::host {

struct PluginIdentity {
  uint32_t apiMajor = 0;
  uint32_t apiMinor = 0;
  std::string uniqueId;  // the 4-byte identifier, up to its first zero byte
  std::string name;      // the 16-byte name field, up to its first zero byte
  uint32_t pluginType = 0;
  bool hasExtendedInfo = false;
  uint32_t pluginMajor = 0;
  uint32_t pluginMinor = 0;
  std::string description;
  std::string about;
};

struct ParameterInfo {
  uint32_t index = 0;
  std::string name;  // as the host reads the 16-byte field
  uint32_t type = FF_TYPE_STANDARD;
  float defaultValue = 0.0f;  // float parameters
  std::string defaultText;    // text parameters
  bool IsText() const { return type == FF_TYPE_TEXT; }
  bool IsSwitch() const { return type == FF_TYPE_BOOLEAN; }
};

// What the plugin says it can do (code 10).
struct PluginCapabilities {
  bool openGL = false;
  bool acceptsHostTime = false;
  uint32_t minimumInputs = 0;
  uint32_t maximumInputs = 0;
};

// A failure: the step that failed ("reading parameters") and why.
struct HostError {
  std::string step;
  std::string reason;
};

struct PluginDescription {
  PluginIdentity identity;
  std::vector<ParameterInfo> parameters;
  PluginCapabilities capabilities;

  // By name, ignoring case, as the host reads the 16-byte field; null when none has it.
  const ParameterInfo* Find(std::string_view name) const;
  // By index; null past the list.
  const ParameterInfo* At(uint32_t index) const {
    return index < parameters.size() ? &parameters[index] : nullptr;
  }
};

// Codes 0 and 13, then 1 (initialise), then 4, 5, 6, 15 and 10. Answers false and sets *error
// when the plugin gives no identity record, refuses code 1 or gives an unusable parameter list.
bool Describe(const EntryPoint& entry, PluginDescription* description, HostError* error);

bool SameIgnoringCase(std::string_view a, std::string_view b);

// A plugin-owned text, read up to its terminator (bounded); empty for null.
std::string TextAt(const char* text);

}  // namespace vantorel::host

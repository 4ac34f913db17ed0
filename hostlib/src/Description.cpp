/*
 * Builds a PluginDescription by querying a plugin's entry point in a fixed order: the identity
 * record (code 0), the optional extended record (code 13), initialise (code 1), then each
 * parameter's name, type and default, then four capability queries. A failure in a required step
 * is written into the caller's HostError as a step and a reason through Fail, and Describe answers
 * false. Capability queries never fail; a refused one reads as 0. Text in plugin memory is read
 * with bounds: fixed fields up to their width, free text up to kMaxText bytes.
 */
#include "vantorel/host/Description.h"

#include <cctype>
#include <cstring>

namespace vantorel::host {
namespace {

// More than any real plugin declares; guards against a garbage count.
constexpr uint32_t kMaxParameters = 4096;
// Longest text read from a plugin-owned address.
constexpr size_t kMaxText = 65536;

// Writes the error only when the caller gave somewhere to put it, and always answers false so
// callers can return its result directly.
bool Fail(HostError* error, const char* step, std::string reason) {
  if (error != nullptr) *error = HostError{step, std::move(reason)};
  return false;
}

// When code 13 gives no record, hasExtendedInfo stays false and the version and text fields are
// left untouched.
void ReadExtendedInfo(const EntryPoint& entry, PluginIdentity* identity) {
  // Extended info is optional for older plugins.
  const ExtendedInfoRecord* more = entry.ExtendedInfo();
  if (more == nullptr) return;
  identity->hasExtendedInfo = true;
  identity->pluginMajor = more->pluginMajorVersion;
  identity->pluginMinor = more->pluginMinorVersion;
  identity->description = TextAt(more->description);
  identity->about = TextAt(more->about);
}

bool ReadParameters(const EntryPoint& entry, std::vector<ParameterInfo>* parameters,
                    HostError* error) {
  const FFResult count = entry.ParameterCount();
  if (Failed(count)) return Fail(error, "reading parameters", "code 4 (parameter count) failed");
  // Rejects the count before the loop, so a garbage answer cannot drive millions of plugin calls
  // and pushes.
  if (count > kMaxParameters) {
    return Fail(error, "reading parameters",
                "implausible parameter count " + std::to_string(count));
  }
  // A parameter without a name or type stops the read at once; the parameters read before it stay
  // in the vector while the caller gets false.
  for (uint32_t index = 0; index < count; ++index) {
    ParameterInfo parameter;
    parameter.index = index;
    const uint8_t* name = entry.ParameterNameField(index);
    if (name == nullptr) {
      return Fail(error, "reading parameters", "no name for parameter " + std::to_string(index));
    }
    // A 16-byte name with no zero byte keeps all 16 bytes.
    parameter.name = FixedField(name, 16);
    const FFResult type = entry.ParameterType(index);
    if (Failed(type)) {
      return Fail(error, "reading parameters", "no type for parameter " + std::to_string(index));
    }
    parameter.type = Low32(type);
    const FFResult fallback = entry.ParameterDefault(index);
    if (parameter.IsText()) {
      // For text parameters the default is the address of plugin-owned text; an answer of 0 or
      // FF_FAIL leaves defaultText empty.
      if (fallback != 0 && !Failed(fallback)) {
        parameter.defaultText = TextAt(reinterpret_cast<const char*>(fallback));
      }
    } else {
      // -1 is also the bit pattern of a NaN; a plugin without a default gets 0.
      parameter.defaultValue = Failed(fallback) ? 0.0f : FloatOf(Low32(fallback));
    }
    parameters->push_back(std::move(parameter));
  }
  return true;
}

PluginCapabilities ReadCapabilities(const EntryPoint& entry) {
  // A refused query reads as 0, so openGL and acceptsHostTime are true only for an answer of
  // exactly 1, and a plugin that refuses the input queries reports 0 minimum and 0 maximum.
  auto ask = [&entry](uint32_t capability) {
    const FFResult answer = entry.Capability(capability);
    return Failed(answer) ? 0u : Low32(answer);
  };
  PluginCapabilities capabilities;
  capabilities.openGL = ask(FF_CAP_OPENGL) == 1;
  capabilities.acceptsHostTime = ask(FF_CAP_SETTIME) == 1;
  capabilities.minimumInputs = ask(FF_CAP_MINIMUMINPUTFRAMES);
  capabilities.maximumInputs = ask(FF_CAP_MAXIMUMINPUTFRAMES);
  return capabilities;
}

}  // namespace

// Reads at most width bytes, so a field with no zero byte gives exactly width characters; field
// must be readable for width bytes.
std::string FixedField(const uint8_t* field, size_t width) {
  size_t length = 0;
  while (length < width && field[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(field), length);
}

// Stops at kMaxText bytes even without a terminator: a 70000-character text yields its first
// 65536.
std::string TextAt(const char* text) {
  if (text == nullptr) return std::string();
  size_t length = 0;
  while (length < kMaxText && text[length] != '\0') ++length;
  return std::string(text, length);
}

// Lengths are compared first, so "Gain" and "Gains" differ without a scan; tolower follows the
// current C locale.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Returns the first match in index order, so with "Mix" and "MIX" both declared the lower index
// wins.
const ParameterInfo* PluginDescription::Find(std::string_view name) const {
  for (const ParameterInfo& parameter : parameters) {
    if (SameIgnoringCase(parameter.name, name)) return &parameter;
  }
  return nullptr;
}

bool Describe(const EntryPoint& entry, PluginDescription* description, HostError* error) {
  const PluginInfoRecord* record = entry.Info();
  // Without an identity record nothing else is asked, not even initialise.
  if (record == nullptr) return Fail(error, "reading plugin identity", "code 0 answered no record");
  PluginIdentity& identity = description->identity;
  identity.apiMajor = record->apiMajorVersion;
  identity.apiMinor = record->apiMinorVersion;
  identity.uniqueId = FixedField(record->uniqueId, sizeof record->uniqueId);
  identity.name = FixedField(record->name, sizeof record->name);
  identity.pluginType = record->pluginType;
  ReadExtendedInfo(entry, &identity);
  if (Failed(entry.Initialise()))
    return Fail(error, "initialising plugin", "code 1 (initialise) failed");
  // Clears first so the list holds only what this call reads.
  description->parameters.clear();
  if (!ReadParameters(entry, &description->parameters, error)) return false;
  // Reached only after every parameter was read; on a parameter failure the capabilities keep
  // whatever value they held before.
  description->capabilities = ReadCapabilities(entry);
  return true;
}

}  // namespace vantorel::host

/*
 * Prints a plugin's identity, capabilities and a table of its parameters. ListPlugin builds a
 * headless host and an instance. When both come up, a probe closure sets a parameter's value and
 * reads back the plugin's display text. PrintListing passes that probe to ShownRange, which
 * describes each non-text, non-switch parameter in the plugin's own terms. Without a ready host or
 * a valid instance the probe stays empty and the table shows only the declared ranges.
 */
#include "ParameterListing.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "vantorel/host/EglHost.h"
#include "vantorel/host/Instance.h"

namespace vtool {
namespace {

const char* TypeName(uint32_t type) {
  switch (type) {
    case FF_TYPE_BOOLEAN:
      return "switch";
    case FF_TYPE_STANDARD:
      return "standard";
    case FF_TYPE_TEXT:
      return "text";
    // Any type code other than these three prints as "other".
    default:
      return "other";
  }
}

// The base's display of a value: "%f" of the number.
bool IsPlainNumber(const std::string& text, float value) {
  // Only values from 0 to 1 are probed, and their "%f" fits easily.
  char plain[64];
  std::snprintf(plain, sizeof plain, "%f", static_cast<double>(value));
  // A plugin that shows 0.5 as "0.500000" adds nothing beyond "0 to 1".
  return text == plain;
}

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // Any trailing character makes the text a name: "12 px" and "Linear" are names, "0.5" is a
  // number.
  return end != nullptr && *end == '\0';
}

}  // namespace

std::string ShownRange(uint32_t index, const DisplayProbe& probe) {
  if (!probe) return "";
  // Enough samples to meet every choice of up to 32, at the middle of each.
  constexpr int kSamples = 128;
  std::vector<std::string> distinct;
  bool named = false;
  bool plain = true;
  // There are 129 samples, k/128 from 0 to 1: with 32 equal choices each spans 128/32 = 4 samples.
  for (int k = 0; k <= kSamples; ++k) {
    const float value = static_cast<float>(k) / kSamples;
    std::string text;
    // One failed read abandons the probe, and the declared range is printed instead.
    if (!probe(index, value, &text)) return "";
    plain = plain && IsPlainNumber(text, value);
    named = named || !IsNumber(text);
    // Only changes from the previous sample are kept, so distinct counts runs of equal text.
    if (distinct.empty() || distinct.back() != text) distinct.push_back(text);
  }
  if (plain) return "";
  if (named && distinct.size() <= 32) {
    std::string steps = "steps: ";
    for (size_t i = 0; i < distinct.size(); ++i) steps += (i > 0 ? ", " : "") + distinct[i];
    return steps;
  }
  // Numeric displays, or more than 32 runs, give the first and last texts, e.g. "-1 to 1".
  return distinct.front() + " to " + distinct.back();
}

void PrintListing(FILE* stream, const PluginLibrary& plugin, const DisplayProbe& probe) {
  const PluginIdentity& id = plugin.identity();
  const PluginCapabilities& caps = plugin.capabilities();
  // A plugin type of 1 prints as source; any other value prints as effect.
  fprintf(stream, "plugin:       \"%s\" (id \"%s\"), %s, interface %u.%u", id.name.c_str(),
          id.uniqueId.c_str(), id.pluginType == 1 ? "source" : "effect", id.apiMajor, id.apiMinor);
  if (id.hasExtendedInfo) fprintf(stream, ", version %u.%u", id.pluginMajor, id.pluginMinor);
  fprintf(stream, "\n");
  if (!id.description.empty()) fprintf(stream, "description:  %s\n", id.description.c_str());
  if (!id.about.empty()) fprintf(stream, "about:        %s\n", id.about.c_str());
  fprintf(stream, "capabilities: OpenGL %s, host time %s, inputs %u to %u\n",
          caps.openGL ? "yes" : "no", caps.acceptsHostTime ? "accepted" : "declined",
          caps.minimumInputs, caps.maximumInputs);
  fprintf(stream, "parameters:   %zu\n", plugin.parameters().size());
  fprintf(stream, "  %-5s  %-18s  %-8s  %-10s  %s\n", "index", "name", "type", "default", "range");
  for (const ParameterInfo& parameter : plugin.parameters()) {
    const std::string quoted = "\"" + parameter.name + "\"";
    std::string fallback;
    std::string range;
    if (parameter.IsText()) {
      fallback = "\"" + parameter.defaultText + "\"";
      range = "text";
    } else {
      char number[32];
      // "%g" drops trailing zeros, so a default of 0.5 shows "0.5".
      snprintf(number, sizeof number, "%g", static_cast<double>(parameter.defaultValue));
      fallback = number;
      range = parameter.IsSwitch() ? "0 or 1" : "0 to 1";
      // Switches keep "0 or 1" and are never probed.
      if (!parameter.IsSwitch()) {
        const std::string shown = ShownRange(parameter.index, probe);
        if (!shown.empty()) range = shown;
      }
    }
    fprintf(stream, "  %-5u  %-18s  %-8s  %-10s  %s\n", parameter.index, quoted.c_str(),
            TypeName(parameter.type), fallback.c_str(), range.c_str());
  }
}

void ListPlugin(FILE* stream, const PluginLibrary& plugin) {
  // An instance tells what its values stand for.
  vantorel::host::EglHost host(1, 1);
  std::unique_ptr<vantorel::host::Instance> instance;
  // The host is built in every case; Ready() decides whether an instance is tried.
  if (host.Ready()) {
    instance = std::make_unique<vantorel::host::Instance>(plugin.entry(), 1, 1);
  }
  DisplayProbe probe;
  if (instance != nullptr && instance->valid()) {
    // Captures the instance by reference, so the probe is only usable inside this function, where
    // PrintListing runs. Each probed parameter is left at the last value set.
    probe = [&](uint32_t index, float value, std::string* text) {
      if (instance->SetFloat(index, value) != FF_SUCCESS) return false;
      const char* shown = instance->DisplayText(index);
      // A null display text makes the read fail, which ends ShownRange's sampling.
      if (shown == nullptr) return false;
      *text = shown;
      return true;
    };
  }
  PrintListing(stream, plugin, probe);
}

}  // namespace vtool

// Presets are shared as files and inside pictures: the reader gets the fuzzer's bytes as a whole
// file, so that both the text and the PNG text chunk paths see them. A refusal is an answer;
// anything else (a crash, a sanitizer report, a leak) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "PresetReader.h"
#include "ToolError.h"

namespace {

// The real plugin's parameters, and a text one, which takes any value.
std::vector<vtool::ParameterInfo> Parameters() {
  const char* const kNames[] = {
      "Speed",       "Vortex Speed",     "Vortex Frequence", "Lines Softness", "Circles Softness",
      "Size",        "Even Circles Off", "Odd Circles Offs", "Alpha Mode",     "Linear Scale",
      "Invert Speed"};
  std::vector<vtool::ParameterInfo> parameters;
  for (const char* name : kNames) {
    vtool::ParameterInfo parameter;
    parameter.index = static_cast<uint32_t>(parameters.size());
    parameter.name = name;
    parameters.push_back(parameter);
  }
  vtool::ParameterInfo caption;
  caption.index = static_cast<uint32_t>(parameters.size());
  caption.name = "Caption";
  caption.type = FF_TYPE_TEXT;
  parameters.push_back(caption);
  return parameters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<vtool::ParameterInfo> parameters = Parameters();
  // fmemopen refuses an empty buffer.
  if (size == 0) return 0;
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (stream == nullptr) return 0;
  try {
    const vtool::Preset preset = vtool::ReadPreset(stream, "fuzz", "QTRV", parameters);
    for (const vtool::ParameterAssignment& assignment : preset.assignments) {
      if (assignment.index >= parameters.size()) __builtin_trap();
    }
    if (preset.time && !(*preset.time >= 0.0)) __builtin_trap();
  } catch (const vtool::ToolError&) {
  }
  fclose(stream);
  return 0;
}

// Reading presets, which people share as files and inside pictures: the text and the PNG text
// chunk that carries it. Everything here refuses bad input with a ToolError.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ParameterAssignment.h"

namespace vtool {

struct Preset {
  std::vector<ParameterAssignment> assignments;  // in the file's order
  std::optional<double> time;                    // seconds, when the file records a moment
};

// The keyword of the PNG text chunk that carries a preset in a picture.
constexpr const char* kPresetPngKeyword = "Vantorel Preset";
// The name of the line that records the moment.
constexpr const char* kPresetTimeName = "time";

// Reads preset text for the plugin with identifier `uniqueId`. `source` names the text in
// refusals, which read "reading preset: SOURCE:LINE: reason". Spaces around '=' and at the ends
// of lines are ignored. Throws ToolError.
Preset ParsePreset(const std::string& text, const std::string& source, const std::string& uniqueId,
                   const std::vector<ParameterInfo>& parameters);

// Reads a preset from an open stream: preset text, or a PNG picture carrying it in its text
// chunk. `source` names the stream in refusals. Throws ToolError.
Preset ReadPreset(FILE* stream, const std::string& source, const std::string& uniqueId,
                  const std::vector<ParameterInfo>& parameters);

}  // namespace vtool

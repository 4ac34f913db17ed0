// A look kept in a file: the plugin's identifier as a section line, then one NAME=VALUE line per
// parameter (read exactly as --set reads them), '#' comments, and an optional moment "time=S".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ParameterAssignment.h"
#include "PluginLibrary.h"
#include "PresetReader.h"

namespace vtool {

// Reads a preset file, or a PNG picture carrying one in its text chunk. Throws ToolError.
Preset LoadPreset(const std::string& path, const PluginLibrary& plugin);

// The preset text for every parameter's value, with the moment when given.
std::string FormatPreset(const PluginIdentity& identity,
                         const std::vector<ParameterInfo>& parameters,
                         const std::vector<ParameterValue>& values,
                         std::optional<double> time = std::nullopt);

// The shortest decimal that reads back as the same float, e.g. "0.33" and not "0.330000013".
std::string FormatNumber(float value);

// Every value as --set arguments, quoted for a POSIX shell.
std::string FormatSetArguments(const std::vector<ParameterInfo>& parameters,
                               const std::vector<ParameterValue>& values);

// Each parameter's default overridden by the assignments, in order (later ones win).
std::vector<ParameterValue> ApplyAssignments(const PluginLibrary& plugin,
                                             const std::vector<ParameterAssignment>& assignments);

}  // namespace vtool

#include "Preset.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ToolError.h"

namespace vtool {
namespace {

// The moment to the nanosecond, the finest time the tools take, as its exact decimal without
// trailing zeros: the shortest text that reads back to that nanosecond, where the shortest
// double would carry a clock's noise ("0.5717418120000001").
std::string FormatSeconds(double seconds) {
  constexpr long long kNsPerSecond = 1000000000;
  const long long ns = std::llround(std::fabs(seconds) * static_cast<double>(kNsPerSecond));
  char text[48];
  snprintf(text, sizeof text, "%s%lld.%09lld", seconds < 0.0 && ns != 0 ? "-" : "",
           ns / kNsPerSecond, ns % kNsPerSecond);
  std::string decimal = text;
  decimal.erase(decimal.find_last_not_of('0') + 1);
  if (decimal.back() == '.') decimal.pop_back();
  return decimal;
}

// Single quotes keep everything literal in a POSIX shell; a quote inside becomes '\''.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ValueText(const ParameterInfo& parameter, const ParameterValue& value) {
  return parameter.IsText() ? value.text : FormatNumber(value.number);
}

}  // namespace

std::string FormatNumber(float value) {
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

Preset LoadPreset(const std::string& path, const PluginLibrary& plugin) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "rb"), fclose);
  if (file == nullptr) throw ToolError("reading preset", path + ": " + strerror(errno));
  return ReadPreset(file.get(), path, plugin.identity().uniqueId, plugin.parameters());
}

std::string FormatPreset(const PluginIdentity& identity,
                         const std::vector<ParameterInfo>& parameters,
                         const std::vector<ParameterValue>& values, std::optional<double> time) {
  std::string text = "# " + identity.name + " look; load with --preset FILE\n";
  text += "[" + identity.uniqueId + "]\n";
  for (const ParameterInfo& parameter : parameters) {
    if (parameter.index >= values.size()) continue;
    std::string value = ValueText(parameter, values[parameter.index]);
    // A line break would end the line early: a text keeps only its first line.
    value = value.substr(0, value.find_first_of("\r\n"));
    text += parameter.name + "=" + value + "\n";
  }
  if (time) text += std::string(kPresetTimeName) + "=" + FormatSeconds(*time) + "\n";
  return text;
}

std::string FormatSetArguments(const std::vector<ParameterInfo>& parameters,
                               const std::vector<ParameterValue>& values) {
  std::string arguments;
  for (const ParameterInfo& parameter : parameters) {
    if (parameter.index >= values.size()) continue;
    if (!arguments.empty()) arguments += ' ';
    arguments += "--set " +
                 ShellQuoted(parameter.name + "=" + ValueText(parameter, values[parameter.index]));
  }
  return arguments;
}

std::vector<ParameterValue> ApplyAssignments(const PluginLibrary& plugin,
                                             const std::vector<ParameterAssignment>& assignments) {
  std::vector<ParameterValue> values;
  for (uint32_t i = 0; i < plugin.parameters().size(); ++i)
    values.push_back(plugin.DefaultValue(i));
  for (const ParameterAssignment& assignment : assignments) {
    if (assignment.index < values.size()) values[assignment.index] = assignment.value;
  }
  return values;
}

}  // namespace vtool

#include "Preset.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "PngFile.h"
#include "ToolError.h"

namespace vtool {
namespace {

constexpr const char* kTimeName = "time";
// Far more than any plugin's values take; stops an endless source such as /dev/zero.
constexpr size_t kMaxPresetBytes = size_t{1} << 20;

[[noreturn]] void Refuse(const std::string& source, size_t line, const std::string& reason) {
  throw ToolError("reading preset", source + ":" + std::to_string(line) + ": " + reason);
}

bool IsBlank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

bool IsComment(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line[first] == '#';
}

std::string FormatSeconds(double seconds) {
  char text[32];
  for (int digits = 1; digits <= 17; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, seconds);
    if (std::strtod(text, nullptr) == seconds) break;
  }
  return text;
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

Preset ParsePreset(const std::string& text, const std::string& source, const std::string& uniqueId,
                   const std::vector<ParameterInfo>& parameters) {
  Preset preset;
  std::vector<size_t> setOnLine(parameters.size(), 0);
  size_t timeLine = 0;
  size_t sectionLine = 0;
  size_t number = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (IsBlank(line) || IsComment(line)) continue;
    if (line.front() == '[') {
      if (line.back() != ']') Refuse(source, number, "section line \"" + line + "\" lacks its ]");
      const std::string id = line.substr(1, line.size() - 2);
      if (sectionLine != 0) {
        Refuse(source, number,
               "a second section line (the first is on line " + std::to_string(sectionLine) +
                   "); a preset holds one plugin's look");
      }
      if (id != uniqueId) {
        Refuse(source, number,
               "a preset for plugin \"" + id + "\", not for this one (\"" + uniqueId + "\")");
      }
      sectionLine = number;
      continue;
    }
    if (sectionLine == 0) {
      Refuse(source, number,
             "a value before the section line; the preset must start with [" + uniqueId + "]");
    }
    const size_t equals = line.rfind('=');
    if (equals != std::string::npos && line.compare(0, equals, kTimeName) == 0) {
      if (timeLine != 0) {
        Refuse(source, number, "time given again (first on line " + std::to_string(timeLine) + ")");
      }
      const std::string seconds = line.substr(equals + 1);
      float ignored = 0.0f;
      char* end = nullptr;
      const double parsed = std::strtod(seconds.c_str(), &end);
      if (!ParseNumber(seconds, &ignored) || end != seconds.c_str() + seconds.size() ||
          parsed < 0.0) {
        Refuse(source, number, "time \"" + seconds + "\" is not a number of seconds from 0 on");
      }
      preset.time = parsed;
      timeLine = number;
      continue;
    }
    ParameterAssignment assignment;
    std::string reason;
    if (!ResolveAssignment(line, parameters, &assignment, &reason)) {
      Refuse(source, number, reason);
    }
    size_t& first = setOnLine[assignment.index];
    if (first != 0) {
      Refuse(source, number,
             "\"" + parameters[assignment.index].name + "\" set again (first on line " +
                 std::to_string(first) + ")");
    }
    first = number;
    preset.assignments.push_back(assignment);
  }
  if (sectionLine == 0) {
    Refuse(source, std::max<size_t>(number, 1),
           "no section line [" + uniqueId + "]; is this a preset?");
  }
  return preset;
}

Preset LoadPreset(const std::string& path, const PluginLibrary& plugin) {
  std::string text;
  {
    std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "rb"), fclose);
    if (file == nullptr) throw ToolError("reading preset", path + ": " + strerror(errno));
    char buffer[4096];
    size_t got = 0;
    // A picture is recognised by its start and read by libpng; a text preset is small.
    while ((got = fread(buffer, 1, sizeof buffer, file.get())) > 0 && !LooksLikePng(text)) {
      text.append(buffer, got);
      if (text.size() > kMaxPresetBytes && !LooksLikePng(text)) {
        throw ToolError("reading preset", path + ": larger than a preset could be (over " +
                                              std::to_string(kMaxPresetBytes >> 10) + " KiB)");
      }
    }
    if (ferror(file.get())) throw ToolError("reading preset", path + ": " + strerror(errno));
  }
  if (LooksLikePng(text)) {
    if (!ReadPngText(path, kPresetPngKeyword, &text)) {
      throw ToolError("reading preset", path +
                                            ": the picture carries no preset (only pictures "
                                            "saved by vantorel-view or vantorel-render do)");
    }
  }
  return ParsePreset(text, path, plugin.identity().uniqueId, plugin.parameters());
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
  if (time) text += std::string(kTimeName) + "=" + FormatSeconds(*time) + "\n";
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

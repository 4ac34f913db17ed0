/*
 * Turns preset text, or a PNG picture carrying it, into a Preset for one plugin. ReadPreset
 * gathers the stream's bytes until they end or look like a PNG. A picture is rewound and handed to
 * ReadPngText, which swaps the PNG bytes for the text in its preset chunk. ParsePreset then walks
 * the text line by line: it needs one section line naming this plugin before any value, and it
 * refuses a second time line or a parameter set twice. Every refusal comes from Refuse, so each
 * message names the source and the 1-based line.
 */
#include "PresetReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "PngFile.h"
#include "ToolError.h"

namespace vtool {
namespace {

// Far more than any plugin's values take; stops an endless source such as /dev/zero.
constexpr size_t kMaxPresetBytes = size_t{1} << 20;

// Line numbers start at 1, so callers pass at least 1; the message reads "reading preset:
// SOURCE:LINE: reason".
[[noreturn]] void Refuse(const std::string& source, size_t line, const std::string& reason) {
  throw ToolError("reading preset", source + ":" + std::to_string(line) + ": " + reason);
}

}  // namespace

Preset ParsePreset(const std::string& text, const std::string& source, const std::string& uniqueId,
                   const std::vector<ParameterInfo>& parameters) {
  Preset preset;
  // setOnLine[i], timeLine and sectionLine hold the line where that thing first appeared, and 0
  // means not yet; this works because line numbers start at 1.
  std::vector<size_t> setOnLine(parameters.size(), 0);
  size_t timeLine = 0;
  size_t sectionLine = 0;
  size_t number = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    ++number;
    // getline splits on '\n' only, so a CRLF file would leave '\r' at the end of each line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = TrimSpaces(line);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // A lone "[" has '[' as its last character and is refused here, so the substr below always
      // gets at least two characters; "[]" gives an empty id.
      if (line.back() != ']') Refuse(source, number, "section line \"" + line + "\" lacks its ]");
      const std::string id = line.substr(1, line.size() - 2);
      // This is checked before the id, so a repeated section line is refused even when it names
      // the same plugin.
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
    // The text before the last '=' is the name, so "time = 2.5" gives the name "time" and the
    // value "2.5".
    const size_t equals = line.rfind('=');
    if (equals != std::string::npos && TrimSpaces(line.substr(0, equals)) == kPresetTimeName) {
      if (timeLine != 0) {
        Refuse(source, number, "time given again (first on line " + std::to_string(timeLine) + ")");
      }
      const std::string seconds = TrimSpaces(line.substr(equals + 1));
      float ignored = 0.0f;
      char* end = nullptr;
      const double parsed = std::strtod(seconds.c_str(), &end);
      // strtod must use up the whole text, so "1.5s" stops at 's' and is refused, and "-1" is
      // refused as negative; ParseNumber is used only as a check, and the double keeps the full
      // precision.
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
    // A second line for the same parameter is refused even when it repeats the same value.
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

Preset ReadPreset(FILE* stream, const std::string& source, const std::string& uniqueId,
                  const std::vector<ParameterInfo>& parameters) {
  std::string text;
  char buffer[4096];
  size_t got = 0;
  // A picture is recognised by its start and read by libpng; a text preset is small.
  while (!LooksLikePng(text) && (got = fread(buffer, 1, sizeof buffer, stream)) > 0) {
    text.append(buffer, got);
    // The size is checked after each 4096-byte read, so text may go a little past 1 MiB before it
    // is refused; a PNG stops the loop at once, so the limit never applies to pictures.
    if (text.size() > kMaxPresetBytes && !LooksLikePng(text)) {
      throw ToolError("reading preset", source + ": larger than a preset could be (over " +
                                            std::to_string(kMaxPresetBytes >> 10) + " KiB)");
    }
  }
  // After the loop, ferror tells a read failure apart from a plain end of input.
  if (ferror(stream)) throw ToolError("reading preset", source + ": " + strerror(errno));
  if (LooksLikePng(text)) {
    // The loop has already used up the start of the stream, and ReadPngText expects the stream at
    // the picture's first byte.
    rewind(stream);
    if (!ReadPngText(stream, source, kPresetPngKeyword, &text)) {
      throw ToolError("reading preset", source +
                                            ": the picture carries no preset (only pictures "
                                            "saved by vantorel-view or vantorel-render do)");
    }
  }
  return ParsePreset(text, source, uniqueId, parameters);
}

}  // namespace vtool

#include "Hints.h"

#include <algorithm>
#include <regex>

namespace {

struct MissingName {
  const char* name;
  const char* advice;
};

// Uniforms other mainImage hosts give that this plugin does not: declared or not, they never
// move here.
const MissingName kMissingNames[] = {
    {"iTime",
     "the plugin gives the time in seconds as iGlobalTime, not iTime: write iGlobalTime, or "
     "put '#define iTime iGlobalTime' before its first use (and declare no uniform iTime)"},
    {"iTimeDelta", "the plugin gives no iTimeDelta: work from iGlobalTime, the time in seconds"},
    {"iFrame",
     "the plugin gives no iFrame: work from iGlobalTime instead, e.g. int(iGlobalTime * 60.0)"},
};

int LineAt(const std::string& text, size_t offset) {
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

}  // namespace

std::string WithoutComments(const std::string& source) {
  std::string text = source;
  size_t at = 0;
  while (at + 1 < text.size()) {
    if (text[at] == '/' && text[at + 1] == '/') {
      while (at < text.size() && text[at] != '\n') text[at++] = ' ';
    } else if (text[at] == '/' && text[at + 1] == '*') {
      text[at] = text[at + 1] = ' ';
      at += 2;
      while (at < text.size() &&
             !(text[at] == '*' && at + 1 < text.size() && text[at + 1] == '/')) {
        if (text[at] != '\n') text[at] = ' ';
        ++at;
      }
      if (at < text.size()) text[at] = ' ';
      if (at + 1 < text.size()) text[at + 1] = ' ';
      at += 2;
    } else {
      ++at;
    }
  }
  return text;
}

std::vector<Hint> CompletionHints(const std::string& source) {
  std::vector<Hint> hints;
  const std::string code = WithoutComments(source);
  static const std::regex kVersion(R"((^|\n)[ \t]*#[ \t]*version\b)");
  std::smatch version;
  if (std::regex_search(code, version, kVersion)) {
    const size_t at = static_cast<size_t>(version.position(0)) + version[1].length();
    hints.push_back(
        {LineAt(code, at),
         "a program without 'uniform float time;' gets the plugin's declarations before its "
         "first line, so it cannot have #version: remove the line (the program is then GLSL "
         "1.10), or write a complete program of the plugin's own convention"});
  }
  for (const MissingName& missing : kMissingNames) {
    const std::regex word(std::string(R"(\b)") + missing.name + R"(\b)");
    std::smatch use;
    if (std::regex_search(code, use, word)) {
      hints.push_back({LineAt(code, static_cast<size_t>(use.position(0))), missing.advice});
    }
  }
  return hints;
}

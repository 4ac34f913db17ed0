#include "Hints.h"

#include <algorithm>
#include <regex>

namespace {

struct TextHint {
  const char* pattern;      // searched for in the text without its comments
  const char* exactMarker;  // the hint is left out when the text has this; may be null
  bool onlyWhenRejected;
  const char* advice;
};

const TextHint kHints[] = {
    {R"((^|\n)[ \t]*#[ \t]*version\b)", nullptr, true,
     "a program without 'uniform float time;' gets the plugin's declarations before its "
     "first line, so it cannot have #version: remove the line (the program is then GLSL "
     "1.10), or write a complete program of the plugin's own convention"},
    // Uniforms other mainImage hosts give that this plugin does not: declared, they never move.
    {R"(\biTime\b)", nullptr, false,
     "the plugin gives the time in seconds as iGlobalTime, not iTime: write iGlobalTime, or "
     "put '#define iTime iGlobalTime' before its first use (and declare no uniform iTime)"},
    {R"(\biTimeDelta\b)", nullptr, false,
     "the plugin gives no iTimeDelta: work from iGlobalTime, the time in seconds"},
    {R"(\biFrame\b)", nullptr, false,
     "the plugin gives no iFrame: work from iGlobalTime instead, e.g. int(iGlobalTime * 60.0)"},
    {R"(\btexture[ \t]*\()", nullptr, true,
     "the program is GLSL 1.10, which samples with texture2D(iChannel0, uv), not texture()"},
    // The markers are matched byte for byte.
    {R"(\bvoid\s+mainImage\b)", "void mainImage", true,
     "the plugin adds the main that calls mainImage only when the text has 'void mainImage' "
     "written exactly so, with one blank"},
    {R"(\buniform\s+float\s+time\s*;)", "uniform float time;", true,
     "the plugin takes a program of its own convention as complete only when it has "
     "'uniform float time;' written exactly so; this one gets the mainImage declarations "
     "before it"},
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
  for (const TextHint& hint : kHints) {
    if (hint.exactMarker != nullptr && source.find(hint.exactMarker) != std::string::npos) {
      continue;
    }
    std::smatch found;
    if (!std::regex_search(code, found, std::regex(hint.pattern))) continue;
    // A match that starts at a newline names the line after it.
    size_t at = static_cast<size_t>(found.position(0));
    while (at < code.size() && code[at] == '\n') ++at;
    hints.push_back({LineAt(code, at), hint.advice, hint.onlyWhenRejected});
  }
  return hints;
}

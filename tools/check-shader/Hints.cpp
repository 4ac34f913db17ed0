#include "Hints.h"

#include <algorithm>
#include <regex>
#include <string>

#include "core/GlslText.h"
#include "core/SourceCompletion.h"

namespace {

struct TextHint {
  const char* pattern;      // searched for in the text without its comments
  const char* exactMarker;  // the hint is left out when the text has this; may be null
  bool onlyWhenRejected;
  const char* advice;
};

const TextHint kHints[] = {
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

// A #version the completion cannot keep first, or one too old for what the text samples with.
void VersionHints(const std::string& code, std::vector<Hint>& hints) {
  const VersionDirective leading = LeadingVersion(code);
  if (leading.line == 0) {
    std::smatch found;
    if (std::regex_search(code, found, std::regex(R"((^|\n)[ \t]*#[ \t]*version\b)"))) {
      size_t at = static_cast<size_t>(found.position(0));
      while (at < code.size() && code[at] == '\n') ++at;
      hints.push_back({LineAt(code, at),
                       "#version must come first, with only comments and blank lines before it: "
                       "move it to the top, or remove it and the plugin picks the version",
                       true});
    }
    return;
  }
  if (leading.es) {
    hints.push_back({leading.line,
                     "the plugin completes desktop GLSL, which the OpenGL ES versions are not: "
                     "remove the line and the plugin picks the version",
                     true});
    return;
  }
  if (leading.number < 130 && NeededGlslVersion(code) >= 130) {
    hints.push_back({leading.line,
                     "the file asks for GLSL " + std::to_string(leading.number) +
                         ", which lacks what the text uses from GLSL 1.30: write "
                         "'#version 130', or remove the line and the plugin picks the version",
                     true});
  }
}

}  // namespace

std::vector<Hint> CompletionHints(const std::string& source) {
  std::vector<Hint> hints;
  const std::string code = WithoutComments(source);
  VersionHints(code, hints);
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

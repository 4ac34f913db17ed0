/*
 * Finds names in GLSL text as whole words and reads its leading #version line. AnyWord walks every
 * occurrence of a name, drops those joined to neighbouring word characters, and hands the rest to
 * a predicate. HasWord, HasCall and DeclaresOrDefines differ only in that predicate.
 * WithoutComments blanks comments while keeping newlines, so positions and line counts found
 * afterward still match the source.
 */
#include "core/GlslText.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Calls found(start, end) at each whole-word occurrence until it answers true.
template <typename Found>
bool AnyWord(const std::string& code, const std::string& name, Found found) {
  if (name.empty()) return false;
  // The search resumes at at+1, so an occurrence that overlaps a rejected one is still tried.
  for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
    const size_t end = at + name.size();
    // "xname" and "name2" are not the word name.
    if (at > 0 && IsWordChar(code[at - 1])) continue;
    if (end < code.size() && IsWordChar(code[end])) continue;
    if (found(at, end)) return true;
  }
  return false;
}

std::string WithoutBlanks(const std::string& text) {
  std::string kept;
  for (char c : text) {
    if (!IsBlank(c)) kept += c;
  }
  return kept;
}

}  // namespace

std::string WithoutComments(const std::string& source) {
  std::string text = source;
  size_t at = 0;
  // A final lone character cannot start a comment, so the loop stops one short.
  while (at + 1 < text.size()) {
    if (text[at] == '/' && text[at + 1] == '/') {
      while (at < text.size() && text[at] != '\n') text[at++] = ' ';
    } else if (text[at] == '/' && text[at + 1] == '*') {
      text[at] = text[at + 1] = ' ';
      at += 2;
      // An unterminated block comment is blanked to the end of the text; at then passes size and
      // the outer loop ends.
      while (at < text.size() &&
             !(text[at] == '*' && at + 1 < text.size() && text[at + 1] == '/')) {
        // Newlines survive so line numbers stay true.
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

bool HasWord(const std::string& code, const std::string& name) {
  return AnyWord(code, name, [](size_t, size_t) { return true; });
}

bool HasCall(const std::string& code, const std::string& name) {
  return AnyWord(code, name, [&](size_t, size_t end) {
    while (end < code.size() && IsBlank(code[end])) ++end;
    return end < code.size() && code[end] == '(';
  });
}

bool DeclaresOrDefines(const std::string& code, const std::string& name) {
  return AnyWord(code, name, [&](size_t at, size_t) {
    const size_t newline = code.rfind('\n', at);
    const size_t lineStart = newline == std::string::npos ? 0 : newline + 1;
    // Blanks are removed, so "#  define" still compares equal to "#define".
    const std::string before = WithoutBlanks(code.substr(lineStart, at - lineStart));
    // On a directive line only "#define name" defines it; "#define T name" uses it.
    if (!before.empty() && before[0] == '#') return before == "#define";
    // Outside every function body and bracket the word can only be declared: a uniform, a
    // constant or a variable of the text's own (GLSL has no global statements).
    int braces = 0;
    int brackets = 0;
    bool lineBlankSoFar = true;
    bool directive = false;
    // Counts braces and parentheses in everything before the word. "uniform float t;" ends at
    // zero; "void main(){float t;}" has braces at 1, and a parameter "(float t" has brackets at 1.
    for (size_t i = 0; i < at; ++i) {
      const char c = code[i];
      if (c == '\n') {
        lineBlankSoFar = true;
        directive = false;
        continue;
      }
      // A line is a directive only when '#' is its first non-blank character. Its parentheses, as
      // in "#define F(x)", are skipped.
      if (c == '#' && lineBlankSoFar) directive = true;
      if (!IsBlank(c)) lineBlankSoFar = false;
      if (directive) continue;
      braces += c == '{' ? 1 : c == '}' ? -1 : 0;
      brackets += c == '(' ? 1 : c == ')' ? -1 : 0;
    }
    return braces == 0 && brackets == 0;
  });
}

VersionDirective LeadingVersion(const std::string& code) {
  size_t at = 0;
  while (at < code.size() && IsBlank(code[at])) ++at;
  // Any non-blank character before '#' means the text does not lead with a directive.
  if (at >= code.size() || code[at] != '#') return {0, 0, false};
  ++at;
  while (at < code.size() && (code[at] == ' ' || code[at] == '\t')) ++at;
  constexpr char kVersion[] = "version";
  constexpr size_t kLength = sizeof(kVersion) - 1;
  if (code.compare(at, kLength, kVersion) != 0) return {0, 0, false};
  // "#versionx" is another word, not the directive.
  if (at + kLength < code.size() && IsWordChar(code[at + kLength])) return {0, 0, false};
  // "\n\n#version 330" has two newlines before it, so line = 3.
  const int line =
      1 + static_cast<int>(std::count(code.begin(), code.begin() + static_cast<long>(at), '\n'));
  at += kLength;
  while (at < code.size() && (code[at] == ' ' || code[at] == '\t')) ++at;
  int number = 0;
  // Reading stops once the number reaches 100000, so the int cannot overflow; no digits leaves it
  // at 0.
  while (at < code.size() && std::isdigit(static_cast<unsigned char>(code[at])) != 0 &&
         number < 100000) {
    number = number * 10 + (code[at++] - '0');
  }
  const size_t lineEnd = std::min(code.find('\n', at), code.size());
  // GLSL ES 1.00 names no profile.
  return {line, number, number == 100 || HasWord(code.substr(at, lineEnd - at), "es")};
}

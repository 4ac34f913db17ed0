#include "core/SourceCompletion.h"

#include <algorithm>

#include "core/GlslText.h"

namespace {

// A source with this declaration follows the plugin's own convention and is complete.
constexpr char kTimeMarker[] = "uniform float time;";
// A source with this defines mainImage and needs a main.
constexpr char kMainImageMarker[] = "void mainImage";

constexpr char kCompatibilityHeader[] =
    "uniform vec3 iResolution;\n"
    "uniform float iGlobalTime;\n"
    "uniform vec4 iMouse;\n"
    "uniform vec4 iDate;\n"
    "uniform float iChannelTime[4];\n"
    "uniform vec3 iChannelResolution[4];\n"
    "uniform sampler2D iChannel0;\n"
    "uniform sampler2D iChannel1;\n"
    "uniform sampler2D iChannel2;\n"
    "uniform sampler2D iChannel3;\n";
static_assert(sizeof(kCompatibilityHeader) - 1 == 277, "compatibility header length");

// Uniforms shader sites give beyond the header's; each declared only for a text that uses it
// and neither declares nor #defines it itself, so older texts are completed as before.
struct SiteUniform {
  const char* name;
  const char* declaration;
};
constexpr SiteUniform kSiteUniforms[] = {
    {"iTime", "uniform float iTime;\n"},
    {"iTimeDelta", "uniform float iTimeDelta;\n"},
    {"iFrame", "uniform int iFrame;\n"},
    {"iFrameRate", "uniform float iFrameRate;\n"},
    {"iSampleRate", "uniform float iSampleRate;\n"},
};

// Functions GLSL 1.10 lacks that shader-site programs call: sampling, rounding, hyperbolics.
constexpr const char* kVersion130Calls[] = {"texture",
                                            "textureLod",
                                            "texelFetch",
                                            "textureSize",
                                            "textureGrad",
                                            "textureOffset",
                                            "textureLodOffset",
                                            "texelFetchOffset",
                                            "textureProjLod",
                                            "round",
                                            "roundEven",
                                            "trunc",
                                            "sinh",
                                            "cosh",
                                            "tanh",
                                            "asinh",
                                            "acosh",
                                            "atanh",
                                            "isnan",
                                            "isinf"};
// Types and words GLSL 1.10 lacks: unsigned integers, precision statements, switch, the
// non-square matrices.
constexpr const char* kVersion130Words[] = {
    "uint",    "uvec2",  "uvec3",  "uvec4",      "precision", "highp",
    "mediump", "lowp",   "switch", "mat2x3",     "mat2x4",    "mat3x2",
    "mat3x4",  "mat4x2", "mat4x3", "isampler2D", "usampler2D"};

constexpr char kVersion130Line[] = "#version 130\n";

constexpr char kInputColourDeclaration[] = "uniform vec4 inputColour;\n";
static_assert(sizeof(kInputColourDeclaration) - 1 == 26, "inputColour declaration length");

constexpr char kMainWrapper[] =
    "void main(void) {\n"
    "    mainImage(gl_FragColor, gl_FragCoord.xy);\n"
    "}\n";
static_assert(sizeof(kMainWrapper) - 1 == 66, "main wrapper length");

int CountLines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Integer operators (%, shifts, bitwise and, or, xor, not) and array constructors
// ("float[3](...)"), outside directive lines: GLSL 1.10 has neither.
bool UsesIntegerOperatorsOrArrayConstructors(const std::string& code) {
  bool directive = false;
  bool lineBlankSoFar = true;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '\n') {
      directive = false;
      lineBlankSoFar = true;
      continue;
    }
    if (lineBlankSoFar && c == '#') directive = true;
    if (c != ' ' && c != '\t' && c != '\r') lineBlankSoFar = false;
    if (directive) continue;
    const char next = i + 1 < code.size() ? code[i + 1] : '\0';
    const char before = i > 0 ? code[i - 1] : '\0';
    if (c == '%' || c == '~') return true;
    if ((c == '<' || c == '>') && next == c) return true;
    // One '&', '|' or '^', not the logical "&&", "||" or "^^".
    if ((c == '&' || c == '|' || c == '^') && next != c && before != c) return true;
    if (c == ']') {
      size_t after = i + 1;
      while (after < code.size() && (code[after] == ' ' || code[after] == '\t')) ++after;
      if (after < code.size() && code[after] == '(') return true;
    }
  }
  return false;
}

int NeededVersionOfCode(const std::string& code) {
  for (const char* call : kVersion130Calls) {
    if (HasCall(code, call)) return 130;
  }
  for (const char* word : kVersion130Words) {
    if (HasWord(code, word)) return 130;
  }
  return UsesIntegerOperatorsOrArrayConstructors(code) ? 130 : 110;
}

// The offset just past the given line (1 = first) of text, its newline included.
size_t EndOfLine(const std::string& text, int line) {
  size_t at = 0;
  for (int i = 0; i < line; ++i) {
    const size_t newline = text.find('\n', at);
    if (newline == std::string::npos) return text.size();
    at = newline + 1;
  }
  return at;
}

}  // namespace

int NeededGlslVersion(const std::string& source) {
  return NeededVersionOfCode(WithoutComments(source));
}

CompletedSource CompleteFragmentSource(const std::string& source) {
  if (source.find(kTimeMarker) != std::string::npos) return {source, 0, 0, 0};

  const std::string code = WithoutComments(source);
  const VersionDirective version = LeadingVersion(code);

  // The author's #version stays first; without one, the lowest the text needs.
  std::string added;
  if (version.line == 0 && NeededVersionOfCode(code) > 110) added += kVersion130Line;
  added += kCompatibilityHeader;
  for (const SiteUniform& uniform : kSiteUniforms) {
    if (HasWord(code, uniform.name) && !DeclaresOrDefines(code, uniform.name)) {
      added += uniform.declaration;
    }
  }
  added += kInputColourDeclaration;

  const size_t keptEnd = EndOfLine(source, version.line);
  std::string kept = source.substr(0, keptEnd);
  if (!kept.empty() && kept.back() != '\n') kept += '\n';

  CompletedSource completed{kept + added + source.substr(keptEnd), CountLines(added), 0,
                            version.line};
  if (source.find(kMainImageMarker) != std::string::npos) {
    completed.mainFirstLine = CountLines(completed.text) + 1;
    completed.text += kMainWrapper;
  }
  return completed;
}

// The places the completion reports must be where its text really puts the source and the main:
// the shader check names the user's lines through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/SourceCompletion.h"

namespace {

// getline drops each newline and yields no empty last line after a final newline, so "a\nb\n" and
// "a\nb" both give two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How often part occurs in text.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // Each search restarts one past the last hit, so overlapping hits count: "aaa" holds "aa" twice.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The 1-based line of text, or "" past the end.
std::string Line(const std::string& text, int number) {
  const std::vector<std::string> lines = Lines(text);
  // Out of range gives "", so a wrong line number fails as a mismatch instead of an out-of-range
  // access.
  return number >= 1 && number <= static_cast<int>(lines.size()) ? lines[number - 1] : "";
}

TEST(SourceCompletionTest, ReportedLinesAreWhereTheSourceAndTheMainAre) {
  struct Case {
    const char* what;
    std::string source;
    bool completed;
    bool main;
  };
  const Case kCases[] = {
      {"mainImage, final newline",
       "// A\nvoid mainImage(out vec4 c, in vec2 p) {\n  c = vec4(1.0);\n}\n", true, true},
      {"mainImage, no final newline",
       "// A\nvoid mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }", true, true},
      {"mainImage on one line", "void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }\n", true,
       true},
      {"neither marker", "// B\nvoid main() {\n  gl_FragColor = vec4(1.0);\n}\n", true, false},
      {"own convention", "uniform float time;\nvoid main() { gl_FragColor = vec4(time); }\n", false,
       false},
      {"shader-site program: #version 130 added first",
       "// C\nvoid mainImage(out vec4 c, in vec2 p) {\n  c = texture(iChannel0, p) * iTime;\n}\n",
       true, true},
      {"the author's #version after a comment",
       "// D\n#version 130\nvoid mainImage(out vec4 c, in vec2 p) {\n  c = vec4(iFrame);\n}\n",
       true, true},
      {"the author's #version as the last line, without a newline", "#version 120", true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CompletedSource completed = CompleteFragmentSource(c.source);
    // The number of source lines comes from Lines, so a source without a final newline still
    // counts its last line.
    const std::vector<std::string> sourceLines = Lines(c.source);
    if (!c.completed) {
      EXPECT_EQ(completed.text, c.source);
      EXPECT_EQ(completed.linesBefore, 0);
      EXPECT_EQ(completed.mainFirstLine, 0);
      continue;
    }
    // The lines through the author's #version stay where they are; every later line of the
    // source sits linesBefore lines further down.
    for (size_t i = 0; i < sourceLines.size(); ++i) {
      const int line = static_cast<int>(i) + 1;
      // Lines up to linesKeptFirst stay in place; every later line moves down by linesBefore.
      const int at = line <= completed.linesKeptFirst ? line : completed.linesBefore + line;
      // rfind at 0 is a prefix test. The completed line need only start with the source line,
      // because a wrapper may follow on a last line that has no newline.
      EXPECT_EQ(Line(completed.text, at).rfind(sourceLines[i], 0), 0u)
          << "source line " << i + 1 << " is not at line " << at << " of the completed text";
    }
    // inputColour is the last added line, so it sits just above the first moved source line.
    EXPECT_EQ(Line(completed.text, completed.linesKeptFirst + completed.linesBefore),
              "uniform vec4 inputColour;");
    if (!c.main) {
      EXPECT_EQ(completed.mainFirstLine, 0);
      continue;
    }
    const std::string mainLine = Line(completed.text, completed.mainFirstLine);
    // A find rather than a whole-line compare, because without a final newline the wrapper's first
    // line shares its line with the source's last one.
    EXPECT_NE(mainLine.find("void main(void) {"), std::string::npos)
        << "line " << completed.mainFirstLine << " is \"" << mainLine << "\"";
    EXPECT_EQ(Line(completed.text, completed.mainFirstLine + 2), "}");
    // The wrapper's closing brace must be the very last line, so nothing follows the added main.
    EXPECT_EQ(completed.mainFirstLine + 2, static_cast<int>(Lines(completed.text).size()));
  }
}

constexpr char kHeader[] =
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
constexpr char kInputColour[] = "uniform vec4 inputColour;\n";
constexpr char kMain[] = "void main(void) {\n    mainImage(gl_FragColor, gl_FragCoord.xy);\n}\n";

// Texts without site names or 1.30 features get exactly kHeader, kInputColour, the source and, for
// mainImage, kMain. They get no #version and no extra declarations, even with newer names only in
// comments or an iTime the text #defines itself.
TEST(SourceCompletionTest, TodaysProgramsAreCompletedByteForByteAsBefore) {
  struct Case {
    const char* what;
    std::string source;
    bool main;
  };
  const Case kCases[] = {
      {"mainImage with iGlobalTime and texture2D",
       "void mainImage(out vec4 c, in vec2 p) {\n"
       "  c = texture2D(iChannel0, p / iResolution.xy) * sin(iGlobalTime);\n}\n",
       true},
      {"a main of its own", "void main() {\n  gl_FragColor = vec4(iGlobalTime);\n}\n", false},
      {"iTime made from iGlobalTime, as the check used to advise",
       "#define iTime iGlobalTime\nvoid mainImage(out vec4 c, in vec2 p) { c = vec4(iTime); }\n",
       true},
      {"newer names only in comments",
       "// texture(iChannel0, uv) * iTime\n"
       "void mainImage(out vec4 c, in vec2 p) { c = vec4(iGlobalTime); } /* iFrame */\n",
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string expected =
        std::string(kHeader) + kInputColour + c.source + (c.main ? kMain : "");
    EXPECT_EQ(CompleteFragmentSource(c.source).text, expected);
  }
}

TEST(SourceCompletionTest, TheVersionIsTheLowestTheTextNeedsUnlessTheAuthorWroteOne) {
  // Rows of 12 characters fit the longest name, iSampleRate (11 letters), plus its terminator.
  constexpr char kSiteNames[][12] = {"iTime", "iTimeDelta", "iFrame", "iFrameRate", "iSampleRate"};
  struct Case {
    const char* what;
    std::string source;
    const char* firstLine;  // of the completed text
    int needed;             // the version the text needs
    // How many leading source lines stay ahead of the added text: those through the author's
    // #version, if one comes before any code.
    int linesKeptFirst;
    std::vector<std::string> declared;  // of the site names, the declarations added
  };
  // NeededGlslVersion gives 130 for the listed features and 110 otherwise. "&&", "||", "^^" and
  // the operators of a directive do not raise it, nor does a name merely ending in texture. The
  // author's own #version line is kept even when it is lower than needed. A #version after code is
  // treated as ordinary text, so the declarations still come first.
  const Case kCases[] = {
      {"texture2D: 1.10",
       "void main() { gl_FragColor = texture2D(iChannel0, vec2(0.5)); }\n",
       "uniform vec3 iResolution;",
       110,
       0,
       {}},
      {"texture(): 1.30",
       "void main() { gl_FragColor = texture(iChannel0, vec2(0.5)); }\n",
       "#version 130",
       130,
       0,
       {}},
      {"texture with a blank before the bracket",
       "void main() { gl_FragColor = texture (iChannel0, vec2(0.5)); }\n",
       "#version 130",
       130,
       0,
       {}},
      {"textureLod()",
       "void main() { gl_FragColor = textureLod(iChannel1, vec2(0.5), 0.0); }\n",
       "#version 130",
       130,
       0,
       {}},
      {"texelFetch()",
       "void main() { gl_FragColor = texelFetch(iChannel0, ivec2(0), 0); }\n",
       "#version 130",
       130,
       0,
       {}},
      {"a function of the text's own whose name ends in texture",
       "vec4 mytexture(vec2 p) { return vec4(p, 0.0, 1.0); }\n"
       "void main() { gl_FragColor = mytexture(vec2(0.5)); }\n",
       "uniform vec3 iResolution;",
       110,
       0,
       {}},
      {"iTime, iFrame and iTimeDelta need no newer GLSL",
       "void mainImage(out vec4 c, in vec2 p) {\n"
       "  c = vec4(iTime, float(iFrame), iTimeDelta, 1.0);\n}\n",
       "uniform vec3 iResolution;",
       110,
       0,
       {"uniform float iTime;\n", "uniform float iTimeDelta;\n", "uniform int iFrame;\n"}},
      {"a typical shader-site program",
       "void mainImage(out vec4 c, in vec2 p) {\n"
       "  c = texture(iChannel0, p / iResolution.xy) * iFrameRate / iSampleRate;\n}\n",
       "#version 130",
       130,
       0,
       {"uniform float iFrameRate;\n", "uniform float iSampleRate;\n"}},
      {"iFrame % 4: the integer operators are GLSL 1.30's",
       "void mainImage(out vec4 c, in vec2 p) { c = vec4(float(iFrame % 4)); }\n",
       "#version 130",
       130,
       0,
       {"uniform int iFrame;\n"}},
      {"shifts, bitwise operators and round(): 1.30",
       "void main() { int b = (1 << 2) & 7; gl_FragColor = vec4(round(float(b ^ 1))); }\n",
       "#version 130",
       130,
       0,
       {}},
      {"a precision statement and tanh()",
       "precision highp float;\nvoid main() { gl_FragColor = vec4(tanh(1.0)); }\n",
       "#version 130",
       130,
       0,
       {}},
      {"an array constructor",
       "void main() { float k[2] = float[2](0.5, 1.0); gl_FragColor = vec4(k[1]); }\n",
       "#version 130",
       130,
       0,
       {}},
      {"logical && || ^^ and a directive's operators stay 1.10",
       "#if 1 % 2 == 1 && 2 >> 1 == 1\n#define ON 1\n#endif\n"
       "void main() { bool a = true && false || (true ^^ false); gl_FragColor = vec4(a); }\n",
       "uniform vec3 iResolution;",
       110,
       0,
       {}},
      {"iTime the text declares itself",
       "uniform float iTime;\nvoid main() { gl_FragColor = vec4(iTime, iFrame, 0.0, 1.0); }\n",
       "uniform vec3 iResolution;",
       110,
       0,
       {"uniform int iFrame;\n"}},
      {"iFrame a constant of the text's own, iTime a parameter of its function",
       "const int iFrame = 3;\nfloat f(float iTime) { return iTime; }\n"
       "void main() { gl_FragColor = vec4(f(1.0) * float(iFrame)); }\n",
       "uniform vec3 iResolution;",
       110,
       0,
       {"uniform float iTime;\n"}},
      {"iTimeDelta used in a #define: declared",
       "#define STEP iTimeDelta\nvoid main() { gl_FragColor = vec4(STEP); }\n",
       "uniform vec3 iResolution;",
       110,
       0,
       {"uniform float iTimeDelta;\n"}},
      {"the author's #version 330 stays first",
       "#version 330 compatibility\nvoid main() { gl_FragColor = texture(iChannel0, vec2(0)); }\n",
       "#version 330 compatibility",
       130,
       1,
       {}},
      {"the author's #version 120 is theirs, though texture() needs 1.30",
       "#version 120\nvoid main() { gl_FragColor = texture(iChannel0, vec2(0)); }\n",
       "#version 120",
       130,
       1,
       {}},
      {"comments and blank lines before the author's #version",
       "// E\n\n/* F */ #version 130\nvoid main() { gl_FragColor = vec4(iTime); }\n",
       "// E",
       110,
       3,
       {"uniform float iTime;\n"}},
      {"a #version after code is no version line: declarations first, as always",
       "float x;\n#version 130\nvoid main() { gl_FragColor = vec4(x); }\n",
       "uniform vec3 iResolution;",
       110,
       0,
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CompletedSource completed = CompleteFragmentSource(c.source);
    EXPECT_EQ(Line(completed.text, 1), c.firstLine);
    EXPECT_EQ(completed.linesKeptFirst, c.linesKeptFirst);
    // The completion adds a #version only where it puts it first, never a second one.
    const bool added = c.linesKeptFirst == 0 && Line(completed.text, 1) == "#version 130";
    // The #version count grows by one only when the completion put "#version 130" first, so an
    // author's version is never doubled.
    EXPECT_EQ(Count(completed.text, "#version"), Count(c.source, "#version") + (added ? 1 : 0));
    EXPECT_EQ(NeededGlslVersion(c.source), c.needed);
    for (const char* name : kSiteNames) {
      // iFrame is declared int; the other site names are declared float.
      const std::string declaration = std::string("uniform ") +
                                      (std::string(name) == "iFrame" ? "int " : "float ") + name +
                                      ";\n";
      const bool wanted =
          std::find(c.declared.begin(), c.declared.end(), declaration) != c.declared.end();
      const int count = Count(completed.text, declaration);
      // A site name gets exactly one added declaration when listed in declared, and none when the
      // text already declares it or uses it only as its own constant or parameter.
      EXPECT_EQ(count, Count(c.source, declaration) + (wanted ? 1 : 0))
          << name << " declared " << count << " times";
    }
  }
}

}  // namespace

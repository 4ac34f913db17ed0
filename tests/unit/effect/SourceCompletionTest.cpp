// The places the completion reports must be where its text really puts the source and the main:
// the shader check names the user's lines through them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/SourceCompletion.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The 1-based line of text, or "" past the end.
std::string Line(const std::string& text, int number) {
  const std::vector<std::string> lines = Lines(text);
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
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CompletedSource completed = CompleteFragmentSource(c.source);
    const std::vector<std::string> sourceLines = Lines(c.source);
    if (!c.completed) {
      EXPECT_EQ(completed.text, c.source);
      EXPECT_EQ(completed.linesBefore, 0);
      EXPECT_EQ(completed.mainFirstLine, 0);
      continue;
    }
    // Every line of the source sits linesBefore lines further down.
    for (size_t i = 0; i < sourceLines.size(); ++i) {
      const int at = completed.linesBefore + static_cast<int>(i) + 1;
      EXPECT_EQ(Line(completed.text, at).rfind(sourceLines[i], 0), 0u)
          << "source line " << i + 1 << " is not at line " << at << " of the completed text";
    }
    EXPECT_EQ(Line(completed.text, completed.linesBefore), "uniform vec4 inputColour;");
    if (!c.main) {
      EXPECT_EQ(completed.mainFirstLine, 0);
      continue;
    }
    const std::string mainLine = Line(completed.text, completed.mainFirstLine);
    EXPECT_NE(mainLine.find("void main(void) {"), std::string::npos)
        << "line " << completed.mainFirstLine << " is \"" << mainLine << "\"";
    EXPECT_EQ(Line(completed.text, completed.mainFirstLine + 2), "}");
    EXPECT_EQ(completed.mainFirstLine + 2, static_cast<int>(Lines(completed.text).size()));
  }
}

}  // namespace

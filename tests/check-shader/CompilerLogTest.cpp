// The compilers' log forms and the places of the completed text's lines in the user's file.
#include <gtest/gtest.h>

#include <string>

#include "CompilerLog.h"
#include "SourcePlace.h"

namespace {

TEST(CompilerLogTest, ReadsEachCompilersForm) {
  struct Case {
    const char* what;
    const char* log;
    int line;
    int column;
    bool isError;
    const char* text;
  };
  const Case kCases[] = {
      {"Mesa error", "0:14(39): error: `iTime' undeclared\n", 14, 39, true,
       "error: `iTime' undeclared"},
      {"Mesa warning", "0:13(11): warning: Float suffixes are invalid in GLSL 1.10", 13, 11, false,
       "warning: Float suffixes are invalid in GLSL 1.10"},
      {"Mesa preprocessor error",
       "0:12(1): preprocessor error: #version must appear on the "
       "first line",
       12, 1, true, "preprocessor error: #version must appear on the first line"},
      {"NVIDIA error", "0(12) : error C1008: undefined variable \"x\"", 12, 0, true,
       "error C1008: undefined variable \"x\""},
      {"glslang error", "ERROR: 0:13: 'floating-point suffix' : not supported", 13, 0, true,
       "error: 'floating-point suffix' : not supported"},
      {"glslang warning", "WARNING: 0:2: '#extension' : extension not supported: GL_X", 2, 0, false,
       "warning: '#extension' : extension not supported: GL_X"},
      {"link error without a place", "error: fragment shader lacks `main'\n", 0, 0, true,
       "error: fragment shader lacks `main'"},
      {"carriage return and blank lines", "\r\n0:3(2): error: x\r\n\n", 3, 2, true, "error: x"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<CompilerMessage> messages = ParseCompilerLog(c.log);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].line, c.line);
    EXPECT_EQ(messages[0].column, c.column);
    EXPECT_EQ(messages[0].isError, c.isError);
    EXPECT_EQ(messages[0].Text(), c.text);
  }
  EXPECT_TRUE(ParseCompilerLog("ERROR: 2 compilation errors.  No code generated.\n").empty())
      << "glslang's summary line is not a message";
}

TEST(CompilerLogTest, CompletedLinesMapToTheFileOrWhatWasAdded) {
  // Three lines of a mainImage program: the plugin adds 11 lines before and its main after.
  const std::string withNewline = "void mainImage(out vec4 c, in vec2 p) {\n  c = x;\n}\n";
  const std::string withoutNewline = "void mainImage(out vec4 c, in vec2 p) {\n  c = x;\n}";
  const std::string own = "uniform float time;\nvoid main() {\n  gl_FragColor = x;\n}\n";
  // GLSL 1.30's texture(): "#version 130" is added first, 12 lines in all.
  const std::string site =
      "void mainImage(out vec4 c, in vec2 p) {\n  c = texture(iChannel0, p);\n}\n";
  // The author's #version on line 2 stays there; the 11 added lines follow it.
  const std::string versioned =
      "// v\n#version 130\nvoid mainImage(out vec4 c, in vec2 p) {\n  c = x;\n}\n";
  struct Case {
    const char* what;
    const std::string& source;
    int completedLine;
    SourceRegion region;
    int line;
  };
  const Case kCases[] = {
      {"first added declaration", withNewline, 1, SourceRegion::AddedDeclarations, 0},
      {"last added declaration", withNewline, 11, SourceRegion::AddedDeclarations, 0},
      {"first line of the file", withNewline, 12, SourceRegion::UserFile, 1},
      {"last line of the file", withNewline, 14, SourceRegion::UserFile, 3},
      {"the added main", withNewline, 15, SourceRegion::AddedMain, 0},
      {"the added main's call", withNewline, 16, SourceRegion::AddedMain, 0},
      {"the last line shared with the main", withoutNewline, 14, SourceRegion::UserFile, 3},
      {"the main's call after a shared line", withoutNewline, 15, SourceRegion::AddedMain, 0},
      {"own convention: no offset", own, 3, SourceRegion::UserFile, 3},
      {"own convention: the end of the text", own, 5, SourceRegion::UserFile, 4},
      {"no line", own, 0, SourceRegion::Unknown, 0},
      {"1.30: the added #version", site, 1, SourceRegion::AddedDeclarations, 0},
      {"1.30: the last added declaration", site, 12, SourceRegion::AddedDeclarations, 0},
      {"1.30: first line of the file", site, 13, SourceRegion::UserFile, 1},
      {"1.30: last line of the file", site, 15, SourceRegion::UserFile, 3},
      {"1.30: the added main", site, 16, SourceRegion::AddedMain, 0},
      {"the comment before the author's #version", versioned, 1, SourceRegion::UserFile, 1},
      {"the author's #version", versioned, 2, SourceRegion::UserFile, 2},
      {"the first declaration after it", versioned, 3, SourceRegion::AddedDeclarations, 0},
      {"the last declaration after it", versioned, 13, SourceRegion::AddedDeclarations, 0},
      {"the line after the author's #version", versioned, 14, SourceRegion::UserFile, 3},
      {"the last line below the author's #version", versioned, 16, SourceRegion::UserFile, 5},
      {"the main after a versioned file", versioned, 17, SourceRegion::AddedMain, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const SourceLines lines(c.source, CompleteFragmentSource(c.source));
    const SourcePlace place = lines.PlaceOf(c.completedLine);
    EXPECT_EQ(static_cast<int>(place.region), static_cast<int>(c.region));
    EXPECT_EQ(place.line, c.line);
  }
}

TEST(CompilerLogTest, DriverColumnsCountTheFilesBlanksAndComments) {
  // Mesa counts columns in its preprocessed text, where each run of blanks and each comment is
  // one blank.
  const std::string source =
      "void mainImage(out vec4 c, in vec2 p) {\n"
      "        c = vec4(p, 0.0, 1.0) / nothing;\n"
      "\t\tc = vec4(p,   0.0,\t1.0) * nothing;\n"
      "    /* note */ c = nothing; // after\n"
      "c = nothing;\n"
      "}\n";
  struct Case {
    int line;
    int driverColumn;
    int fileColumn;
  };
  const Case kCases[] = {
      {2, 1, 1},    // the indentation, as one blank
      {2, 2, 9},    // 'c' after eight spaces
      {2, 26, 33},  // 'nothing'
      {3, 2, 3},    // after two tabs
      {3, 26, 29},  // 'nothing' after runs of spaces and a tab
      {4, 2, 16},   // 'c' after the indentation and the comment, one blank together
      {4, 6, 20},   // 'nothing'
      {5, 5, 5},    // no blank to collapse
      {2, 40, 47},  // past the end: moved by the line's whole difference
      {9, 7, 7},    // no such line: as reported
  };
  for (const Case& c : kCases) {
    const SourceLines lines(source, CompleteFragmentSource(source));
    EXPECT_EQ(lines.DriverColumnInFile(c.line, c.driverColumn), c.fileColumn)
        << "line " << c.line << ", driver's column " << c.driverColumn;
  }
}

}  // namespace

// A second opinion from the GLSL reference compiler, glslangValidator, when it is on PATH.
#pragma once

#include <string>

struct GlslangResult {
  enum Outcome { Checked, VersionNotTaken, Failed } outcome = Failed;
  bool accepted = false;
  std::string log;     // its messages when Checked
  std::string detail;  // why, when Failed or VersionNotTaken
};

// The full path of glslangValidator on PATH, or "" when there is none.
std::string FindGlslang();

// Checks a fragment text as desktop GLSL (no #version meaning 1.10). A #version that the
// validator does not take gives VersionNotTaken instead of its errors.
GlslangResult CheckWithGlslang(const std::string& validator, const std::string& fragmentText);

// Reading a GLSL text as the completion and the shader check need it: its words outside
// comments, and the #version line it leads with.
#pragma once

#include <string>

// The text with comments blanked out (newlines kept), so that words in comments are not found.
std::string WithoutComments(const std::string& source);

// Whether code has name as a whole word.
bool HasWord(const std::string& code, const std::string& name);

// Whether code calls (or defines) the function name: the word, then '(' after any blanks.
bool HasCall(const std::string& code, const std::string& name);

// Whether code declares name itself (a uniform, constant or variable outside every function) or
// #defines it.
bool DeclaresOrDefines(const std::string& code, const std::string& name);

struct VersionDirective {
  int line;    // 1 = first; 0 when the text does not lead with #version
  int number;  // as written (130, 330, ...); 0 when none or unreadable
  bool es;     // OpenGL ES GLSL ("#version 300 es", "#version 100")
};

// The #version line the code (without comments) begins with, as GLSL wants it: before anything
// but blanks. A #version further down is not one.
VersionDirective LeadingVersion(const std::string& code);

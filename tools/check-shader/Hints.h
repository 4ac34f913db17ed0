// Advice for the mistakes people make with this plugin's conventions, found in the user's text.
#pragma once

#include <string>
#include <vector>

struct Hint {
  int line;  // in the user's file; 0 for the file as a whole
  std::string text;
  bool onlyWhenRejected;  // harmless in a program that compiles
};

// Hints for a program that the plugin completes: names of other mainImage hosts that it does
// not give, newer GLSL than 1.10, a #version line (which cannot follow the declarations put
// before the file) and markers not written exactly.
std::vector<Hint> CompletionHints(const std::string& source);

// The text with comments blanked out (newlines kept), so that words in comments are not found.
std::string WithoutComments(const std::string& source);

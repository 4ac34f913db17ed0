// Advice for the mistakes people make with this plugin's conventions, found in the user's text.
#pragma once

#include <string>
#include <vector>

struct Hint {
  int line;  // in the user's file; 0 for the file as a whole
  std::string text;
  bool onlyWhenRejected;  // harmless in a program that compiles
};

// Hints for a program that the plugin completes: a #version line that is not first or is too
// old for the functions the text samples with, and markers not written exactly.
std::vector<Hint> CompletionHints(const std::string& source);

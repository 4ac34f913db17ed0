// The messages of a compiler's log, each with the line of the compiled text it names.
#pragma once

#include <string>
#include <vector>

struct CompilerMessage {
  int line;              // line of the compiled text (1 = first); 0 when the message names none
  int column;            // 0 when not given
  bool isError;          // false for warnings and other remarks
  std::string severity;  // as the compiler wrote it: "error", "preprocessor error", "warning"
  std::string body;      // the message after its severity

  std::string Text() const { return severity.empty() ? body : severity + ": " + body; }
};

// Reads a driver's or glslangValidator's log; lines in none of the known forms are kept whole,
// without a place. Summary lines ("1 compilation errors") and blank lines are dropped.
std::vector<CompilerMessage> ParseCompilerLog(const std::string& log);

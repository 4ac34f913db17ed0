// The check: completes a shader as the plugin will, compiles and links it on a headless Mesa
// context, and reports the driver's messages at the lines of the user's file.
#pragma once

#include <string>
#include <vector>

class CheckContext;

struct CheckOptions {
  std::string shader;     // the file checked
  std::string shownName;  // how messages name it; the path as given when empty
  std::string stamp;      // written when the check passes; "" for none
  bool glslang = true;    // also ask glslangValidator, when it is on PATH
  // The uniforms the plugin's parameters drive: sliders send a float, switches an integer.
  std::vector<std::string> floatUniforms;
  std::vector<std::string> switchUniforms;
  // The program whose name prefixes the check's own failures.
  std::string tool = "vantorel-check-shader";
  // The context to compile on; null to make one for the check.
  const CheckContext* context = nullptr;
};

// Exit statuses of vantorel-check-shader.
enum CheckStatus : int {
  kCheckPassed = 0,
  kShaderRejected = 1,  // the plugin would not compile or link the program
  kCheckNotRun = 2,     // options, the file, the context or the stamp failed
};

// Prints its messages on stderr.
CheckStatus RunShaderCheck(const CheckOptions& options);

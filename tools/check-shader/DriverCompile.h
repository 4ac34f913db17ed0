// Compiles and links a fragment text with a vertex text on the current OpenGL context, keeping
// the driver's logs.
#pragma once

#include <map>
#include <string>

class CheckContext;

struct DriverResult {
  bool vertexCompiled = false;
  bool fragmentCompiled = false;
  bool linked = false;
  std::string vertexLog;
  std::string fragmentLog;
  std::string linkLog;
  // The linked program's active uniforms and their GL types (GL_FLOAT, GL_BOOL, ...).
  std::map<std::string, unsigned> uniformTypes;
};

// False with *error set when the context lacks the shader functions of OpenGL 2.0.
bool CompileOnDriver(const CheckContext& context, const char* vertexText, const char* fragmentText,
                     DriverResult* result, std::string* error);

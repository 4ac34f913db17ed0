/*
 * Checks an ISF file in two stages. First the kit's own parser and refusal rules run; either can
 * reject the file before any OpenGL context exists. Then the vertex and fragment programs the kit
 * builds from the file are compiled and linked on a driver context. The driver's three logs are
 * printed at the file's lines, using how many lines each program puts before the body. A failure
 * to get a context or to compile at all is kCheckNotRun; the stamp is written only when all three
 * stages succeed.
 */
#include "IsfCheck.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "CheckContext.h"
#include "CompilerLog.h"
#include "DriverCompile.h"
#include "kit/IsfFile.h"

namespace {

// Prints a log's messages at the file's lines: compiled line minus what was put before the body,
// plus the line the body starts on.
bool PrintLog(const std::string& log, const std::string& name, int linesBefore, int bodyLine,
              const char* step) {
  bool any = false;
  for (const CompilerMessage& message : ParseCompilerLog(log)) {
    any = true;
    std::string where = name;
    const int line = message.line - linesBefore + bodyLine - 1;
    if (message.line > 0 && line >= 1) {
      where += ":" + std::to_string(line);
      if (message.column > 0) where += ":" + std::to_string(message.column);
    } else if (message.line > 0) {
      where += " (in what the plugin adds)";
    }
    std::fprintf(stderr, "%s: %s%s\n", where.c_str(), step, message.Text().c_str());
  }
  return any;
}

}  // namespace

CheckStatus RunIsfCheck(const CheckOptions& options, const std::string& text,
                        const std::string& name) {
  IsfFile file;
  std::string error;
  if (!ParseIsf(text, &file, &error)) {
    // "line N: what" becomes "name:N: error: what".
    if (error.rfind("line ", 0) == 0) {
      const size_t colon = error.find(':');
      std::fprintf(stderr, "%s:%s: error:%s\n", name.c_str(), error.substr(5, colon - 5).c_str(),
                   error.substr(colon + 1).c_str());
    } else {
      std::fprintf(stderr, "%s: error: %s\n", name.c_str(), error.c_str());
    }
    return kShaderRejected;
  }
  const std::string refusal = IsfRefusal(file);
  if (!refusal.empty()) {
    std::fprintf(stderr, "%s: error: %s\n", name.c_str(), refusal.c_str());
    return kShaderRejected;
  }
  // A vertex program of the same name beside the file.
  std::string vertexName = options.shader.substr(0, options.shader.size() - 3) + ".vs";
  std::string vertexBody;
  if (std::ifstream in{std::filesystem::u8path(vertexName), std::ios::binary}) {
    std::ostringstream bytes;
    bytes << in.rdbuf();
    vertexBody = bytes.str();
  } else {
    // An empty name later makes messages name the ISF's built-in vertex program, and the empty
    // body is what IsfVertexProgram receives.
    vertexName.clear();
  }
  int fragmentBefore = 0;
  int vertexBefore = 0;
  const std::string fragment = IsfFragmentProgram(file, &fragmentBefore);
  const std::string vertex = IsfVertexProgram(file, vertexBody, &vertexBefore);

  std::unique_ptr<CheckContext> made;
  const CheckContext* context = GivenOrMadeContext(options.context, &made, &error);
  if (context == nullptr) {
    std::fprintf(stderr, "%s: %s\n", options.tool.c_str(), error.c_str());
    return kCheckNotRun;
  }
  DriverResult driver;
  if (!CompileOnDriver(*context, vertex.c_str(), fragment.c_str(), &driver, &error)) {
    std::fprintf(stderr, "%s: compiling: %s\n", options.tool.c_str(), error.c_str());
    return kCheckNotRun;
  }
  const std::string shownVertex =
      vertexName.empty() ? name + " (ISF's vertex program)" : vertexName;
  PrintLog(driver.vertexLog, shownVertex, vertexBefore, 1, "");
  PrintLog(driver.fragmentLog, name, fragmentBefore, file.bodyLine, "");
  // Link messages are placed against the fragment program's lines.
  PrintLog(driver.linkLog, name, fragmentBefore, file.bodyLine, "linking: ");
  const bool passed = driver.vertexCompiled && driver.fragmentCompiled && driver.linked;
  if (!passed) return kShaderRejected;
  if (!options.stamp.empty()) {
    std::FILE* stamp = std::fopen(options.stamp.c_str(), "w");
    // The stamp is only written here, after every stage passed.
    if (stamp == nullptr || std::fputs("checked\n", stamp) < 0 || std::fclose(stamp) != 0) {
      std::fprintf(stderr, "%s: writing %s failed\n", options.tool.c_str(), options.stamp.c_str());
      return kCheckNotRun;
    }
  }
  return kCheckPassed;
}

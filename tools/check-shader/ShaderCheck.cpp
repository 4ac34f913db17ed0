/*
 * Runs the whole check of one shader file. It reads the file, refuses blank text or a zero byte,
 * and hands ISF files to RunIsfCheck. Anything else is completed as the plugin completes it and
 * compiled with the plugin's vertex program. Driver messages are mapped back to the user's lines
 * through SourceLines. Hints on completion, on the added main and on parameter uniform types
 * follow the driver's verdict. glslangValidator runs only after a pass; it can add warnings but
 * never changes the status. An earlier stamp is removed first, and a new one is written only at
 * the end of a passing run.
 */
#include "ShaderCheck.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "CheckContext.h"
#include "CompilerLog.h"
#include "DriverCompile.h"
#include "Glslang.h"
#include "Hints.h"
#include "IsfCheck.h"
#include "SourcePlace.h"
#include "VantorelVersion.h"
#include "core/SourceCompletion.h"
#include "kit/IsfFile.h"
#include "pattern/PatternSources.h"

namespace {

CheckStatus NotRun(const CheckOptions& options, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", options.tool.c_str(), what.c_str());
  return kCheckNotRun;
}

CheckStatus NotRun(const CheckOptions& options, const std::string& what, const std::string& why) {
  return NotRun(options, what + ": " + why);
}

// Paths are UTF-8, as the Windows packer hands them on.
bool ReadFile(const std::string& path, std::string* text, std::string* error) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  if (!in) {
    *error = std::strerror(errno);
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) {
    *error = std::strerror(errno);
    return false;
  }
  *text = bytes.str();
  return true;
}

int LineOfOffset(const std::string& text, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// Prints one log's messages at the user's lines; returns how many fell in the added main.
int PrintLog(const std::string& log, const SourceLines& lines, const std::string& name,
             const std::string& step) {
  int inMain = 0;
  for (const CompilerMessage& message : ParseCompilerLog(log)) {
    const SourcePlace place = lines.PlaceOf(message.line);
    // Messages in the added main are counted so the caller can add its note on how mainImage must
    // be declared.
    if (place.region == SourceRegion::AddedMain) ++inMain;
    // Only columns inside the user's file are translated back from Mesa's collapsed columns; other
    // regions keep the driver's column.
    const int column = place.region == SourceRegion::UserFile
                           ? lines.DriverColumnInFile(place.line, message.column)
                           : message.column;
    std::fprintf(stderr, "%s%s%s\n", PlacePrefix(name, place, column).c_str(), step.c_str(),
                 message.Text().c_str());
  }
  return inMain;
}

void PrintHint(const std::string& name, int line, const char* kind, const std::string& text) {
  const std::string where = line > 0 ? name + ":" + std::to_string(line) : name;
  std::fprintf(stderr, "%s: %s: %s\n", where.c_str(), kind, text.c_str());
}

// The second opinion; it never fails the check (the driver is the one the plugin meets).
void AskGlslang(const std::string& completedText, const SourceLines& lines,
                const std::string& name) {
  const std::string validator = FindGlslang();
  if (validator.empty()) return;
  const GlslangResult result = CheckWithGlslang(validator, completedText);
  switch (result.outcome) {
    case GlslangResult::Failed:
      PrintHint(name, 0, "warning", "running glslangValidator: " + result.detail);
      return;
    case GlslangResult::VersionNotTaken:
      PrintHint(name, 0, "note",
                "glslangValidator does not take '" + result.detail +
                    "': checked with the OpenGL driver only");
      return;
    case GlslangResult::Checked:
      break;
  }
  for (const CompilerMessage& message : ParseCompilerLog(result.log)) {
    // It closes every failed text with this; the messages before it say why.
    if (message.body.rfind("'' : compilation terminated", 0) == 0) continue;
    const SourcePlace place = lines.PlaceOf(message.line);
    std::fprintf(stderr, "%swarning: glslangValidator %s: %s\n",
                 PlacePrefix(name, place, message.column).c_str(),
                 message.isError ? "rejects this" : "warns", message.body.c_str());
  }
  if (!result.accepted) {
    PrintHint(name, 0, "note",
              "the OpenGL driver here compiles the program but the GLSL reference compiler "
              "rejects it: stricter drivers may reject it too (--no-glslang leaves this out)");
  }
}

// A parameter's upload must match its uniform's type, or the driver refuses it and the parameter
// does nothing: sliders send one float, switches one integer (which a bool takes too).
bool CheckParameterUniforms(const CheckOptions& options, const DriverResult& driver,
                            const std::string& name) {
  bool matched = true;
  const auto check = [&](const std::string& uniform, bool isSwitch) {
    const auto found = driver.uniformTypes.find(uniform);
    // An unknown uniform only warns; it leaves matched true and does not fail the check.
    if (found == driver.uniformTypes.end()) {
      PrintHint(name, 0, "warning",
                "the program does not use the uniform '" + uniform +
                    "' (or does not declare it), so its parameter changes nothing");
      return;
    }
    const unsigned type = found->second;
    // A slider needs exactly GL_FLOAT, so an int or vec2 uniform fails. A switch takes GL_BOOL or
    // GL_INT.
    const bool fits = isSwitch ? (type == GL_BOOL || type == GL_INT) : type == GL_FLOAT;
    if (fits) return;
    matched = false;
    PrintHint(name, 0, "error",
              isSwitch ? "'" + uniform +
                             "' is driven by a SWITCH parameter, which sends 0 or 1 as an "
                             "integer: declare it 'uniform bool " +
                             uniform + ";' (or int), or make the parameter a slider"
                       : "'" + uniform +
                             "' is driven by a slider, which sends one float: declare it "
                             "'uniform float " +
                             uniform + ";', or make the parameter a SWITCH");
  };
  for (const std::string& uniform : options.floatUniforms) check(uniform, false);
  for (const std::string& uniform : options.switchUniforms) check(uniform, true);
  return matched;
}

bool WriteStamp(const std::string& tool, const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  const bool written = std::fprintf(file, "checked by %s %s\n", tool.c_str(), VANTOREL_VERSION) > 0;
  // The file is closed even when the write failed, and either failure is reported.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

CheckStatus RunShaderCheck(const CheckOptions& options) {
  const std::string& name = options.shownName.empty() ? options.shader : options.shownName;
  // A stamp from an earlier pass must not outlive a failed check.
  if (!options.stamp.empty()) {
    std::error_code removing;
    // The error_code form reports a stamp that does not exist as no error, so a first run goes on.
    std::filesystem::remove(std::filesystem::u8path(options.stamp), removing);
    if (removing) return NotRun(options, "removing " + options.stamp, removing.message());
  }
  std::string source;
  std::string error;
  if (!ReadFile(options.shader, &source, &error)) {
    return NotRun(options, "reading " + options.shader, error);
  }

  // A file of only blanks and line ends counts as empty.
  if (source.find_first_not_of(" \t\r\n") == std::string::npos) {
    PrintHint(name, 0, "error", "the file has no program in it");
    return kShaderRejected;
  }
  // The plugin is handed the text as a C string: it would end at the first zero byte.
  if (const size_t zero = source.find('\0'); zero != std::string::npos) {
    PrintHint(name, LineOfOffset(source, zero), "error",
              "a zero byte: the plugin would see the text only up to it");
    return kShaderRejected;
  }

  // ISF files are recognised before completion and checked on their own path.
  if (IsIsfFile(options.shader, source)) return RunIsfCheck(options, source, name);

  const CompletedSource completed = CompleteFragmentSource(source);
  const SourceLines lines(source, completed);

  std::unique_ptr<CheckContext> made;
  const CheckContext* context = GivenOrMadeContext(options.context, &made, &error);
  if (context == nullptr) return NotRun(options, error);
  DriverResult driver;
  if (!CompileOnDriver(*context, patternVertexSource, completed.text.c_str(), &driver, &error)) {
    return NotRun(options, "compiling", error);
  }
  // The vertex program is the plugin's own, not the user's, so its failure means the check could
  // not run.
  if (!driver.vertexCompiled) {
    return NotRun(options, "compiling the plugin's vertex program", driver.vertexLog);
  }

  int inMain = PrintLog(driver.fragmentLog, lines, name, "");
  inMain += PrintLog(driver.linkLog, lines, name, "linking: ");
  const bool passed = driver.fragmentCompiled && driver.linked;
  // A rejection with empty logs would otherwise print nothing.
  if (!passed && driver.fragmentLog.empty() && driver.linkLog.empty()) {
    PrintHint(name, 0, "error", "the OpenGL driver rejects the program without a message");
  }
  // Completion hints apply only when declarations were added. Hints marked onlyWhenRejected appear
  // only on failure, and hints are warnings on a pass but notes on a failure.
  if (completed.linesBefore > 0) {
    for (const Hint& hint : CompletionHints(source)) {
      if (!passed || !hint.onlyWhenRejected) {
        PrintHint(name, hint.line, passed ? "warning" : "note", hint.text);
      }
    }
  }
  if (inMain > 0) {
    PrintHint(name, 0, "note",
              "the plugin calls mainImage(gl_FragColor, gl_FragCoord.xy): declare it as "
              "'void mainImage(out vec4 fragColor, in vec2 fragCoord)' and close every brace");
    // Without a final newline the added main shares the file's last line, which is why the note
    // names that line.
    if (!lines.EndsWithNewline()) {
      PrintHint(name, lines.FileLines(), "note",
                "the file does not end with a newline, so the added main starts on its last "
                "line: end the file with a newline");
    }
  }
  if (!passed) return kShaderRejected;
  // Only a program that compiled and linked reaches the parameter check, and a type mismatch there
  // still rejects it.
  if (!CheckParameterUniforms(options, driver, name)) return kShaderRejected;

  if (options.glslang) AskGlslang(completed.text, lines, name);
  if (!options.stamp.empty() && !WriteStamp(options.tool, options.stamp, &error)) {
    return NotRun(options, "writing " + options.stamp, error);
  }
  return kCheckPassed;
}

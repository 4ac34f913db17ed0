// vantorel-check-shader: compiles a fragment program as the plugin will, at build time.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "ShaderCheck.h"
#include "VantorelVersion.h"

// Parses the command line into CheckOptions and runs the check, using CheckStatus values as exit
// codes. A bad option or an exception from the check gives status 2.
int main(int argc, char** argv) {
  CheckOptions options;
  CLI::App app{
      "vantorel-check-shader: compiles a fragment program as a Vantorel shader plugin will: "
      "completes a mainImage program with the declarations and the main the plugin adds, "
      "compiles it with the plugin's vertex program on a headless Mesa context and links them. "
      "Messages name the lines of the file; exit status 0 when it compiles, 1 when it does not, "
      "2 when it could not be checked."};
  // The version text is fixed at build time from VANTOREL_VERSION.
  app.set_version_flag("--version", "vantorel-check-shader " VANTOREL_VERSION);
  app.add_option("SHADER", options.shader, "The fragment program's file (an ISF .fs file too)")
      ->required();
  app.add_option("--name", options.shownName,
                 "How messages name the file (default: the path as given)");
  app.add_option("--stamp", options.stamp,
                 "File written when the program compiles and removed when it does not, for "
                 "build systems");
  app.add_option("--float", options.floatUniforms,
                 "A uniform a slider parameter drives: it must be a float (repeatable)")
      ->allow_extra_args(false);
  app.add_option("--switch", options.switchUniforms,
                 "A uniform a switch parameter drives: it must be a bool or an int (repeatable)")
      ->allow_extra_args(false);
  bool noGlslang = false;
  app.add_flag("--no-glslang", noGlslang,
               "Do not also check with glslangValidator (used when on PATH; what it rejects is "
               "reported as warnings)");
  app.footer(
      "Examples:\n"
      "  vantorel-check-shader plasma.frag\n"
      "  vantorel-check-shader --name plasma.frag --stamp plasma.checked "
      "/src/shaders/plasma.frag\n"
      "  vantorel-check-shader --float gain --switch invert gain.frag\n"
      "CMake: include(VantorelShaderCheck) and vantorel_check_shader(<target> <shader>) run it "
      "before the target builds.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version requests arrive as ParseError with exit code 0; app.exit prints them and
    // returns that 0.
    if (error.get_exit_code() == 0) return app.exit(error);
    std::fprintf(stderr, "vantorel-check-shader: reading options: %s\n", error.what());
    return kCheckNotRun;
  }
  // The flag names the opposite of the option field, so it is inverted here after parsing.
  options.glslang = !noGlslang;
  try {
    return RunShaderCheck(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vantorel-check-shader: %s\n", error.what());
    return kCheckNotRun;
  }
}

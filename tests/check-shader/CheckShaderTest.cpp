// vantorel-check-shader on small shaders: what it accepts, and where its messages point.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace {

// CHECK_SHADER names the checker's executable that each test runs.
const std::string kChecker = CHECK_SHADER;

// As shader sites write them: newer names and GLSL 1.30's sampling functions.
const std::string kShaderSiteProgram =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  vec2 uv = fragCoord / iResolution.xy;\n"
    "  vec4 picture = texture(iChannel0, uv) + textureLod(iChannel1, uv, 0.0);\n"
    "  vec4 texel = texelFetch(iChannel0, ivec2(fragCoord), 0);\n"
    "  float pulse = 0.5 + 0.5 * sin(iTime + float(iFrame) * iTimeDelta);\n"
    "  fragColor = vec4(picture.rgb * pulse + texel.rgb * iFrameRate / iSampleRate, 1.0);\n"
    "}\n";

// An ASSERT in a void helper returns only from the helper; the calling test goes on.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  ASSERT_TRUE(out.flush()) << "writing " << path;
}

bool FileExists(const std::string& path) {
  return static_cast<bool>(std::ifstream(path));
}

// Counts newline characters, so a final line without a newline is not counted. Each message line
// the checker writes ends with one.
int CountLines(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// Runs the checker on text saved as a file the messages call plasma.frag.
ToolResult Check(const ScratchFolder& scratch, const std::string& text,
                 std::vector<std::string> extra = {}) {
  // Every call overwrites the same shader.frag, so the cases must run one after another.
  const std::string path = scratch.File("shader.frag");
  WriteFile(path, text);
  // Extra options go between --name and the file, so the file is always the last argument.
  std::vector<std::string> args = {"--name", "plasma.frag"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(path);
  return RunTool(kChecker, args);
}

TEST(CheckShaderTest, NamesTheLinesOfTheUsersFile) {
  struct Case {
    const char* what;
    std::string text;
    int exitCode;
    // Texts the messages must hold; an empty list: no message at all.
    std::vector<std::string> said;
    // A text that must not appear, such as a line that is itself correct.
    const char* notSaid = nullptr;
  };
  // In the indented case, the column is 1-based and counts the spaces: 8 spaces plus "vec2 uv =
  // fragCoord /" (21 characters) plus 3 blanks make 32, so iResolutionX starts at column 33.
  const Case kCases[] = {
      {"good mainImage program",
       "// rings\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  vec2 uv = fragCoord / iResolution.xy;\n"
       "  fragColor = vec4(uv, 0.5 + 0.5 * sin(iGlobalTime), 1.0);\n}\n",
       0,
       {}},
      {"good program of the plugin's own convention",
       "uniform float time;\nuniform vec2 resolution;\nvoid main() {\n"
       "  gl_FragColor = vec4(gl_FragCoord.xy / resolution, sin(time), 1.0);\n}\n",
       0,
       {}},
      {"error on line 4 of a mainImage program: the added lines are not counted",
       "// rings\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  vec2 uv = fragCoord / iResolution.xy;\n"
       "  fragColor = vec4(uv, undefinedThing, 1.0);\n}\n",
       1,
       {"plasma.frag:4:", "error:", "undefinedThing"}},
      {"the column of an indented line counts the indentation",
       "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n{\n"
       "        vec2 uv = fragCoord /   iResolutionX.xy;\n"
       "        fragColor = vec4(uv, 0.0, 1.0);\n}\n",
       1,
       {"plasma.frag:3:33: error: `iResolutionX' undeclared"}},
      {"error on line 4 of the plugin's own convention",
       "uniform float time;\nuniform vec2 resolution;\nvoid main() {\n"
       "  gl_FragColor = vec4(undefinedThing);\n}\n",
       1,
       {"plasma.frag:4:", "undefinedThing"}},
      {"mainImage with a signature the added main cannot call",
       "void mainImage(out vec4 fragColor, in vec2 fragCoord, float extra) {\n"
       "  fragColor = vec4(extra);\n}\n",
       1,
       {"plasma.frag: in the main the plugin adds after the file: error:",
        "declare it as 'void mainImage(out vec4 fragColor, in vec2 fragCoord)'"}},
      {"a shader-site program: iTime, iFrame, iTimeDelta and texture()", kShaderSiteProgram, 0, {}},
      {"iTime declared by the program itself is not declared again",
       "uniform float iTime;\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  fragColor = vec4(sin(iTime)); // not iFrame\n}\n",
       0,
       {}},
      {"error on line 4 of a program completed as GLSL 1.30",
       "// rings\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  vec4 picture = texture(iChannel0, fragCoord / iResolution.xy);\n"
       "  fragColor = picture * undefinedThing;\n}\n",
       1,
       {"plasma.frag:4:", "undefinedThing"},
       "plasma.frag:3:"},
      {"the author's #version stays first",
       "#version 120\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  fragColor = vec4(1.0);\n}\n",
       0,
       {}},
      {"error on line 5 below the author's #version on line 2",
       "// rings\n#version 130\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  vec4 picture = texture(iChannel0, fragCoord / iResolution.xy);\n"
       "  fragColor = picture * undefinedThing;\n}\n",
       1,
       {"plasma.frag:5:", "undefinedThing"}},
      {"an error on the author's #version line itself",
       "#version 999\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  fragColor = vec4(1.0);\n}\n",
       1,
       {"plasma.frag:1:", "9.99 is not supported"}},
      {"texture() under the author's #version 120",
       "#version 120\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  fragColor = texture(iChannel0, fragCoord / iResolution.xy);\n}\n",
       1,
       {"plasma.frag:3:",
        "plasma.frag:1: note: the file asks for GLSL 120, which lacks what the text uses from GLSL "
        "1.30"}},
      {"an OpenGL ES #version",
       "#version 300 es\nprecision highp float;\n"
       "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n  fragColor = vec4(1.0);\n}\n",
       1,
       {"plasma.frag:1: note: the plugin completes desktop GLSL"}},
      {"#version after code",
       "float level = 0.5;\n#version 130\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
       "  fragColor = vec4(level);\n}\n",
       1,
       {"plasma.frag:2: note: #version must come first"}},
      {"last line a comment without a newline: the added main is commented out",
       "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n  fragColor = vec4(1.0);\n}"
       " // end",
       1,
       {"in the main the plugin adds after the file: error:",
        "plasma.frag:3: note: the file does not end with a newline"}},
      {"two blanks in 'void  mainImage': no main is added",
       "void  mainImage(out vec4 fragColor, in vec2 fragCoord) {\n  fragColor = vec4(1.0);\n}\n",
       1,
       {"plasma.frag: linking: error:", "plasma.frag:1: note: the plugin adds the main"}},
      {"a time declaration not written as the marker: the mainImage declarations clash",
       "uniform float time ;\nuniform vec3 iResolution;\nvoid main() {\n"
       "  gl_FragColor = vec4(time);\n}\n",
       1,
       {"plasma.frag:2:", "plasma.frag:1: note:", "'uniform float time;' written exactly so"}},
      {"empty file", "", 1, {"plasma.frag: error: the file has no program in it"}},
      {"blanks only", " \n\t\n", 1, {"plasma.frag: error: the file has no program in it"}},
      {"a zero byte, where the plugin's text would end",
       "void mainImage(out vec4 c, in vec2 p) {\n  c = vec4(1.0);\n}\n" + std::string(1, '\0') +
           "x\n",
       1,
       {"plasma.frag:4: error: a zero byte"}},
  };
  // One folder serves every case, since each run rewrites the same file.
  ScratchFolder scratch;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // --no-glslang leaves the judgment to the OpenGL driver's compiler alone.
    const ToolResult result = Check(scratch, c.text, {"--no-glslang"});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.said.empty()) {
      // A clean pass prints nothing at all.
      EXPECT_EQ(result.err, "");
    }
    for (const std::string& text : c.said) {
      EXPECT_NE(result.err.find(text), std::string::npos) << "no \"" << text << "\" in:\n"
                                                          << result.err;
    }
    if (c.notSaid != nullptr) {
      EXPECT_EQ(result.err.find(c.notSaid), std::string::npos) << result.err;
    }
    // Messages carry the --name, never the folder the file was really written to.
    EXPECT_EQ(result.err.find(scratch.path()), std::string::npos)
        << "messages name the scratch path, not the --name:\n"
        << result.err;
    // Nothing goes to standard output; every message is on standard error.
    EXPECT_EQ(result.out, "");
  }
}

// Checks a parameter's kind against its uniform's type. A slider drives a float; a switch drives a
// bool or an int.
TEST(CheckShaderTest, ParameterUniformsMustTakeWhatTheirParametersSend) {
  const std::string text =
      "uniform float level;\nuniform bool invert;\nuniform int steps;\n"
      "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
      "  float v = invert ? 1.0 - level : level;\n"
      "  fragColor = vec4(vec3(v * float(steps)), 1.0);\n}\n";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    int exitCode;
    const char* said;  // null: no message
  };
  // A uniform the program lacks only warns and exits 0, while a mismatched type fails with exit 1.
  const Case kCases[] = {
      {"slider on a float, switches on a bool and an int",
       {"--float", "level", "--switch", "invert", "--switch", "steps"},
       0,
       nullptr},
      {"switch on a float",
       {"--switch", "level"},
       1,
       "plasma.frag: error: 'level' is driven by a SWITCH parameter"},
      {"slider on a bool",
       {"--float", "invert"},
       1,
       "plasma.frag: error: 'invert' is driven by a slider"},
      {"slider on an int", {"--float", "steps"}, 1, "'steps' is driven by a slider"},
      {"a uniform the program lacks",
       {"--float", "radius"},
       0,
       "plasma.frag: warning: the program does not use the uniform 'radius'"},
  };
  ScratchFolder scratch;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The case's options are copied because they are const. --no-glslang is added after them, and
    // Check then puts the file last.
    std::vector<std::string> options = c.options;
    options.push_back("--no-glslang");
    const ToolResult result = Check(scratch, text, options);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.said == nullptr) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }
  }
}

TEST(CheckShaderTest, WarningsOfAProgramThatCompilesAreShownEveryTime) {
  // 1.10 has no float suffixes; the driver warns, and must again when it has the program cached.
  const std::string text =
      "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n  fragColor = vec4(1.0f);\n}\n";
  ScratchFolder scratch;
  // Both runs use the same folder and text, so the second one may find the program already cached
  // by the driver.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const ToolResult result = Check(scratch, text, {"--no-glslang"});
    // A warning alone does not fail the check.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("plasma.frag:2:"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("warning:"), std::string::npos) << result.err;
    // Exactly one line means the warning is shown once, with nothing added beside it.
    EXPECT_EQ(CountLines(result.err), 1) << result.err;
  }
}

TEST(CheckShaderTest, GlslangRejectionsAreWarningsAtTheUsersLines) {
  const char* path = std::getenv("PATH");
  bool found = false;
  std::istringstream folders(path != nullptr ? path : "");
  // PATH is split on ':' and each folder is tried. A missing validator fails the test rather than
  // skipping it.
  for (std::string folder; std::getline(folders, folder, ':');) {
    found = found || FileExists(folder + "/glslangValidator");
  }
  ASSERT_TRUE(found) << "glslangValidator is not on PATH: scripts/install-deps.sh installs it";

  // Mesa takes the float suffix in GLSL 1.10 with a warning; the reference compiler does not.
  const std::string text =
      "// rings\nvoid mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
      "  fragColor = vec4(1.0f);\n}\n";
  ScratchFolder scratch;
  const ToolResult checked = Check(scratch, text);
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_NE(checked.err.find("plasma.frag:3: warning: glslangValidator rejects this:"),
            std::string::npos)
      << checked.err;
  // The validator's own closing line and the temporary file's location are not passed on.
  EXPECT_EQ(checked.err.find("compilation terminated"), std::string::npos) << checked.err;
  EXPECT_EQ(checked.err.find(scratch.path()), std::string::npos) << checked.err;
  EXPECT_EQ(checked.err.find("/tmp"), std::string::npos) << checked.err;

  // With --no-glslang the same text draws no word about the validator.
  const ToolResult skipped = Check(scratch, text, {"--no-glslang"});
  EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_EQ(skipped.err.find("glslangValidator"), std::string::npos) << skipped.err;

  // A plain program of the plugin's convention passes both compilers silently.
  const ToolResult good = Check(scratch,
                                "uniform float time;\nvoid main() {\n"
                                "  gl_FragColor = vec4(time);\n}\n");
  EXPECT_EQ(good.exitCode, 0) << good.err;
  EXPECT_EQ(good.err, "");
}

TEST(CheckShaderTest, AShaderSiteProgramPassesBothCompilersWithoutAWord) {
  ScratchFolder scratch;
  // With both compilers running, the shader-site program draws no message at all.
  const ToolResult checked = Check(scratch, kShaderSiteProgram);
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_EQ(checked.err, "");
}

TEST(CheckShaderTest, AVersionGlslangDoesNotTakeLeavesTheDriversWordAlone) {
  ScratchFolder scratch;
  // Stands in for a glslangValidator that knows no #version at all.
  const std::string fake = scratch.File("glslangValidator");
  WriteFile(
      fake,
      "#!/bin/sh\n"
      "for file; do :; done\n"
      "if grep -q '^#version' \"$file\"; then echo \"ERROR: 0:1: '' : bad version\"; exit 2; fi\n"
      "echo \"ERROR: 0:3: 'x' : not a real error\"; exit 2\n");
  ASSERT_EQ(chmod(fake.c_str(), 0755), 0);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // Putting the scratch folder first makes the fake the validator the checker finds.
  setenv("PATH", (scratch.path() + ":" + path).c_str(), 1);
  const ToolResult versioned = Check(scratch,
                                     "#version 120\nuniform float time;\nvoid main() {\n"
                                     "  gl_FragColor = vec4(time);\n}\n");
  const ToolResult unversioned =
      Check(scratch, "uniform float time;\nvoid main() {\n  gl_FragColor = vec4(time);\n}\n");
  // PATH is restored before any expectation, so the tests after this one see the original.
  setenv("PATH", path.c_str(), 1);

  EXPECT_EQ(versioned.exitCode, 0) << versioned.err;
  // Under a #version the fake refuses, the checker adds only a note and drops the fake's error.
  EXPECT_EQ(versioned.err,
            "plasma.frag: note: glslangValidator does not take '#version 120': checked with the "
            "OpenGL driver only\n");
  EXPECT_EQ(unversioned.exitCode, 0) << unversioned.err;
  EXPECT_NE(unversioned.err.find("plasma.frag:3: warning: glslangValidator rejects this: 'x'"),
            std::string::npos)
      << unversioned.err;
}

TEST(CheckShaderTest, TheStampSaysTheLastCheckPassed) {
  ScratchFolder scratch;
  const std::string stamp = scratch.File("plasma.checked");
  const std::string good = "void mainImage(out vec4 c, in vec2 p) {\n  c = vec4(1.0);\n}\n";
  const std::string bad = "void mainImage(out vec4 c, in vec2 p) {\n  c = vec4(x);\n}\n";

  // A pass writes the stamp, and a later failure must remove it, so a stale stamp cannot mark a
  // bad file as checked.
  EXPECT_EQ(Check(scratch, good, {"--stamp", stamp}).exitCode, 0);
  EXPECT_TRUE(FileExists(stamp)) << "no stamp after a pass";
  EXPECT_EQ(Check(scratch, bad, {"--stamp", stamp}).exitCode, 1);
  EXPECT_FALSE(FileExists(stamp)) << "the stamp of the earlier pass outlived a failure";

  const ToolResult unwritable =
      Check(scratch, good, {"--stamp", scratch.File("missing-folder/plasma.checked")});
  // Failing to write the stamp stops the check with exit 2, not 1.
  EXPECT_EQ(unwritable.exitCode, 2);
  EXPECT_NE(unwritable.err.find("vantorel-check-shader: writing "), std::string::npos)
      << unwritable.err;
}

TEST(CheckShaderTest, WhatStopsTheCheckIsOneLineAndExitStatusTwo) {
  ScratchFolder scratch;
  // A missing file exits 2 with a single line ending in the system's error text.
  const ToolResult missing = RunTool(kChecker, {scratch.File("absent.frag")});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.err, "vantorel-check-shader: reading " + scratch.File("absent.frag") +
                             ": No such file or directory\n");

  // No arguments at all also give a one-line message and exit 2.
  const ToolResult noShader = RunTool(kChecker, {});
  EXPECT_EQ(noShader.exitCode, 2);
  EXPECT_EQ(CountLines(noShader.err), 1) << noShader.err;

  // No EGL vendor library: no context can be made, and the build must stop, not pass.
  const std::string shader = scratch.File("good.frag");
  WriteFile(shader, "void mainImage(out vec4 c, in vec2 p) {\n  c = vec4(1.0);\n}\n");
  const std::string stamp = scratch.File("good.checked");
  // Pointing EGL's vendor list at a file that does not exist leaves no driver to load. The
  // variable is unset right after the run.
  setenv("__EGL_VENDOR_LIBRARY_FILENAMES", scratch.File("no-vendor.json").c_str(), 1);
  const ToolResult noContext = RunTool(kChecker, {"--stamp", stamp, shader});
  unsetenv("__EGL_VENDOR_LIBRARY_FILENAMES");
  EXPECT_EQ(noContext.exitCode, 2) << noContext.err;
  // rfind with position 0 tests that the message starts with this text.
  EXPECT_EQ(noContext.err.rfind("vantorel-check-shader: making a headless OpenGL context: ", 0), 0u)
      << noContext.err;
  EXPECT_EQ(CountLines(noContext.err), 1) << noContext.err;
  EXPECT_FALSE(FileExists(stamp));
}

TEST(CheckShaderTest, HelpAndVersion) {
  // Help goes to standard output and includes examples; the version line starts with the tool's
  // name.
  const ToolResult help = RunTool(kChecker, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Examples:"), std::string::npos) << help.out;
  const ToolResult version = RunTool(kChecker, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("vantorel-check-shader ", 0), 0u) << version.out;
}

}  // namespace

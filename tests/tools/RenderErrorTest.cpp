// Bad input makes the renderer stop with its reason on stderr and a failing exit status, and
// leaves nothing under the output name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace {

// One bad invocation: a label for the trace, the renderer's arguments and the text expected on
// stderr.
struct Case {
  const char* what;
  std::vector<std::string> args;  // "@" is replaced by the scratch folder
  const char* message;            // expected on stderr after "vantorel-render: "
};

// Only the first "@" is replaced. For example, "@/a.png" becomes the output folder's path followed
// by "/a.png".
std::string Expand(const std::string& arg, const std::string& folder) {
  std::string expanded = arg;
  const size_t at = expanded.find('@');
  if (at != std::string::npos) expanded.replace(at, 1, folder);
  return expanded;
}

class RenderErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This file is kept in a folder apart from output_, so the output folder starts empty and
    // Check can require that it stays empty.
    std::ofstream(elsewhere_.File("foreign.so")) << "not a shared library\n";
  }

  // Runs the renderer, or /usr/bin/env when the arguments start with "env".
  ToolResult Check(const Case& c) {
    // Failures inside Check are labelled with the case, since many cases share this one function.
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Expand(arg, output_.path()));
    // For "env" cases the word itself is dropped and /usr/bin/env runs the rest, with the
    // renderer's path appearing among those arguments.
    const bool viaEnv = !args.empty() && args[0] == "env";
    if (viaEnv) args.erase(args.begin());
    const ToolResult run = RunTool(viaEnv ? "/usr/bin/env" : VANTOREL_RENDER, args);
    // One status for every failure, usage errors included.
    EXPECT_EQ(run.exitCode, 1) << "a failure was reported as success, or with another status";
    // The expected text may appear anywhere on stderr, and only this prefix of it is checked.
    // Cases that give only a step name ("loading plugin: ") accept any reason that follows.
    EXPECT_NE(run.err.find(std::string("vantorel-render: ") + c.message), std::string::npos)
        << "stderr was:\n"
        << run.err;
    // A failing run prints nothing on standard output.
    EXPECT_TRUE(run.out.empty()) << run.out;
    // The output folder must be empty afterwards: no finished, partial or staged file is left
    // under the output name.
    EXPECT_TRUE(output_.Entries().empty())
        << "left behind: " << ::testing::PrintToString(output_.Entries());
    return run;
  }

  ScratchFolder output_;
  ScratchFolder elsewhere_;
};

TEST_F(RenderErrorTest, BadPluginFiles) {
  const std::string foreign = elsewhere_.File("foreign.so");
  // "NoSuchPlugin" is not a path, so it is looked up by name, and the message starts listing the
  // places searched.
  const Case kCases[] = {
      {"missing file",
       {"--plugin", elsewhere_.File("missing.so"), "-o", "@/a.png"},
       "loading plugin: "},
      {"not a library", {"--plugin", foreign, "-o", "@/a.png"}, "loading plugin: "},
      {"library without plugMain",
       {"--plugin", NO_ENTRY_POINT, "-o", "@/a.png"},
       "loading plugin: " NO_ENTRY_POINT ": has no plugMain entry point"},
      {"name of no installed plugin",
       {"--plugin", "NoSuchPlugin", "-o", "@/a.png"},
       "finding the plugin: no plugin 'NoSuchPlugin' in any of "},
  };
  for (const Case& c : kCases) Check(c);
}

TEST_F(RenderErrorTest, BadParameters) {
  // Every parameter case uses FAKE_SOURCE. "5" is an index past its parameters, "Blue Channel
  // Value" is longer than the name the host reads, and an empty value, trailing junk and "nan" are
  // all refused as not a number.
  const Case kCases[] = {
      {"unknown name",
       {"--plugin", FAKE_SOURCE, "--set", "Purple=1", "-o", "@/a.png"},
       "setting parameter: unknown parameter \"Purple\" (known: \"Red\", \"Green\""},
      {"index past the end",
       {"--plugin", FAKE_SOURCE, "--set", "5=1", "-o", "@/a.png"},
       "setting parameter: unknown parameter \"5\""},
      {"name longer than the host reads",
       {"--plugin", FAKE_SOURCE, "--set", "Blue Channel Value=1", "-o", "@/a.png"},
       "setting parameter: unknown parameter"},
      {"no equals sign",
       {"--plugin", FAKE_SOURCE, "--set", "Red", "-o", "@/a.png"},
       "setting parameter: \"Red\" is not NAME=VALUE"},
      {"word for a value",
       {"--plugin", FAKE_SOURCE, "--set", "Red=bright", "-o", "@/a.png"},
       "setting parameter: value \"bright\" for \"Red\" is not a number"},
      {"trailing junk",
       {"--plugin", FAKE_SOURCE, "--set", "Red=0.5x", "-o", "@/a.png"},
       "setting parameter: value \"0.5x\" for \"Red\" is not a number"},
      {"empty value",
       {"--plugin", FAKE_SOURCE, "--set", "Red=", "-o", "@/a.png"},
       "setting parameter: value \"\" for \"Red\" is not a number"},
      {"not finite",
       {"--plugin", FAKE_SOURCE, "--set", "Red=nan", "-o", "@/a.png"},
       "setting parameter: value \"nan\" for \"Red\" is not a number"},
  };
  for (const Case& c : kCases) Check(c);
}

TEST_F(RenderErrorTest, BadSizesAndOutputs) {
  // "@" alone makes the output the scratch folder itself, and "@/" a name ending in a slash; with
  // --format png both fail when opening. Sizes must be positive and WIDTHxHEIGHT. H.264 needs even
  // sizes and HAP needs multiples of 4. "-o -" accepts only raw and y4m.
  const Case kCases[] = {
      {"zero width",
       {"--plugin", FAKE_SOURCE, "--size", "0x10", "-o", "@/a.png"},
       "reading size: \"0x10\""},
      {"no height", {"--plugin", FAKE_SOURCE, "--size", "64", "-o", "@/a.png"}, "reading size"},
      {"negative", {"--plugin", FAKE_SOURCE, "--size", "-4x4", "-o", "@/a.png"}, "reading size"},
      {"beyond the driver",
       {"--plugin", FAKE_SOURCE, "--size", "1000000x16", "-o", "@/a.png"},
       "checking size: 1000000x16 is beyond the driver's limit"},
      {"folder that does not exist",
       {"--plugin", FAKE_SOURCE, "-o", "@/no/such/folder/a.png"},
       "opening output: "},
      {"a folder as the file",
       {"--plugin", FAKE_SOURCE, "--format", "png", "-o", "@"},
       "opening output: "},
      {"a name ending in a slash",
       {"--plugin", FAKE_SOURCE, "--format", "png", "-o", "@/"},
       "opening output: "},
      {"unknown extension", {"--plugin", FAKE_SOURCE, "-o", "@/a.bmp"}, "reading output name: "},
      {"standard output without a format",
       {"--plugin", FAKE_SOURCE, "-o", "-"},
       "reading output name: -o - needs --format raw or --format y4m"},
      {"PNG to standard output",
       {"--plugin", FAKE_SOURCE, "-o", "-", "--format", "png"},
       "reading output name: only raw and y4m"},
      {"bad number pattern",
       {"--plugin", FAKE_SOURCE, "-o", "@/a_%s.png"},
       "reading output name: "},
      {"no output at all", {"--plugin", FAKE_SOURCE}, "reading options: no output"},
      {"frames not a number",
       {"--plugin", FAKE_SOURCE, "--frames", "many", "-o", "@/a.png"},
       "reading options: "},
      {"a codec the container cannot hold",
       {"--plugin", FAKE_SOURCE, "--codec", "h264", "-o", "@/a.webm"},
       "choosing codec: .webm holds vp9, not \"h264\""},
      {"a codec for a picture",
       {"--plugin", FAKE_SOURCE, "--codec", "h264", "-o", "@/a.png"},
       "choosing codec: --codec applies to .mp4 .mov .webm .mkv files only"},
      {"odd size for 4:2:0",
       {"--plugin", FAKE_SOURCE, "--size", "15x8", "-o", "@/a.mp4"},
       "opening encoder: H.264 needs a width and height that are multiples of 2; change --size"},
      {"HAP size not a multiple of 4",
       {"--plugin", FAKE_SOURCE, "--size", "18x8", "--codec", "hap", "-o", "@/a.mov"},
       "opening encoder: HAP needs a width and height that are multiples of 4"},
      {"unknown H.264 preset",
       {"--plugin", FAKE_SOURCE, "--x264-preset", "warp", "-o", "@/a.mp4"},
       "opening encoder: H.264 has no preset \"warp\""},
      {"video to standard output",
       {"--plugin", FAKE_SOURCE, "--format", "mp4", "-o", "-"},
       "reading output name: only raw and y4m can go to standard output"},
      {"crossfade as long as the clip",
       {"--plugin", FAKE_SOURCE, "--frames", "10", "--loop-crossfade", "1", "-o", "@/a.mp4"},
       "reading options: --loop-crossfade must be shorter than the clip"},
      {"supersample out of range",
       {"--plugin", FAKE_SOURCE, "--supersample", "5", "-o", "@/a.png"},
       "reading options: "},
      {"frames and duration both",
       {"--plugin", FAKE_SOURCE, "--frames", "2", "--duration", "1", "-o", "@/a.png"},
       "reading options: "},
      {"rate not a number",
       {"--plugin", FAKE_SOURCE, "--fps", "30/0", "-o", "@/a.png"},
       "reading options: --fps: \"30/0\" divides by zero"},
      {"start and start frame both",
       {"--plugin", FAKE_SOURCE, "--start", "1", "--start-frame", "30", "-o", "@/a.png"},
       "reading options: --start excludes --start-frame"},
      {"zero rate",
       {"--plugin", FAKE_SOURCE, "--fps", "0", "-o", "@/a.png"},
       "reading options: --fps: \"0\" is not above 0"},
      {"zero duration",
       {"--plugin", FAKE_SOURCE, "--duration", "0", "-o", "@/a.png"},
       "reading options: --duration"},
      {"an option that does not exist",
       {"--plugin", FAKE_SOURCE, "--colour", "red", "-o", "@/a.png"},
       "reading options: "},
      {"start before 0",
       {"--plugin", FAKE_SOURCE, "--start", "-5", "-o", "@/a.png"},
       "reading options: --start: \"-5\" is before 0; it must not be negative"},
      {"start not seconds",
       {"--plugin", FAKE_SOURCE, "--start", "1:30", "-o", "@/a.png"},
       "reading options: --start: \"1:30\""},
      {"last frame too late",
       {"--plugin", FAKE_SOURCE, "--fps", "0.01", "--start-frame", "10000000", "-o", "@/a.png"},
       "reading options: timing frames: frame 10000000 would be more than"},
      {"date not ISO 8601",
       {"--plugin", FAKE_SOURCE, "--date", "12/12/2026", "-o", "@/a.png"},
       "reading options: --date: \"12/12/2026\""},
      {"unknown clock",
       {"--plugin", FAKE_SOURCE, "--clock", "fast", "-o", "@/a.png"},
       "reading options: --clock: fast not in {exact,real}"},
  };
  for (const Case& c : kCases) Check(c);
}

TEST_F(RenderErrorTest, ContextThatCannotBeMadeNamesTheStepAndThePackages) {
  // Pointing the EGL loader at no vendor library leaves it with no driver at all.
  const ToolResult run =
      Check({"no EGL driver",
             {"env", "__EGL_VENDOR_LIBRARY_FILENAMES=" + elsewhere_.File("none.json"),
              "EGL_PLATFORM=surfaceless", VANTOREL_RENDER, "--plugin", FAKE_SOURCE, "--egl",
              "surfaceless", "-o", "@/a.png"},
             "making OpenGL context: "});
  // The refusal must also name the packages to install.
  EXPECT_NE(run.err.find("apt-get install libegl1 libgl1-mesa-dri libegl-mesa0"), std::string::npos)
      << run.err;
}

}  // namespace

namespace {

TEST_F(RenderErrorTest, FailureMidwayLeavesNothingBehind) {
  // At 0.05 fps each frame is 20 s of host time: the timed test plugin fails at frame 5, after
  // earlier frames were encoded.
  const char* kOutputs[] = {"@/a.png",  "@/a_%03d.png", "@/a.gif", "@/a.y4m",
                            "@/a.rgba", "@/a.mp4",      "@/a.mkv"};
  // At 0.05 fps the timed plugin fails at frame 5, after frames 0 to 4 were drawn. Each output
  // kind, including numbered sequences, still fails with status 1 and leaves the folder empty.
  for (const char* output : kOutputs) {
    Check({output,
           {"--plugin", FAKE_TIMED_SOURCE, "--size", "8x8", "--frames", "9", "--fps", "0.05", "-o",
            output},
           "drawing: the plugin failed frame 5"});
  }
}

}  // namespace

// The renderer's --preset: files and pictures as sources, --set over them, and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "PngFile.h"
#include "Preset.h"
#include "ToolRun.h"

namespace {

// Fixture that runs the renderer binary. Each test gets its own ScratchFolder for presets and
// pictures.
class PresetToolTest : public ::testing::Test {
 protected:
  ToolResult Render(std::vector<std::string> args) {
    // Every render through this helper puts the same size and "Speed=0" ahead of the test's own
    // arguments. Runs that must not carry that --set call RunTool directly.
    args.insert(args.begin(), {"--quiet", "--size", "96x64", "--set", "Speed=0"});
    return RunTool(VANTOREL_RENDER, args);
  }

  Picture Read(const std::string& path) {
    Picture picture;
    std::string error;
    // A failed read records a failure but still returns an empty picture, so the comparisons that
    // follow fail instead of crashing.
    EXPECT_TRUE(ReadPng(path, &picture, &error)) << error;
    return picture;
  }

  std::string Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(scratch_.File(name)) << text;
    return scratch_.File(name);
  }

  ScratchFolder scratch_;
};

TEST_F(PresetToolTest, PicturesCarryTheirValuesAndRenderAgain) {
  const std::string first = scratch_.File("first.png");
  ASSERT_EQ(Render({"--set", "Size=0.33", "--set", "Linear Scale=1", "-o", first}).exitCode, 0);
  std::string text;
  // The rendered picture must carry its preset in a text chunk, with the values given by --set
  // written as whole lines.
  ASSERT_TRUE(vtool::ReadPngText(first, vtool::kPresetPngKeyword, &text));
  EXPECT_NE(text.find("\nSize=0.33\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nLinear Scale=1\n"), std::string::npos) << text;

  // A picture is a preset: its values give the same picture without any --set.
  const std::string again = scratch_.File("again.png");
  // RunTool is called directly, so no "--set Speed=0" is added here. Speed, like Size, must come
  // from the preset recorded in the first picture.
  const ToolResult run =
      RunTool(VANTOREL_RENDER, {"--quiet", "--size", "96x64", "--preset", first, "-o", again});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The comparison is byte-for-byte RGBA, so any value the preset lost would show up as a
  // difference.
  EXPECT_EQ(Read(first).rgba, Read(again).rgba) << "the picture's preset drew another picture";
}

TEST_F(PresetToolTest, SetWinsOverThePreset) {
  const std::string preset = Write("look.preset", "[QTRV]\nSize=0.6\nCircles Softness=0.2\n");
  const std::string mixed = scratch_.File("mixed.png");
  const std::string plain = scratch_.File("plain.png");
  // "mixed" takes Size from --set and Circles Softness from the preset. "plain" sets both
  // directly, so the two pictures must match exactly.
  ASSERT_EQ(Render({"--preset", preset, "--set", "Size=0.33", "-o", mixed}).exitCode, 0);
  ASSERT_EQ(Render({"--set", "Size=0.33", "--set", "Circles Softness=0.2", "-o", plain}).exitCode,
            0);
  EXPECT_EQ(Read(mixed).rgba, Read(plain).rgba);
}

TEST_F(PresetToolTest, RefusalsNameTheFileAndLine) {
  struct Case {
    const char* text;  // nullptr: a picture without a preset
    const char* message;
  };
  const Case kCases[] = {
      {"[ABCD]\nSize=1\n", "look.preset:1: a preset for plugin \"ABCD\""},
      {"[QTRV]\n# fine\nNothing=1\n", "look.preset:3: unknown parameter \"Nothing\""},
      {"[QTRV]\nSize=big\n", "look.preset:2: value \"big\" for \"Size\" is not a number"},
      {nullptr, "bare.png: the picture carries no preset"},
  };
  const std::string bare = scratch_.File("bare.png");
  const uint8_t pixel[4] = {0, 0, 0, 255};
  // A 1x1 picture saved with no text chunk, used as a --preset source that has no preset.
  vtool::SavePng(bare, 1, 1, pixel);
  for (const Case& c : kCases) {
    // Each text case rewrites the same "look.preset"; the null case points at the bare picture
    // instead.
    const std::string source = c.text != nullptr ? Write("look.preset", c.text) : bare;
    const ToolResult run = Render({"--preset", source, "-o", scratch_.File("out.png")});
    EXPECT_EQ(run.exitCode, 1);
    // stderr must start with the tool name, the step and the source's full path inside the scratch
    // folder. The file:line and reason follow, found by the search below.
    EXPECT_EQ(run.err.rfind("vantorel-render: reading preset: " + scratch_.path() + "/", 0), 0u)
        << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Exactly one newline means the whole refusal is a single line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(PresetToolTest, SequenceFramesRecordTheirMomentWhereTimeIsExact) {
  // A plugin on host time draws each frame at frame / fps: its pictures say when.
  const ToolResult run =
      RunTool(VANTOREL_RENDER, {"--quiet", "--plugin", FAKE_TIMED_SOURCE, "--size", "8x8",
                                "--frames", "3", "--fps", "10", "-o", scratch_.File("f_%d.png")});
  // At 10 fps, frame 2 is drawn at 2 / 10 = 0.2 s. The picture's preset names the timed plugin's
  // section and that moment.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string text;
  ASSERT_TRUE(vtool::ReadPngText(scratch_.File("f_2.png"), vtool::kPresetPngKeyword, &text));
  EXPECT_NE(text.find("[QFAK]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntime=0.2\n"), std::string::npos) << text;

  // A plugin on its own clock, redirected to exact frame times, says when too.
  const std::string exact = scratch_.File("exact_%d.png");
  // Starting at 1 s at 4 fps, the two frames are numbered 4 and 5, so exact_5.png is the second
  // frame, at 5 / 4 = 1.25 s.
  ASSERT_EQ(Render({"--frames", "2", "--fps", "4", "--start", "1", "-o", exact}).exitCode, 0);
  ASSERT_TRUE(vtool::ReadPngText(scratch_.File("exact_5.png"), vtool::kPresetPngKeyword, &text));
  EXPECT_NE(text.find("\ntime=1.25\n"), std::string::npos) << text;

  // Drawn in real time, at some real moment: none is recorded.
  const std::string still = scratch_.File("still.png");
  ASSERT_EQ(Render({"--clock", "real", "-o", still}).exitCode, 0);
  ASSERT_TRUE(vtool::ReadPngText(still, vtool::kPresetPngKeyword, &text));
  EXPECT_EQ(text.find("time="), std::string::npos) << text;

  // And a picture of one plugin is no preset for another.
  const ToolResult refused = RunTool(VANTOREL_RENDER, {"--plugin", FAKE_TIMED_SOURCE, "--preset",
                                                       still, "-o", scratch_.File("x.png")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("a preset for plugin \"QTRV\", not for this one (\"QFAK\")"),
            std::string::npos)
      << refused.err;
}

TEST_F(PresetToolTest, APresetsMomentIsTheStartUnlessTheCommandLineGivesOne) {
  const std::string preset =
      Write("moment.preset", "[QTRV]\nSpeed=0.5\nVortex Speed=0.3\ntime=2.5\n");
  struct Case {
    std::vector<std::string> args;
    const char* start;  // the time the first frame must be drawn at
  };
  // With no start option, the preset's time=2.5 becomes the start. --start replaces it with its
  // own value. --start-frame 3 at 10 fps replaces it with 3 / 10 = 0.3.
  const Case kCases[] = {
      {{}, "2.5"},
      {{"--start", "1"}, "1"},
      {{"--start-frame", "3", "--fps", "10"}, "0.3"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.start);
    const std::string fromPreset = scratch_.File("preset.png");
    // RunTool is called directly, so Speed comes from the preset, not from the fixture's
    // "Speed=0".
    std::vector<std::string> args = {"--quiet", "--size", "96x64", "--preset", preset};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", fromPreset});
    const ToolResult run = RunTool(VANTOREL_RENDER, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string text;
    ASSERT_TRUE(vtool::ReadPngText(fromPreset, vtool::kPresetPngKeyword, &text));
    // The picture records, as its own moment, the start that was actually used.
    EXPECT_NE(text.find("\ntime=" + std::string(c.start) + "\n"), std::string::npos) << text;

    // The same picture as the values and the start given on the command line.
    const std::string direct = scratch_.File("direct.png");
    // The same values and start given only on the command line must draw the identical picture.
    ASSERT_EQ(RunTool(VANTOREL_RENDER, {"--quiet", "--size", "96x64", "--set", "Speed=0.5", "--set",
                                        "Vortex Speed=0.3", "--start", c.start, "-o", direct})
                  .exitCode,
              0);
    EXPECT_EQ(Read(fromPreset).rgba, Read(direct).rgba) << "differs from --start " << c.start;
  }
}

}  // namespace

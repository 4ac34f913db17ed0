// The viewer under a virtual X server: its own screenshot action must catch the pattern.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PatternMatch.h"
#include "Pictures.h"
#include "PngFile.h"
#include "Preset.h"
#include "ToolRun.h"

namespace {

// Each test gets its own ScratchFolder, removed with its contents when the fixture is destroyed.
class ViewToolTest : public ::testing::Test {
 protected:
  // Runs the viewer in a fresh virtual screen; fails loudly when xvfb-run is missing.
  ToolResult View(const std::vector<std::string>& args,
                  const std::string& plugin = VANTOREL_PLUGIN) {
    // XVFB_RUN is a path fixed at build time; it is empty or contains NOTFOUND when no xvfb-run
    // was found.
    const std::string xvfbRun = XVFB_RUN;
    if (xvfbRun.empty() || xvfbRun.find("NOTFOUND") != std::string::npos) {
      ADD_FAILURE() << "xvfb-run is not installed (apt-get install xvfb); the viewer needs an X "
                       "server";
      // The default ToolResult has exitCode -1, so the caller's exit-status assertions fail as
      // well.
      return ToolResult{};
    }
    // -a makes xvfb-run pick a free display number, so concurrent runs do not collide; -s passes
    // one 640×480 24-bit screen to the server; the viewer, its plugin and the test's arguments
    // follow.
    std::vector<std::string> all = {"-a",          "-s",       "-screen 0 640x480x24",
                                    VANTOREL_VIEW, "--plugin", plugin};
    all.insert(all.end(), args.begin(), args.end());
    return RunTool(xvfbRun, all);
  }

  // On a failed read the failure is recorded but an empty Picture is still returned, so the size
  // checks that follow fail too.
  Picture Read(const std::string& path) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(ReadPng(path, &picture, &error)) << error;
    return picture;
  }

  ScratchFolder scratch_;
};

TEST_F(ViewToolTest, ScreenshotAfterAFewFramesIsThePattern) {
  const std::string shot = scratch_.File("shot.png");
  const ToolResult run =
      View({"--size", "200x120", "--set", "Speed=0", "--set", "Circles Softness=0.2",
            "--screenshot-after", "5", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("saved 200x120 screenshot to " + shot), std::string::npos) << run.err;
  Picture picture;
  std::string error;
  ASSERT_TRUE(ReadPng(shot, &picture, &error)) << error;
  ASSERT_EQ(picture.width, 200u);
  ASSERT_EQ(picture.height, 120u);
  PatternParams params;
  // Only the softness differs from the defaults, matching the one --set besides Speed.
  params.circlesSoftness = 0.2f;
  // The screenshot is taken before the panel is drawn: the whole picture is the pattern.
  EXPECT_TRUE(MatchesPattern(params, picture));
}

TEST_F(ViewToolTest, ResizeMakesANewInstanceThatKeepsTheValues) {
  const std::string shot = scratch_.File("resized.png");
  const ToolResult run =
      View({"--size", "200x120", "--set", "Speed=0", "--set", "Size=0.6", "--resize", "150x100",
            "--screenshot-after", "8", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Picture picture;
  std::string error;
  ASSERT_TRUE(ReadPng(shot, &picture, &error)) << error;
  ASSERT_EQ(picture.width, 150u) << "the drawing surface did not follow the window";
  ASSERT_EQ(picture.height, 100u);
  PatternParams params;
  params.size = 0.6f;
  // Centred on the new viewport and still at the size set before the resize.
  EXPECT_TRUE(MatchesPattern(params, picture));
}

TEST_F(ViewToolTest, BadInputFailsWithItsReason) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case kCases[] = {
      {{"--set", "Nothing=1", "--frames", "1"}, "vantorel-view: setting parameter: unknown"},
      {{"--size", "0x0", "--frames", "1"}, "vantorel-view: reading size"},
      {{"--set", "Size=big", "--frames", "1"}, "vantorel-view: setting parameter: value"},
      {{"--no-such-option", "--frames", "1"}, "vantorel-view: reading options: "},
  };
  for (const Case& c : kCases) {
    const ToolResult run = View(c.args);
    // One status for every failure, usage errors included.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(ViewToolTest, SavedLookRendersIdentically) {
  // Both speeds 0: the picture is the same whenever it is drawn.
  const ToolResult view =
      View({"--size", "160x100", "--set", "Speed=0", "--set", "Size=0.33", "--set",
            "Linear Scale=1", "--set", "Circles Softness=0.2", "--save-folder", scratch_.path(),
            "--save-preset-after", "3", "--screenshot-after", "3"});
  ASSERT_EQ(view.exitCode, 0) << view.err;
  // In an empty save folder, numbering starts at 1 for both the preset and the screenshot.
  const std::string preset = scratch_.File("vantorel-view-1.preset");
  const std::string shot = scratch_.File("vantorel-view-1.png");
  EXPECT_NE(view.err.find("saved preset to " + preset), std::string::npos) << view.err;
  const std::string text = ReadWholeFile(preset);
  // The preset must carry its section header and the Size line exactly as set.
  EXPECT_NE(text.find("[QTRV]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSize=0.33\n"), std::string::npos) << text;

  const Picture seen = Read(shot);
  // Renders once from the saved preset and once from the screenshot itself, which carries its
  // preset in a PNG text chunk; both must reproduce the viewer's picture.
  for (const std::string& source : {preset, shot}) {
    SCOPED_TRACE(source);
    const std::string rendered = scratch_.File("rendered.png");
    const ToolResult render = RunTool(
        VANTOREL_RENDER, {"--quiet", "--size", "160x100", "--preset", source, "-o", rendered});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const Picture again = Read(rendered);
    ASSERT_EQ(again.width, seen.width);
    ASSERT_EQ(again.height, seen.height);
    size_t differing = 0;
    // Every RGBA byte is compared, alpha included.
    for (size_t i = 0; i < seen.rgba.size(); ++i) differing += seen.rgba[i] != again.rgba[i];
    EXPECT_EQ(differing, 0u) << "bytes differing between the viewer's and the renderer's picture";
  }
}

TEST_F(ViewToolTest, SavesTakeTheNextNumberAndKeepExistingFiles) {
  for (const char* name :
       {"vantorel-view-1.png", "vantorel-view-4.png", "vantorel-view-2.preset"}) {
    // Writes "kept" into each placeholder so the checks below can tell it was not overwritten.
    std::ofstream(scratch_.File(name)) << "kept";
  }
  const ToolResult run = View({"--size", "64x48", "--save-folder", scratch_.path(),
                               "--screenshot-after", "2", "--save-preset-after", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(scratch_.File("vantorel-view-1.png")), "kept");
  EXPECT_EQ(ReadWholeFile(scratch_.File("vantorel-view-4.png")), "kept");
  EXPECT_EQ(ReadWholeFile(scratch_.File("vantorel-view-2.preset")), "kept");
  // Each kind is numbered one past its highest existing number: screenshots 1 and 4 give 5, preset
  // 2 gives 3; gaps such as 2 and 3 are not filled.
  EXPECT_EQ(Read(scratch_.File("vantorel-view-5.png")).width, 64u);
  EXPECT_NE(ReadWholeFile(scratch_.File("vantorel-view-3.preset")).find("[QTRV]"),
            std::string::npos);
}

TEST_F(ViewToolTest, GivenScreenshotNameIsReplacedOnlyWhenAsked) {
  const std::string shot = scratch_.File("shot.png");
  std::ofstream(shot) << "kept";
  const ToolResult refused =
      View({"--size", "64x48", "--screenshot", shot, "--screenshot-after", "1"});
  // Without --overwrite, an existing file named by --screenshot is refused and left as it was.
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("vantorel-view: saving screenshot: " + shot +
                             ": exists; give --overwrite to replace it"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadWholeFile(shot), "kept");

  const ToolResult replaced =
      View({"--size", "64x48", "--screenshot", shot, "--overwrite", "--screenshot-after", "1"});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(Read(shot).width, 64u);
}

TEST_F(ViewToolTest, PresetOnTheCommandLineIsReadLikeTheRenderers) {
  const std::string preset = scratch_.File("look.preset");
  // A preset with its section header, then Speed and Size.
  std::ofstream(preset) << "[QTRV]\nSpeed=0\nSize=0.6\n";
  const std::string shot = scratch_.File("shot.png");
  const ToolResult run = View({"--size", "200x120", "--preset", preset, "--set", "Size=0.45",
                               "--screenshot-after", "3", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PatternParams params;
  params.size = 0.45f;  // --set wins over the preset
  EXPECT_TRUE(MatchesPattern(params, Read(shot)));

  std::ofstream(preset) << "[QTRV]\nSpeed=0\nSpeed=1\n";
  const ToolResult refused = View({"--preset", preset, "--frames", "1"});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("vantorel-view: reading preset: " + preset +
                             ":3: \"Speed\" set again (first on line 2)"),
            std::string::npos)
      << refused.err;
}

TEST_F(ViewToolTest, ScreenshotAtAMomentRendersIdentically) {
  // Paused at a preset's moment, or running: the screenshot records when, and the renderer
  // draws that moment from the picture's own preset.
  const std::string preset = scratch_.File("moment.preset");
  // time=2.5 opens the viewer paused at 2.5 seconds.
  std::ofstream(preset) << "[QTRV]\nSpeed=0.5\nVortex Speed=0.3\ntime=2.5\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* keys;  // pressed during the run: "FRAME:KEY,..."
    const char* time;  // the moment the screenshot must record, or empty: any
  };
  // In the stepped case, three steps back and one forward leave two back: 2.5 less 2/30 is
  // 2.433333333.
  const Case kCases[] = {
      {"paused", {"--preset", preset, "--screenshot-after", "4"}, "", "2.5"},
      // The live picture keeps Speed 0.5's phase after R resets Speed: not what the values say.
      {"paused after a reset", {"--preset", preset, "--screenshot-after", "4"}, "2:R", "2.5"},
      {"stepped back and forth",
       {"--preset", preset, "--screenshot-after", "7"},
       "2:Left,3:Left,4:Left,5:Right",
       "2.433333333"},
      {"running",
       {"--set", "Speed=0.5", "--set", "Vortex Speed=0.3", "--screenshot-after", "6"},
       "",
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string shot = scratch_.File(std::string(c.name) + ".png");
    std::vector<std::string> args = {"--size", "160x100", "--screenshot", shot};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The keys the viewer presses during the run come from this variable. It is set just before
    // the run and removed after, so an empty list or the next case is not affected.
    setenv("VANTOREL_VIEW_TEST_KEYS", c.keys, 1);
    const ToolResult view = View(args);
    unsetenv("VANTOREL_VIEW_TEST_KEYS");
    ASSERT_EQ(view.exitCode, 0) << view.err;
    std::string text;
    // The screenshot must carry its preset text under kPresetPngKeyword, and that text must
    // contain a time line.
    ASSERT_TRUE(vtool::ReadPngText(shot, vtool::kPresetPngKeyword, &text));
    const size_t at = text.find("\ntime=");
    ASSERT_NE(at, std::string::npos) << "no moment recorded: " << text;
    // An empty expected time accepts any moment, but the moment must still be recorded.
    if (*c.time != '\0') {
      EXPECT_NE(text.find("\ntime=" + std::string(c.time) + "\n"), std::string::npos) << text;
    }

    const std::string rendered = scratch_.File("rendered.png");
    const ToolResult render = RunTool(
        VANTOREL_RENDER, {"--quiet", "--size", "160x100", "--preset", shot, "-o", rendered});
    ASSERT_EQ(render.exitCode, 0) << render.err;
    const Picture seen = Read(shot);
    const Picture again = Read(rendered);
    ASSERT_EQ(again.rgba.size(), seen.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < seen.rgba.size(); ++i) {
      // Every fourth byte is alpha and is skipped, so only RGB is compared.
      differing += i % 4 != 3 && seen.rgba[i] != again.rgba[i];
    }
    EXPECT_EQ(differing, 0u) << "RGB bytes differing between the viewer's picture at "
                             << text.substr(at + 1) << " and the renderer's";

    // The moment shows: time 0 is another picture.
    const std::string origin = scratch_.File("origin.png");
    // Rendering the same preset from --start 0 must give a different picture, which shows the
    // viewer did not draw time 0.
    ASSERT_EQ(RunTool(VANTOREL_RENDER, {"--quiet", "--size", "160x100", "--preset", shot, "--start",
                                        "0", "-o", origin})
                  .exitCode,
              0);
    EXPECT_NE(Read(origin).rgba, seen.rgba) << "the viewer drew time 0";
  }
}

TEST_F(ViewToolTest, APluginOnItsOwnClockRecordsNoMoment) {
  // It reads no clock the viewer can redirect: the picture shows some real moment, not a known one.
  const std::string shot = scratch_.File("own-clock.png");
  const ToolResult run =
      View({"--size", "64x48", "--screenshot-after", "2", "--screenshot", shot}, FAKE_SOURCE);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string text;
  ASSERT_TRUE(vtool::ReadPngText(shot, vtool::kPresetPngKeyword, &text));
  // The recorded preset is the fake plugin's own section, with no time line in it.
  EXPECT_NE(text.find("[QFAK]\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("time="), std::string::npos) << text;
}

class ViewInputTest : public ViewToolTest {};

TEST_F(ViewInputTest, ScreenshotShowsTheInputAtTheViewersMoment) {
  // 37x23 lies in a 64x32 allocation; the picture must come back whole and upright.
  std::vector<uint8_t> still(37 * 23 * 4);
  // Alpha is opaque; the other bytes are i*13/4 truncated to 8 bits, so neighbouring pixels and
  // channels differ and any flip or shift shows.
  for (size_t i = 0; i < still.size(); ++i) still[i] = i % 4 == 3 ? 255 : uint8_t(i * 13 / 4);
  const std::string png = scratch_.File("still.png");
  vtool::SavePng(png, 37, 23, still.data());
  const std::string clip = scratch_.File("grey.y4m");
  // Six grey frames at 30 per second, so 0.1 s falls on frame 3.
  ASSERT_TRUE(WriteGreyClip(clip, "30:1", 6));
  // Opens paused at 0.1 s: the clip's frame 3.
  const std::string preset = scratch_.File("moment.preset");
  std::ofstream(preset) << "[QTIV]\ntime=0.1\n";

  struct Case {
    const char* name;
    std::string input;
    const char* keys;
    int grey;  // the clip frame's level, or -1: the still exactly
  };
  const Case kCases[] = {
      {"a still", png, "", -1},
      {"a video, paused", clip, "", GreyClipLevel(3)},
      {"a video, stepped on twice", clip, "2:Right,3:Right", GreyClipLevel(5)},
      {"a video, stepped back", clip, "2:Left", GreyClipLevel(2)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string shot = scratch_.File("shot.png");
    setenv("VANTOREL_VIEW_TEST_KEYS", c.keys, 1);
    // --overwrite is needed because every case writes the same shot path.
    const ToolResult run = View({"--size", "37x23", "--input", c.input, "--preset", preset,
                                 "--screenshot", shot, "--overwrite", "--screenshot-after", "5"},
                                INPUT_VIEW);
    unsetenv("VANTOREL_VIEW_TEST_KEYS");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture picture = Read(shot);
    ASSERT_EQ(picture.width, 37u);
    ASSERT_EQ(picture.height, 23u);
    if (c.grey < 0) {
      EXPECT_EQ(picture.rgba, still) << "the still came back changed";
    } else {
      // For clips only the red byte of the centre pixel is checked, and it may differ from the
      // frame's level by 1.
      EXPECT_NEAR(picture.At(18, 11)[0], c.grey, 1);
    }
  }
}

TEST_F(ViewInputTest, InputsOutsideThePluginsLimitsAreRefused) {
  const std::vector<uint8_t> pixel = {1, 2, 3, 255};
  const std::string png = scratch_.File("one.png");
  vtool::SavePng(png, 1, 1, pixel.data());
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case kCases[] = {
      {{"--frames", "1"}, "vantorel-view: checking inputs: "},
      {{"--input", png, "--input", png, "--frames", "1"}, "takes at most 1 input, but 2"},
      {{"--input", scratch_.File("missing.png"), "--frames", "1"}, "vantorel-view: reading input"},
  };
  for (const Case& c : kCases) {
    const ToolResult run = View(c.args, INPUT_VIEW);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace

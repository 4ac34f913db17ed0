// Exact frame time end to end: plugins that read their own clock get each frame's exact time,
// ranges rendered alone equal the same frames of a whole run, and runs repeat byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PatternMatch.h"
#include "Pictures.h"
#include "ToolRun.h"

namespace {

using Pixel = std::vector<uint8_t>;

constexpr const char* kWarning = "vantorel-render: warning: ";

// EXPECT rather than ASSERT: an unreadable file is reported and an empty picture returned, so the
// remaining checks still run.
Picture ReadFrame(const std::string& path) {
  Picture picture;
  std::string error;
  EXPECT_TRUE(ReadPng(path, &picture, &error)) << error;
  return picture;
}

int CountLines(const std::string& text, const std::string& part) {
  int count = 0;
  // Searching again from at + 1 also counts overlapping matches; this counts occurrences, not
  // lines.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Whether two renders of one frame agree within one level. The phases accumulate in other
// steps, so a hard edge may fall the other side of a few pixel centres: one in 10000 pixels.
::testing::AssertionResult WithinOneLevel(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  int beyond = 0;
  // Each pixel is counted once, however many of its four channels differ, because of the break.
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    for (size_t c = 0; c < 4; ++c) {
      if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 1) {
        ++beyond;
        break;
      }
    }
  }
  // Integer division: 1920x1080 allows 207 pixels beyond one level, and a picture under 10000
  // pixels allows none.
  const int allowed = static_cast<int>(a.width * a.height / 10000);
  if (beyond <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << beyond << " pixels differ by more than one level";
}

TEST(ExactTimeRenderTest, APluginReadingSteadyClockGetsEachFramesTime) {
  // The clock test plugin paints grey level k after k/100 s of its own steady clock.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<int> numbers;  // of the files written
    std::vector<int> levels;   // grey in them
  };
  // Levels follow the frame's time, not its index in the run: at 0.5 fps the second frame is 2 s
  // in, so level 200; at 30 fps from 0.55 s the frames are 0.55 s and about 0.583 s, so levels 55
  // and 58, numbered 17 and 18.
  const Case kCases[] = {
      {"from the start", {"--fps", "100", "--frames", "3"}, {0, 1, 2}, {0, 1, 2}},
      {"from frame 40",
       {"--fps", "100", "--start-frame", "40", "--frames", "2"},
       {40, 41},
       {40, 41}},
      {"from 0.5 s", {"--fps", "100", "--start", "0.5", "--frames", "2"}, {50, 51}, {50, 51}},
      {"as a rational, at 1.5 s", {"--fps", "200/2", "--start", "1.5"}, {150}, {150}},
      {"2 s a frame, not waited for", {"--fps", "0.5", "--frames", "2"}, {0, 1}, {0, 200}},
      {"between frames", {"--fps", "30", "--start", "0.55", "--frames", "2"}, {17, 18}, {55, 58}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    // At 4x2 the plugin's half is one row, and At(0, 0) is expected in the grey, painted half
    // rather than the black one.
    std::vector<std::string> args = {"--plugin", FAKE_CLOCK_SOURCE,           "--size", "4x2",
                                     "-o",       scratch.File("out_%04d.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult run = RunTool(VANTOREL_RENDER, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CountLines(run.err, kWarning), 0) << run.err;
    std::vector<std::string> names;
    for (int number : c.numbers) {
      char name[32];
      snprintf(name, sizeof name, "out_%04d.png", number);
      names.push_back(name);
    }
    // Checks the exact set of files written, so a numbering shifted by one fails here before any
    // pixel is read.
    ASSERT_EQ(scratch.Entries(), names);
    for (size_t f = 0; f < names.size(); ++f) {
      const auto grey = static_cast<uint8_t>(c.levels[f]);
      EXPECT_EQ(ReadFrame(scratch.File(names[f])).At(0, 0), (Pixel{grey, grey, grey, 255}))
          << names[f];
    }
  }
}

TEST(ExactTimeRenderTest, APluginReadingNoClockIsPacedWithOneWarning) {
  struct Case {
    const char* clock;
    int warnings;
  };
  // 5 fps leaves each 4x4 frame 200 ms, so that no frame is late on a busy machine.
  const Case kCases[] = {{"exact", 1}, {"real", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.clock);
    ScratchFolder scratch;
    const ToolResult run =
        RunTool(VANTOREL_RENDER, {"--plugin", FAKE_SOURCE, "--size", "4x4", "--frames", "2",
                                  "--fps", "5", "--clock", c.clock, "-o", scratch.File("a.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CountLines(run.err, kWarning), c.warnings) << run.err;
    if (c.warnings == 0) continue;
    const size_t warning = run.err.find("cannot give the plugin exact frame times");
    EXPECT_NE(warning, std::string::npos) << run.err;
    // The warning must appear before the progress line that mentions "/2 frames".
    EXPECT_LT(warning, run.err.find("/2 frames")) << "the warning comes before the frames";
  }
}

// Vantorel with Speed 0.5 and Vortex Speed 0.3 at 30 fps: frame k turns by 2 x 0.5 x k / 30
// and its vortex by 2 x 0.3 x k / 30.
PatternParams VantorelAt(int k) {
  PatternParams params;
  // The same float arithmetic as the plugin gets: frame 7 gives time 7/30, about 0.233, and time2
  // 0.14.
  params.time = 2.0f * 0.5f * static_cast<float>(k) / 30.0f;
  params.time2 = 2.0f * 0.3f * static_cast<float>(k) / 30.0f;
  return params;
}

std::vector<std::string> VantorelArgs(const std::string& size, std::vector<std::string> more) {
  // A fixed --date keeps every run independent of when the test runs, and --quiet keeps stderr
  // free of progress.
  std::vector<std::string> args = {"--plugin",
                                   VANTOREL_PLUGIN,
                                   "--quiet",
                                   "--size",
                                   size,
                                   "--set",
                                   "Speed=0.5",
                                   "--set",
                                   "Vortex Speed=0.3",
                                   "--date",
                                   "2026-12-12T18:30:00Z"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

class VantorelExactTimeTest : public ::testing::TestWithParam<const char*> {};

TEST_P(VantorelExactTimeTest, FramesMatchTheReferenceAtTheirExactTime) {
  const std::string size = GetParam();
  const bool huge = size == "3840x2160";
  ScratchFolder scratch;
  // A whole run; at 3840x2160 a short one, the later frames rendered as ranges.
  const int wholeFrames = huge ? 8 : 30;
  const ToolResult whole =
      RunTool(VANTOREL_RENDER, VantorelArgs(size, {"--frames", std::to_string(wholeFrames), "-o",
                                                   scratch.File("whole_%04d.png")}));
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  for (const int k : {7, 29}) {
    // Range files are numbered by their frame, so --start-frame 7 writes range_0007.png.
    const ToolResult range =
        RunTool(VANTOREL_RENDER, VantorelArgs(size, {"--start-frame", std::to_string(k), "--frames",
                                                     "1", "-o", scratch.File("range_%04d.png")}));
    ASSERT_EQ(range.exitCode, 0) << range.err;
  }
  struct Check {
    int k;
    const char* file;
  };
  const Check kChecks[] = {
      {0, "whole_0000.png"}, {7, "whole_0007.png"}, {7, "range_0007.png"}, {29, "range_0029.png"}};
  for (const Check& check : kChecks) {
    SCOPED_TRACE(check.file);
    EXPECT_TRUE(MatchesPattern(VantorelAt(check.k), ReadFrame(scratch.File(check.file))));
  }
  if (!huge) {
    EXPECT_TRUE(MatchesPattern(VantorelAt(29), ReadFrame(scratch.File("whole_0029.png"))));
    EXPECT_TRUE(WithinOneLevel(ReadFrame(scratch.File("range_0029.png")),
                               ReadFrame(scratch.File("whole_0029.png"))))
        << "frame 29 rendered alone against the whole run's";
  }
  // Frame 7 exists at both sizes in the whole run and as a range, so this comparison runs for
  // every size.
  EXPECT_TRUE(WithinOneLevel(ReadFrame(scratch.File("range_0007.png")),
                             ReadFrame(scratch.File("whole_0007.png"))))
      << "frame 7 rendered alone against the whole run's";
}

INSTANTIATE_TEST_SUITE_P(Sizes, VantorelExactTimeTest, ::testing::Values("1920x1080", "3840x2160"));

TEST(ExactTimeRenderTest, TwoRunsAreByteIdentical) {
  ScratchFolder scratch;
  for (const char* run : {"a", "b"}) {
    const ToolResult result = RunTool(
        VANTOREL_RENDER, VantorelArgs("320x180", {"--frames", "12", "--fps", "24000/1001", "-o",
                                                  scratch.File(std::string(run) + "_%02d.png")}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  for (int f = 0; f < 12; ++f) {
    char a[16], b[16];
    snprintf(a, sizeof a, "a_%02d.png", f);
    snprintf(b, sizeof b, "b_%02d.png", f);
    EXPECT_EQ(ReadWholeFile(scratch.File(a)), ReadWholeFile(scratch.File(b))) << "frame " << f;
  }
  // Guards against two identical runs that are identical only because nothing moved.
  EXPECT_NE(ReadWholeFile(scratch.File("a_00.png")), ReadWholeFile(scratch.File("a_11.png")))
      << "the pattern did not move";
}

TEST(ExactTimeRenderTest, RangesFromTwoProcessesJoinIntoTheWholeRun) {
  // The recipe of docs/rendering-at-scale.md, on two local processes.
  ScratchFolder scratch;
  const std::vector<std::string> render = {
      VANTOREL_RENDER, "--plugin", VANTOREL_PLUGIN, "--quiet", "--size",
      "160x90",        "--set",    "Speed=0.5",     "--set",   "1=0.3"};
  // Two jobs at a time, and --halt now,fail=1 stops both as soon as one fails; ::: 0 12
  // substitutes each start frame for {}, so the parts cover frames 0 to 23.
  std::vector<std::string> ranges = {"-j2", "--halt", "now,fail=1"};
  ranges.insert(ranges.end(), render.begin(), render.end());
  ranges.insert(ranges.end(), {"--start-frame", "{}", "--frames", "12", "-o",
                               scratch.File("part_%04d.png"), ":::", "0", "12"});
  const ToolResult parallel = RunTool(GNU_PARALLEL, ranges);
  ASSERT_EQ(parallel.exitCode, 0) << "GNU parallel (" << GNU_PARALLEL << "; install the package "
                                  << "parallel): " << parallel.err;
  // Drops the executable path, which RunTool takes apart from the arguments, so both runs use the
  // same settings.
  std::vector<std::string> whole(render.begin() + 1, render.end());
  whole.insert(whole.end(), {"--frames", "24", "-o", scratch.File("whole_%04d.png")});
  const ToolResult run = RunTool(VANTOREL_RENDER, whole);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 24 parts plus 24 whole frames; a range that wrote over or beside another would change the
  // count.
  ASSERT_EQ(scratch.Entries().size(), 48u) << "24 frames in ranges and 24 whole";
  for (int f = 0; f < 24; ++f) {
    char part[32], one[32];
    snprintf(part, sizeof part, "part_%04d.png", f);
    snprintf(one, sizeof one, "whole_%04d.png", f);
    EXPECT_TRUE(WithinOneLevel(ReadFrame(scratch.File(part)), ReadFrame(scratch.File(one))))
        << "frame " << f;
  }
}

}  // namespace

// Output quality options end to end: supersampling, the loop crossfade, and the one-line
// warnings about outputs that would not come out as meant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Pictures.h"
#include "ToolRun.h"

namespace {

// The mean absolute difference of two equal-sized byte pictures, over colour bytes only.
double MeanDifference(const uint8_t* a, const uint8_t* b, size_t bytes) {
  double sum = 0.0;
  for (size_t i = 0; i < bytes; ++i) {
    if (i % 4 != 3) sum += std::abs(a[i] - b[i]);
  }
  return sum / (bytes * 3.0 / 4.0);
}

TEST(RenderQualityTest, SupersampleIsTheBoxFilteredBigPicture) {
  // With both speeds 0 the pattern stands still, so the big and small runs draw the same moment.
  ScratchFolder scratch;
  const std::vector<std::string> still = {"--plugin", VANTOREL_PLUGIN, "--quiet",       "--set",
                                          "Speed=0",  "--set",         "Vortex Speed=0"};
  for (const uint32_t factor : {2u, 3u}) {
    SCOPED_TRACE("factor " + std::to_string(factor));
    const uint32_t width = 40;
    const uint32_t height = 24;
    std::vector<std::string> big = still;
    big.insert(big.end(),
               {"--size", std::to_string(width * factor) + "x" + std::to_string(height * factor),
                "-o", scratch.File("big.png")});
    std::vector<std::string> small = still;
    small.insert(small.end(),
                 {"--size", std::to_string(width) + "x" + std::to_string(height), "--supersample",
                  std::to_string(factor), "-o", scratch.File("small.png")});
    ASSERT_EQ(RunTool(VANTOREL_RENDER, big).exitCode, 0);
    ASSERT_EQ(RunTool(VANTOREL_RENDER, small).exitCode, 0);
    Picture bigPicture;
    Picture smallPicture;
    std::string error;
    ASSERT_TRUE(ReadPng(scratch.File("big.png"), &bigPicture, &error)) << error;
    ASSERT_TRUE(ReadPng(scratch.File("small.png"), &smallPicture, &error)) << error;
    ASSERT_EQ(smallPicture.width, width);
    ASSERT_EQ(smallPicture.height, height);
    int between = 0;  // pixels whose level lies strictly between black and white
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x) {
        for (int c = 0; c < 4; ++c) {
          unsigned sum = 0;
          for (uint32_t dy = 0; dy < factor; ++dy) {
            for (uint32_t dx = 0; dx < factor; ++dx) {
              sum += bigPicture.At(x * factor + dx, y * factor + dy)[c];
            }
          }
          const unsigned area = factor * factor;
          ASSERT_EQ(smallPicture.At(x, y)[c], (sum + area / 2) / area)
              << "pixel " << x << "," << y << " component " << c;
        }
        const uint8_t level = smallPicture.At(x, y)[0];
        if (level > 0 && level < 255) ++between;
      }
    }
    EXPECT_GT(between, 0) << "hard edges should get levels in between";
  }
}

TEST(RenderQualityTest, LoopCrossfadeMixesTheTailIntoTheStart) {
  // The timed test plugin paints its host time as blue: at 10 fps frame k is blue k/10, so each
  // output frame's blue tells which drawn frames it holds. Six frames with a fade of two: drawn
  // frames 2..5 come out first, then mix(6, 0, 0/2) and mix(7, 1, 1/2).
  const ToolResult run = RunTool(
      VANTOREL_RENDER, {"--plugin", FAKE_TIMED_SOURCE, "--quiet", "--size", "2x2", "--fps", "10",
                        "--frames", "6", "--loop-crossfade", "0.2", "-o", "-", "--format", "raw"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.out.size(), 6u * 2 * 2 * 4);
  const auto blue = [](int drawn) { return std::lround(255.0 * drawn / 10.0); };
  const long kExpected[] = {blue(2), blue(3), blue(4),
                            blue(5), blue(6), (blue(7) + blue(1) + 1) / 2};
  for (int frame = 0; frame < 6; ++frame) {
    // The upper row holds the colour; byte 2 of the first pixel is its blue.
    EXPECT_NEAR(static_cast<uint8_t>(run.out[static_cast<size_t>(frame) * 16 + 2]),
                kExpected[frame], 1)
        << "output frame " << frame;
  }
}

TEST(RenderQualityTest, LoopHasNoSeam) {
  // The real plugin turning in real time: the step from the last frame back to the first is no
  // larger than the steps inside the clip, while the clip's two ends are far apart.
  const ToolResult run =
      RunTool(VANTOREL_RENDER, {"--plugin", VANTOREL_PLUGIN, "--quiet", "--size", "48x48", "--set",
                                "Speed=0.6", "--fps", "30", "--frames", "24", "--loop-crossfade",
                                "0.3", "-o", "-", "--format", "raw"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  constexpr size_t frameBytes = 48 * 48 * 4;
  ASSERT_EQ(run.out.size(), 24 * frameBytes);
  const auto frame = [&run](size_t i) {
    return reinterpret_cast<const uint8_t*>(run.out.data()) + i * frameBytes;
  };
  double largestStep = 0.0;
  for (size_t i = 1; i < 24; ++i) {
    largestStep = std::max(largestStep, MeanDifference(frame(i - 1), frame(i), frameBytes));
  }
  const double seam = MeanDifference(frame(23), frame(0), frameBytes);
  EXPECT_LE(seam, largestStep * 1.25) << "the loop jumps where it wraps";
  EXPECT_GT(MeanDifference(frame(8), frame(0), frameBytes), largestStep)
      << "the pattern should move over the clip for this test to mean anything";
}

TEST(RenderQualityTest, WarningsSayWhatToDo) {
  const struct {
    const char* what;
    std::vector<std::string> args;  // "@" is the scratch folder
    const char* warning;            // within the line "vantorel-render: warning: ..."
  } kCases[] = {
      {"extension against --format",
       {"--format", "gif", "-o", "@/a.png"},
       "@/a.png: the name says png but --format gif writes gif"},
      {"literal percent in a sequence",
       {"--frames", "2", "-o", "@/100%%_%d.png"},
       "\"%%\" stands for one \"%\" in the file names (@/100%_0.png)"},
      {"GIF faster than its delays",
       {"--frames", "3", "--fps", "60", "-o", "@/a.gif"},
       "@/a.gif: at 60 fps GIF frames last under 2/100 s, which browsers show for 1/10 s: the GIF "
       "plays at about 21.4 fps; use --fps 50 or less"},
      {"GIF at 100 fps",
       {"--frames", "3", "--fps", "100", "-o", "@/a.gif"},
       "plays at about 10 fps"},
      {"standard parameter above 1",
       {"--set", "Red=1.5", "-o", "@/a.png"},
       "\"Red\" = 1.5 is outside 0 to 1"},
      {"standard parameter below 0",
       {"--set", "Green=-0.25", "-o", "@/a.png"},
       "\"Green\" = -0.25 is outside 0 to 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    std::vector<std::string> args = {"--plugin", FAKE_SOURCE, "--size", "4x4"};
    for (std::string arg : c.args) {
      const size_t at = arg.find('@');
      if (at != std::string::npos) arg.replace(at, 1, scratch.path());
      args.push_back(arg);
    }
    const ToolResult run = RunTool(VANTOREL_RENDER, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string warning = c.warning;
    for (size_t at = warning.find('@'); at != std::string::npos; at = warning.find('@')) {
      warning.replace(at, 1, scratch.path());
    }
    EXPECT_NE(run.err.find("vantorel-render: warning: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
  }
  // A clean run says nothing of the kind (real time asked for: this plugin reads no clock).
  ScratchFolder scratch;
  const ToolResult clean = RunTool(VANTOREL_RENDER, {"--plugin", FAKE_SOURCE, "--clock", "real",
                                                     "--size", "4x4", "-o", scratch.File("a.png")});
  EXPECT_EQ(clean.err.find("warning"), std::string::npos) << clean.err;
}

}  // namespace

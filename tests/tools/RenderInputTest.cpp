// Pictures and videos handed to a plugin with --input: the test effects draw their inputs
// unchanged, so the output shows exactly what the plugin received, frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "PngFile.h"
#include "ToolRun.h"

namespace {

// Every pixel differs from its neighbours and the picture from its mirror images.
std::vector<uint8_t> Distinct(uint32_t width, uint32_t height) {
  // Red is 7 times x, green 11 times y and blue 5 times (x + 2y), each stored as uint8_t. The
  // top-left pixel is (0,0,0), while a flipped picture would put a nonzero channel there.
  std::vector<uint8_t> rgba(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 11);
      p[2] = static_cast<uint8_t>((x + 2 * y) * 5);
      p[3] = 255;
    }
  }
  return rgba;
}

// Smooth, for a lossy format: red across, green down.
std::vector<uint8_t> Gradient(uint32_t width, uint32_t height) {
  std::vector<uint8_t> rgba(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
      // The divisor width - 1 needs a width of at least 2, and likewise for height. At 37 wide, x
      // = 36 gives 255 and x = 18 gives 18 * 255 / 36 = 127.
      p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
      p[2] = 96;
      p[3] = 255;
    }
  }
  return rgba;
}

ToolResult Render(const std::string& plugin, const std::vector<std::string>& more) {
  // The plugin and --quiet come first; the caller's arguments follow in order.
  std::vector<std::string> args = {"--plugin", plugin, "--quiet"};
  args.insert(args.end(), more.begin(), more.end());
  return RunTool(VANTOREL_RENDER, args);
}

ToolResult Ffmpeg(const std::vector<std::string>& more) {
  const std::string ffmpeg = FFMPEG;
  // An empty path, or one containing "NOTFOUND", counts as ffmpeg being absent. The failure is
  // recorded and a default ToolResult is returned without running anything.
  if (ffmpeg.empty() || ffmpeg.find("NOTFOUND") != std::string::npos) {
    ADD_FAILURE() << "ffmpeg is not installed (apt-get install ffmpeg); the tests make their "
                     "JPEG and Matroska inputs with it";
    return ToolResult{};
  }
  // "-v error" keeps ffmpeg's stderr to errors only, and "-y" lets it write over an output that
  // already exists.
  std::vector<std::string> args = {"-v", "error", "-y"};
  args.insert(args.end(), more.begin(), more.end());
  return RunTool(ffmpeg, args);
}

// Largest difference of any channel; -1 when the sizes differ.
int LargestDifference(const Picture& picture, const std::vector<uint8_t>& expected) {
  // Sizes are compared first so the loop below stays within both vectors.
  if (picture.rgba.size() != expected.size()) return -1;
  int largest = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    largest = std::max(largest, std::abs(int(picture.rgba[i]) - int(expected[i])));
  }
  return largest;
}

class RenderInputTest : public ::testing::Test {
 protected:
  Picture RenderOne(const std::string& plugin, const std::vector<std::string>& inputs,
                    const std::string& size) {
    // Every call writes the same out.png. The assertions record a failed run or read, and the
    // caller still gets a picture to check.
    const std::string out = scratch_.File("out.png");
    std::vector<std::string> args = {"--size", size, "-o", out};
    // Each input becomes its own "--input FILE" pair, in the order given.
    for (const std::string& input : inputs) args.insert(args.end(), {"--input", input});
    const ToolResult run = Render(plugin, args);
    Picture picture;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string error;
    EXPECT_TRUE(ReadPng(out, &picture, &error)) << error;
    return picture;
  }

  ScratchFolder scratch_;
};

TEST_F(RenderInputTest, StillsReachThePluginUprightAndWhole) {
  struct Case {
    const char* name;
    const char* file;
    bool distinct;  // else the smooth gradient
    bool jpeg;      // made from the PNG by ffmpeg
    int tolerance;
  };
  // 37x23 needs a 64x32 allocation: the plugin must take only the picture out of it.
  const Case kCases[] = {
      {"odd-sized PNG", "odd.png", true, false, 0},
      {"odd-sized JPEG", "odd.jpg", false, true, 12},
      // A colon in a name is no protocol.
      {"PNG named with a colon", "take:1.png", true, false, 0},
  };
  constexpr uint32_t kWidth = 37, kHeight = 23;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> rgba =
        c.distinct ? Distinct(kWidth, kHeight) : Gradient(kWidth, kHeight);
    // For the JPEG case the PNG is saved under another name, and ffmpeg then converts it to the
    // case's file name at quality 2.
    const std::string png = scratch_.File(c.jpeg ? "source.png" : c.file);
    vtool::SavePng(png, kWidth, kHeight, rgba.data());
    std::string input = png;
    if (c.jpeg) {
      input = scratch_.File(c.file);
      const ToolResult made = Ffmpeg({"-i", png, "-q:v", "2", input});
      ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    // The render size equals the picture's size, so the output can be compared pixel for pixel
    // with the source.
    const Picture out = RenderOne(INPUT_VIEW, {input}, "37x23");
    EXPECT_EQ(out.width, kWidth);
    EXPECT_EQ(out.height, kHeight);
    const int difference = LargestDifference(out, rgba);
    EXPECT_GE(difference, 0) << "sizes differ";
    EXPECT_LE(difference, c.tolerance) << "largest channel difference";
    // Top-left, a corner the flip or a lower-left misplacement would move.
    EXPECT_NEAR(out.At(0, 0)[0], rgba[0], c.tolerance);
    EXPECT_NEAR(out.At(0, 0)[1], rgba[1], c.tolerance);
  }
}

TEST_F(RenderInputTest, InputsArriveInTheOrderGiven) {
  const std::vector<uint8_t> red = {255, 0, 0, 255};
  const std::vector<uint8_t> blue = {0, 0, 255, 255};
  const std::string first = scratch_.File("red.png");
  const std::string second = scratch_.File("blue.png");
  vtool::SavePng(first, 1, 1, red.data());
  vtool::SavePng(second, 1, 1, blue.data());
  // At 8x4, column 1 lies in the left half and column 6 in the right, each read on row 2.
  const Picture out = RenderOne(INPUT_PAIR, {first, second}, "8x4");
  ASSERT_EQ(out.width, 8u);
  EXPECT_EQ(out.At(1, 2), red) << "input 0 belongs in the left half";
  EXPECT_EQ(out.At(6, 2), blue) << "input 1 belongs in the right half";
}

TEST_F(RenderInputTest, WithoutSizeTheOutputIsTheFirstInputsSize) {
  const std::string big = scratch_.File("big.png");
  const std::string small = scratch_.File("small.png");
  vtool::SavePng(big, 37, 23, Distinct(37, 23).data());
  vtool::SavePng(small, 8, 4, Distinct(8, 4).data());
  struct Case {
    const char* name;
    const char* plugin;
    std::vector<std::string> args;
    uint32_t width, height;
  };
  // With no --size, the size comes from the first input, even when a smaller second one follows.
  // An explicit --size wins over it. With no input, the default plugin renders at 640x360.
  const Case kCases[] = {
      {"one input", INPUT_VIEW, {"--input", big}, 37, 23},
      {"two inputs: the first", INPUT_PAIR, {"--input", big, "--input", small}, 37, 23},
      {"--size wins", INPUT_VIEW, {"--input", big, "--size", "8x4"}, 8, 4},
      {"no input", VANTOREL_PLUGIN, {}, 640, 360},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string out = scratch_.File("out.png");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", out});
    const ToolResult run = Render(c.plugin, args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Picture picture;
    std::string error;
    ASSERT_TRUE(ReadPng(out, &picture, &error)) << error;
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
  }
}

TEST_F(RenderInputTest, ASourceGivenAnInputIsWarnedThatItDrawsNone) {
  const std::string png = scratch_.File("one.png");
  vtool::SavePng(png, 8, 4, Distinct(8, 4).data());
  const ToolResult source = RunTool(VANTOREL_RENDER, {"--plugin", VANTOREL_PLUGIN, "--input", png,
                                                      "-o", scratch_.File("source.png")});
  EXPECT_EQ(source.exitCode, 0) << source.err;
  // The warning names the plugin path and does not fail the run: the exit status is still 0.
  EXPECT_NE(source.err.find("vantorel-render: warning: " + std::string(VANTOREL_PLUGIN) +
                            " is a source: it makes its own picture and draws no input"),
            std::string::npos)
      << source.err;
  const ToolResult effect = RunTool(
      VANTOREL_RENDER, {"--plugin", INPUT_VIEW, "--input", png, "-o", scratch_.File("effect.png")});
  EXPECT_EQ(effect.exitCode, 0) << effect.err;
  // An effect given an input draws it, so no warning of any kind is printed.
  EXPECT_EQ(effect.err.find("warning"), std::string::npos) << effect.err;
}

// The red channel of every frame of a raw RGBA render of size 2x2.
std::vector<int> FrameGreys(const std::string& path) {
  // A 2x2 RGBA frame is 16 bytes, and its first byte is the top-left pixel's red. A trailing
  // partial frame is skipped by the bound check.
  const std::string bytes = ReadWholeFile(path);
  std::vector<int> greys;
  for (size_t at = 0; at + 16 <= bytes.size(); at += 16) {
    greys.push_back(static_cast<uint8_t>(bytes[at]));
  }
  return greys;
}

TEST_F(RenderInputTest, VideoFramesFollowTheRenderTimeAndLoop) {
  struct Case {
    const char* name;
    const char* clipRate;  // y4m's N:D
    int clipFrames;
    bool matroska;       // copied into FFV1 Matroska, which stores milliseconds
    const char* fps;     // the render's
    int outputPerInput;  // output frames per input frame
    int startFrame;      // of the range compared with the whole run
  };
  // outputPerInput is how many output frames show each clip frame, for example 2 when rendering at
  // 60 fps from a 30 fps clip. startFrame chooses a window of 8 frames that must lie within the
  // 40-frame whole run.
  const Case kCases[] = {
      {"same rate", "30:1", 5, false, "30", 1, 3},
      {"double rate", "30:1", 5, false, "60", 2, 7},
      {"same rate, millisecond timestamps", "30:1", 5, true, "30", 1, 4},
      {"double rate, millisecond timestamps", "30:1", 5, true, "60", 2, 9},
      {"NTSC rate, millisecond timestamps", "30000:1001", 5, true, "30000/1001", 1, 6},
      // A range that starts seconds into a clip is reached by seeking, across the loop too.
      {"a range deep into a long clip", "2:1", 16, false, "2", 1, 13},
      {"a range deep into a long clip, millisecond timestamps", "2:1", 16, true, "4", 2, 27},
  };
  // Forty frames reach past the clip's end. For example, 5 clip frames at double rate last 10
  // output frames, so the clip loops four times.
  constexpr int kOutputFrames = 40;  // past the end at least once
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string y4m = scratch_.File("grey.y4m");
    ASSERT_TRUE(WriteGreyClip(y4m, c.clipRate, c.clipFrames)) << y4m;
    std::string clip = y4m;
    if (c.matroska) {
      clip = scratch_.File("grey.mkv");
      const ToolResult made = Ffmpeg({"-i", y4m, "-c:v", "ffv1", clip});
      ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    const std::string whole = scratch_.File("whole.rgba");
    ToolResult run = Render(INPUT_VIEW, {"--input", clip, "--size", "2x2", "--fps", c.fps,
                                         "--frames", std::to_string(kOutputFrames), "-o", whole});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<int> greys = FrameGreys(whole);
    ASSERT_EQ(greys.size(), size_t{kOutputFrames});
    for (int i = 0; i < kOutputFrames; ++i) {
      // Output frame i shows clip frame (i / outputPerInput) mod clipFrames. At double rate with 5
      // clip frames, i = 13 gives 6 mod 5 = 1.
      const int shown = (i / c.outputPerInput) % c.clipFrames;
      // A tolerance of 1 allows for rounding of the grey level between the clip and the RGBA
      // output.
      EXPECT_NEAR(greys[i], GreyClipLevel(shown), 1)
          << "output frame " << i << " should show input "
          << "frame " << shown;
    }

    const std::string range = scratch_.File("range.rgba");
    // The same clip rendered from startFrame onward must give exactly the frames the whole run
    // gave there. That holds even where reaching the start means seeking, or crossing the loop.
    run = Render(INPUT_VIEW, {"--input", clip, "--size", "2x2", "--fps", c.fps, "--start-frame",
                              std::to_string(c.startFrame), "--frames", "8", "-o", range});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<int> part = FrameGreys(range);
    ASSERT_EQ(part.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(part[i], greys[c.startFrame + i])
          << "frame " << c.startFrame + i << " differs from the whole run's";
    }
  }
}

TEST_F(RenderInputTest, WrongInputsFailInOneLineAndWriteNothing) {
  const std::vector<uint8_t> pixel = {1, 2, 3, 255};
  const std::string png = scratch_.File("one.png");
  vtool::SavePng(png, 1, 1, pixel.data());
  const std::string text = scratch_.File("notes.txt");
  FILE* file = std::fopen(text.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("not a picture\n", file);
  std::fclose(file);
  const std::string missing = scratch_.File("missing.png");
  // A single row of 32769 pixels, all channels 200, so the picture is one pixel wider than 32768.
  const std::vector<uint8_t> row((32768 + 1) * 4, 200);
  const std::string wide = scratch_.File("wide.png");
  vtool::SavePng(wide, 32768 + 1, 1, row.data());

  struct Case {
    const char* name;
    const char* plugin;
    std::vector<std::string> inputs;
    std::vector<std::string> says;
  };
  const Case kCases[] = {
      {"more than the maximum", INPUT_VIEW, {png, png}, {"takes at most 1 input", "2 were given"}},
      {"fewer than the minimum",
       INPUT_VIEW,
       {},
       {"needs at least 1 input", "0 were given", "--input FILE"}},
      {"two for a source that takes two at most",
       VANTOREL_PLUGIN,
       {png, png, png},
       {"takes at most 2 inputs", "3 were given"}},
      {"a missing file", INPUT_VIEW, {missing}, {"reading input: " + missing, "No such file"}},
      {"a picture wider than any texture",
       INPUT_VIEW,
       {wide},
       {"reading input: " + wide, "32769x1 is larger than any OpenGL texture"}},
      {"a file that is no picture",
       INPUT_VIEW,
       {text},
       {"reading input: " + text, "not a picture or video"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string out = scratch_.File("never.png");
    std::vector<std::string> args = {"--size", "4x4", "-o", out};
    for (const std::string& input : c.inputs) args.insert(args.end(), {"--input", input});
    const ToolResult run = Render(c.plugin, args);
    // Any nonzero status is accepted here; the message and the missing output are what is checked.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.err.rfind("vantorel-render: ", 0), 0u) << run.err;
    // The only newline must be the last character, so the error is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    for (const std::string& part : c.says) {
      EXPECT_NE(run.err.find(part), std::string::npos) << "no \"" << part << "\" in " << run.err;
    }
    // The output name must not exist after the failed run.
    EXPECT_FALSE(std::ifstream(out).good()) << "an output was written";
  }
}

}  // namespace

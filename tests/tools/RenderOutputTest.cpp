// The renderer end to end on a small test plugin whose picture is known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Pictures.h"
#include "ToolRun.h"

namespace {

using Pixel = std::vector<uint8_t>;

// The test plugin's picture with its defaults: upper half (255, 51, 0, 153), lower half black.
const Pixel kTopDefault = {255, 51, 0, 153};
// The expected lower-half pixel. Its alpha is 255 while the top's is 153, so comparing whole
// pixels also tells which half a row fell in.
const Pixel kBlack = {0, 0, 0, 255};

// Each test gets its own scratch_ folder, so the output names a test picks cannot clash with
// another test's.
class RenderOutputTest : public ::testing::Test {
 protected:
  // The arguments are taken by value, so the caller's list is untouched. Putting "--plugin
  // <plugin> --quiet" first lets tests pass only what varies, and --quiet keeps stderr empty, as
  // ProgressGoesToStderrUnlessQuiet shows.
  ToolResult Render(std::vector<std::string> args, const char* plugin = FAKE_SOURCE) {
    args.insert(args.begin(), {"--plugin", plugin, "--quiet"});
    return RunTool(VANTOREL_RENDER, args);
  }

  // Renders one PNG and reads it back; fails the test when either step fails.
  Picture RenderPng(std::vector<std::string> args, const char* plugin = FAKE_SOURCE) {
    // Every call writes the same frame.png, so in a loop each case overwrites the previous
    // picture.
    const std::string path = scratch_.File("frame.png");
    args.insert(args.end(), {"-o", path});
    const ToolResult run = Render(args, plugin);
    // EXPECT rather than ASSERT because a function returning a value cannot use ASSERT. On
    // failure, the caller's own size or pixel checks then fail on whatever ReadPng left.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Picture picture;
    std::string error;
    EXPECT_TRUE(ReadPng(path, &picture, &error)) << error;
    return picture;
  }

  ScratchFolder scratch_;
};

TEST_F(RenderOutputTest, PngIsUprightWithAlphaKept) {
  const Picture picture = RenderPng({"--size", "8x6"});
  ASSERT_EQ(picture.width, 8u);
  ASSERT_EQ(picture.height, 6u);
  for (uint32_t y = 0; y < picture.height; ++y) {
    const Pixel& wanted = y < 3 ? kTopDefault : kBlack;
    // Stepping by 7 over a width of 8 checks only x = 0 and x = 7, the left and right edges. Rows
    // 0 to 2 are the upper half of 6.
    for (uint32_t x = 0; x < picture.width; x += 7) {
      EXPECT_EQ(picture.At(x, y), wanted) << "pixel (" << x << ", " << y << ") from the top";
    }
  }
}

TEST_F(RenderOutputTest, SetReachesThePluginByAnyNameForm) {
  struct Case {
    const char* assignment;
    Pixel top;
  };
  // Each value scales to value * 255 in its own channel, so Green=0.6 gives 153. The other
  // channels keep the kTopDefault bytes.
  const Case kCases[] = {
      {"Green=1", {255, 255, 0, 153}},
      {"gREEN=0.6", {255, 153, 0, 153}},
      {"blue channel val=1", {255, 51, 255, 153}},  // all 16 bytes, no terminator
      {"3=1", {255, 51, 0, 255}},                   // by index
      {"Red=0", {0, 51, 0, 153}},
      {"Red=-2", {0, 51, 0, 153}},  // sent as is; the framebuffer clamps
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.assignment);
    const Picture picture = RenderPng({"--size", "4x4", "--set", c.assignment});
    // 4x4 RGBA is 64 bytes. Stopping here keeps At from reading past a picture of the wrong size.
    ASSERT_EQ(picture.rgba.size(), 64u);
    // Row 0 lies in the upper half of 4 rows and row 3 in the lower.
    EXPECT_EQ(picture.At(1, 0), c.top);
    EXPECT_EQ(picture.At(1, 3), kBlack);
  }
}

TEST_F(RenderOutputTest, RepeatedSetsAndSwitchesApplyTogether) {
  const Picture picture =
      RenderPng({"--size", "4x4", "--set", "Split=0", "--set", "Red=0.2", "--set", "Alpha=1"});
  ASSERT_EQ(picture.rgba.size(), 64u);
  // Red=0.2 gives 51 and Alpha=1 gives 255, while green keeps its default of 51. Split=0 means the
  // top colour fills the whole picture.
  EXPECT_EQ(picture.At(0, 0), (Pixel{51, 51, 0, 255}));
  EXPECT_EQ(picture.At(3, 3), (Pixel{51, 51, 0, 255})) << "Split=0 paints the whole picture";
}

TEST_F(RenderOutputTest, HostTimeReachesATimedPluginFrameByFrame) {
  // The timed plugin shows the host time as blue: frame k at 5 fps is k/5 seconds.
  const ToolResult run =
      Render({"--size", "4x2", "--frames", "4", "--fps", "5", "-o", scratch_.File("seq_%02d.png")},
             FAKE_TIMED_SOURCE);
  // Blue is 255 * k / 5, so frames 0 to 3 give 0, 51, 102, 153, as kBlue lists. Green=0.2 and the
  // top's alpha stay at their defaults.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The %02d pattern numbers frames from 0 with two zero-padded digits.
  EXPECT_EQ(scratch_.Entries(),
            (std::vector<std::string>{"seq_00.png", "seq_01.png", "seq_02.png", "seq_03.png"}));
  const int kBlue[] = {0, 51, 102, 153};
  for (int k = 0; k < 4; ++k) {
    Picture picture;
    std::string error;
    // Prefixing "seq_0" to k matches %02d only while k is below 10.
    ASSERT_TRUE(ReadPng(scratch_.File("seq_0" + std::to_string(k) + ".png"), &picture, &error))
        << error;
    EXPECT_EQ(picture.At(0, 0), (Pixel{255, 51, static_cast<uint8_t>(kBlue[k]), 153}))
        << "frame " << k;
  }
}

TEST_F(RenderOutputTest, GifHasTheFrameCountSizeAndGreyPalette) {
  const std::string path = scratch_.File("clip.gif");
  const ToolResult run =
      Render({"--size", "10x8", "--frames", "3", "--fps", "25", "--set", "Green=1", "-o", path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  GifMovie movie;
  std::string error;
  ASSERT_TRUE(ReadGif(path, &movie, &error)) << error;
  EXPECT_EQ(movie.width, 10u);
  EXPECT_EQ(movie.height, 8u);
  ASSERT_EQ(movie.frames.size(), 3u);
  // 256 entries of 3 bytes each. Every 51st level is sampled, and its red and blue must equal the
  // index, as a grey ramp needs.
  ASSERT_EQ(movie.palette.size(), 256u * 3);
  for (int level = 0; level < 256; level += 51) {
    EXPECT_EQ(movie.palette[level * 3], level);
    EXPECT_EQ(movie.palette[level * 3 + 2], level);
  }
  // Yellow (255, 255, 0) has luma 226; black stays 0.
  for (size_t f = 0; f < movie.frames.size(); ++f) {
    // One palette index per pixel: 10 * 8 = 80. Index 0 is the top left and 79 the bottom right.
    ASSERT_EQ(movie.frames[f].size(), 80u);
    EXPECT_EQ(movie.frames[f][0], 226) << "frame " << f << " top";
    EXPECT_EQ(movie.frames[f][79], 0) << "frame " << f << " bottom";
    // GIF delays count hundredths of a second, so 1/25 s is 4.
    EXPECT_EQ(movie.delays[f], 4) << "frame " << f << " lasts 1/25 s";
  }
}

TEST_F(RenderOutputTest, Y4mOnStandardOutputParses) {
  const ToolResult run =
      Render({"--size", "6x4", "--frames", "2", "-o", "-", "--format", "y4m444", "--fps", "24"});
  // y4m444 stores three full 6x4 planes: Y at 0, Cb at 24, Cr at 48.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Y4mStream stream;
  std::string error;
  ASSERT_TRUE(ParseY4m(run.out, &stream, &error)) << error;
  EXPECT_EQ(stream.width, 6u);
  EXPECT_EQ(stream.height, 4u);
  EXPECT_NE(stream.header.find(" F24:1"), std::string::npos) << stream.header;
  ASSERT_EQ(stream.frames.size(), 2u);
  const std::vector<uint8_t>& frame = stream.frames[1];
  // Full-range BT.601 of (255, 51, 0) at the top left; black at the bottom right.
  EXPECT_NEAR(frame[0], 106, 1);
  // Worked numbers: Y = 0.299*255 + 0.587*51 ≈ 106.2; Cb = 128 - 0.1687*255 - 0.3313*51 ≈ 68.1; Cr
  // = 128 + 0.5*255 - 0.4187*51 ≈ 234.2.
  EXPECT_NEAR(frame[24], 68, 1);
  EXPECT_NEAR(frame[48], 234, 1);
  // Index 23 is the last pixel of each plane. Black gives Y 0 and neutral chroma 128.
  EXPECT_EQ(frame[23], 0);
  EXPECT_EQ(frame[24 + 23], 128);
  EXPECT_EQ(frame[48 + 23], 128);
}

TEST_F(RenderOutputTest, Y4mIsFourTwoZeroAtVideoLevelsByDefault) {
  const ToolResult run = Render(
      {"--size", "6x4", "--frames", "2", "-o", "-", "--format", "y4m", "--fps", "30000/1001"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Y4mStream stream;
  std::string error;
  ASSERT_TRUE(ParseY4m(run.out, &stream, &error)) << error;
  // Spaces on both sides make this match the whole frame-rate token, not a prefix of it.
  EXPECT_NE(stream.header.find(" F30000:1001 "), std::string::npos) << stream.header;
  EXPECT_NE(stream.header.find(" C420jpeg XCOLORRANGE=LIMITED"), std::string::npos)
      << stream.header;
  ASSERT_EQ(stream.frames.size(), 2u);
  const std::vector<uint8_t>& frame = stream.frames[1];
  // The 6x4 luma is 24 bytes. Each 4:2:0 chroma plane is 3x2 = 6 bytes, so Cb occupies 24..29 and
  // Cr 30..35.
  ASSERT_EQ(frame.size(), 24u + 2 * 6);
  // BT.709 at video levels: (255, 51, 0) has luma 16 + 219 * 90.7 / 255; black is 16.
  EXPECT_NEAR(frame[0], 94, 1);
  EXPECT_EQ(frame[23], 16);
  // Chroma sample 5 covers the bottom-right 2x2 block, which is all black.
  EXPECT_EQ(frame[24 + 5], 128) << "black has neutral blue chroma";
  EXPECT_EQ(frame[30 + 5], 128) << "black has neutral red chroma";
}

TEST_F(RenderOutputTest, RawOnStandardOutputIsUprightRgba) {
  const ToolResult run = Render({"--size", "3x2", "--frames", "2", "-o", "-", "--format", "raw"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 2 frames of 3x2 pixels at 4 bytes each give 48 bytes.
  ASSERT_EQ(run.out.size(), 2u * 3 * 2 * 4);
  const auto pixel = [&run](size_t frame, size_t index) {
    // Each frame holds 6 pixels. Index 2 ends the top row and index 5 is the bottom right.
    const size_t at = (frame * 6 + index) * 4;
    return Pixel(run.out.begin() + static_cast<long>(at),
                 run.out.begin() + static_cast<long>(at + 4));
  };
  EXPECT_EQ(pixel(0, 0), kTopDefault);
  EXPECT_EQ(pixel(1, 2), kTopDefault);
  EXPECT_EQ(pixel(1, 5), kBlack);
}

TEST_F(RenderOutputTest, ListShowsIdentityAndEveryParameter) {
  const ToolResult run = RunTool(VANTOREL_RENDER, {"--plugin", FAKE_SOURCE, "--list"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The columns are matched as literal text, so any change to their spacing fails the test.
  const char* kLines[] = {
      "\"Fake Source\" (id \"QFAK\"), source, interface 1.6, version 2.3",
      "host time declined",
      "0      \"Red\"",
      "2      \"Blue Channel Val\"  standard  0",
      "3      \"Alpha\"             standard  0.6",
      "4      \"Split\"             switch    1           0 or 1",
  };
  for (const char* line : kLines) {
    EXPECT_NE(run.out.find(line), std::string::npos) << "missing \"" << line << "\" in\n"
                                                     << run.out;
  }
}

TEST_F(RenderOutputTest, ProgressGoesToStderrUnlessQuiet) {
  const std::string path = scratch_.File("p.png");
  // RunTool is called directly rather than through Render, which would add --quiet.
  const ToolResult loud =
      RunTool(VANTOREL_RENDER, {"--plugin", FAKE_SOURCE, "--size", "2x2", "-o", path});
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  EXPECT_NE(loud.err.find("1/1 frames"), std::string::npos) << loud.err;
  EXPECT_NE(loud.err.find("wrote 1 frame of 2x2 as PNG to " + path), std::string::npos) << loud.err;
  EXPECT_TRUE(loud.out.empty());
  // A picture that was drawn must not trigger the untouched-picture warning.
  EXPECT_EQ(loud.err.find("the first frame is still the cleared"), std::string::npos) << loud.err;
  // The quiet run writes to the same path, overwriting the loud run's file.
  const ToolResult quiet = Render({"--size", "2x2", "-o", path});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

TEST_F(RenderOutputTest, PictureLeftUntouchedIsReportedButWritten) {
  // Everything transparent black: indistinguishable from a plugin that drew nothing.
  const std::string path = scratch_.File("empty.png");
  // Split=0 together with zero red, green and alpha leaves every pixel (0, 0, 0, 0). Blue is
  // already 0 by default.
  const ToolResult run = RunTool(
      VANTOREL_RENDER, {"--plugin", FAKE_SOURCE, "--size", "2x2", "--set", "Split=0", "--set",
                        "Red=0", "--set", "Green=0", "--set", "Alpha=0", "-o", path});
  // The warning does not fail the run: it still exits 0 and the PNG is written.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("vantorel-render: warning: the first frame is still the cleared"),
            std::string::npos)
      << run.err;
  Picture picture;
  std::string error;
  EXPECT_TRUE(ReadPng(path, &picture, &error)) << error;
}

}  // namespace

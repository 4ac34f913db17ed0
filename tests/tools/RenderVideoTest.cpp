// Video files read back with libavcodec: codec, pixel format, frame count, exact rate and
// duration, and the grey levels of a known ramp through each codec's colour conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "VideoDecode.h"

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 32;
constexpr int kFrames = 3;

struct Case {
  const char* file;
  const char* codecOption;  // nullptr: the container's default
  const char* codec;        // as libavcodec names it
  const char* pixelFormat;  // as the demuxer reports it
  bool limitedRange;        // greys at video levels, 16 + 219 * g / 255
  int tolerance;            // in 8-bit levels
  const char* colourTags;   // as a player reads them: primaries/transfer/matrix
};

const Case kCases[] = {
    {"clip.mp4", nullptr, "h264", "yuv420p", true, 2, "bt709/bt709/bt709"},
    // ProRes 4444 is encoded from 10 bits and decodes as 12.
    {"clip.mov", nullptr, "prores", "yuva444p12le", true, 1, "bt709/bt709/bt709"},
    {"clip.mov", "prores", "prores", "yuv422p10le", true, 1, "bt709/bt709/bt709"},
    {"clip.mov", "hap", "hap", "rgb0", false, 4, nullptr},
    {"clip.mov", "hap-alpha", "hap", "rgba", false, 4, nullptr},
    {"clip.mov", "hap-q", "hap", "rgb0", false, 4, nullptr},
    {"clip.mov", "h264", "h264", "yuv420p", true, 2, "bt709/bt709/bt709"},
    {"clip.webm", nullptr, "vp9", "yuv420p", true, 2, "bt709/bt709/bt709"},
    {"clip.mkv", nullptr, "ffv1", "bgra", false, 0, nullptr},
    {"clip.mkv", "h264", "h264", "yuv420p", true, 2, "bt709/bt709/bt709"},
    // A colon must not make the name read as a protocol ("take:" is none).
    {"take:2.mkv", nullptr, "ffv1", "bgra", false, 0, nullptr},
};

// The ramp test plugin's bar under column x, as its 8-bit grey.
int RampGrey(uint32_t x) {
  return static_cast<int>(x * 16 / kWidth) * 17;
}

TEST(RenderVideoTest, EachContainerHoldsTheRateFramesAndGreyLevels) {
  ScratchFolder scratch;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.codecOption ? c.codecOption : "default"));
    const std::string path = scratch.File(c.file);
    std::vector<std::string> args = {
        "--plugin", FAKE_GREY_RAMP,          "--quiet", "--size",     "64x32",
        "--frames", std::to_string(kFrames), "--fps",   "30000/1001", "-o",
        path};
    if (c.codecOption != nullptr) args.insert(args.end(), {"--codec", c.codecOption});
    const ToolResult run = RunTool(VANTOREL_RENDER, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(DecodeVideo(path, &video, &error)) << error;
    EXPECT_EQ(video.codec, c.codec);
    EXPECT_EQ(video.pixelFormat, c.pixelFormat);
    EXPECT_EQ(video.limitedRange, c.limitedRange);
    if (c.colourTags != nullptr) {
      EXPECT_EQ(video.colourTags, c.colourTags);
    }
    EXPECT_EQ(video.width, kWidth);
    EXPECT_EQ(video.height, kHeight);
    EXPECT_EQ(video.rateNum, 30000);
    EXPECT_EQ(video.rateDen, 1001);
    // Matroska counts in milliseconds.
    EXPECT_NEAR(video.seconds, kFrames * 1001.0 / 30000.0, 0.0015);
    ASSERT_EQ(video.luma.size(), static_cast<size_t>(kFrames));
    const std::vector<uint8_t>& luma = video.luma.back();
    for (uint32_t bar = 0; bar < 16; ++bar) {
      const uint32_t x = bar * kWidth / 16 + 2;  // inside the bar, clear of its edges
      const int grey = RampGrey(x);
      const int expected =
          c.limitedRange ? static_cast<int>(std::lround(16 + 219.0 * grey / 255.0)) : grey;
      EXPECT_NEAR(luma[kHeight / 2 * kWidth + x], expected, c.tolerance)
          << "grey " << grey << " in bar " << bar;
    }
  }
}

TEST(RenderVideoTest, WithoutALengthAClipRunsTenSecondsAndSaysSo) {
  struct Case {
    const char* file;
    const char* fps;
    int frames;
    const char* said;  // the first line on stderr; "" for none
  };
  const Case kCases[] = {
      {"a.mp4", "2", 20,
       "vantorel-render: rendering 10 s (20 frames at 2 fps), as no --frames "
       "or --duration was given\n"},
      {"a.gif", "1", 10, "vantorel-render: rendering 10 s (10 frames at 1 fps)"},
      {"a.png", "2", 1, ""},
  };
  ScratchFolder scratch;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string path = scratch.File(c.file);
    const ToolResult run = RunTool(VANTOREL_RENDER, {"--plugin", FAKE_TIMED_SOURCE, "--size",
                                                     "16x8", "--fps", c.fps, "-o", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    if (*c.said == '\0') {
      EXPECT_EQ(run.err.find("rendering"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << run.err;
    }
    EXPECT_NE(run.err.find("wrote " + std::to_string(c.frames) + " frame"), std::string::npos)
        << run.err;
  }
  DecodedVideo video;
  std::string error;
  ASSERT_TRUE(DecodeVideo(scratch.File("a.mp4"), &video, &error)) << error;
  EXPECT_EQ(video.luma.size(), 20u);
}

TEST(RenderVideoTest, NtscDecimalsWriteTheExactRate) {
  ScratchFolder scratch;
  const std::string path = scratch.File("ntsc.mp4");
  const ToolResult run =
      RunTool(VANTOREL_RENDER, {"--plugin", FAKE_GREY_RAMP, "--quiet", "--size", "16x8", "--frames",
                                "3", "--fps", "29.97", "-o", path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  DecodedVideo video;
  std::string error;
  ASSERT_TRUE(DecodeVideo(path, &video, &error)) << error;
  EXPECT_EQ(video.rateNum, 30000);
  EXPECT_EQ(video.rateDen, 1001);
}

TEST(RenderVideoTest, IdenticalRunsWriteIdenticalFiles) {
  // Matroska and WebM took random IDs; every container named the library's version.
  struct Container {
    const char* file;
    const char* codecOption;  // nullptr: the container's default
  };
  const Container kContainers[] = {
      {"a.mp4", nullptr}, {"a.mov", nullptr}, {"a.mov", "hap"},  {"a.webm", nullptr},
      {"a.mkv", nullptr}, {"a.mkv", "vp9"},   {"a.mkv", "h264"},
  };
  ScratchFolder scratch;
  for (const Container& c : kContainers) {
    SCOPED_TRACE(std::string(c.file) + " " + (c.codecOption ? c.codecOption : "default"));
    std::string bytes[2];
    for (int run = 0; run < 2; ++run) {
      const std::string path = scratch.File(std::to_string(run) + c.file);
      // The small source has alpha, so that WebM's alpha stream is written too.
      std::vector<std::string> args = {"--plugin", FAKE_SOURCE, "--quiet", "--size", "16x8",
                                       "--frames", "4",         "-o",      path};
      if (c.codecOption != nullptr) args.insert(args.end(), {"--codec", c.codecOption});
      const ToolResult rendered = RunTool(VANTOREL_RENDER, args);
      ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
      bytes[run] = ReadWholeFile(path);
    }
    ASSERT_EQ(bytes[0].size(), bytes[1].size());
    size_t differing = 0;
    for (size_t i = 0; i < bytes[0].size(); ++i) differing += bytes[0][i] != bytes[1][i];
    EXPECT_EQ(differing, 0u) << "bytes differ between two identical runs";
  }
}

TEST(RenderVideoTest, AlphaIsKeptWhereTheCodecCarriesIt) {
  // The small test plugin's upper half has alpha 0.6 (153), its lower half is opaque.
  ScratchFolder scratch;
  const struct {
    const char* file;
    int tolerance;
  } kAlphaCases[] = {{"alpha.mkv", 0}, {"alpha.mov", 1}, {"alpha.webm", 3}};
  for (const auto& c : kAlphaCases) {
    SCOPED_TRACE(c.file);
    const std::string path = scratch.File(c.file);
    const ToolResult run = RunTool(VANTOREL_RENDER, {"--plugin", FAKE_SOURCE, "--quiet", "--size",
                                                     "16x8", "--frames", "2", "-o", path});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    DecodedVideo video;
    std::string error;
    ASSERT_TRUE(DecodeVideo(path, &video, &error)) << error;
    ASSERT_EQ(video.alpha.size(), 2u) << "decoded as " << video.pixelFormat;
    EXPECT_NEAR(video.alpha[1][0], 153, c.tolerance) << "top";
    EXPECT_NEAR(video.alpha[1][16 * 8 - 1], 255, c.tolerance) << "bottom";
  }
  // WebM marks a stream with alpha; VP9 gets alpha only when the first frame has some.
  const std::string opaque = scratch.File("opaque.webm");
  ASSERT_EQ(RunTool(VANTOREL_RENDER, {"--plugin", FAKE_GREY_RAMP, "--quiet", "--size", "16x8",
                                      "--frames", "2", "-o", opaque})
                .exitCode,
            0);
  DecodedVideo video;
  std::string error;
  ASSERT_TRUE(DecodeVideo(opaque, &video, &error)) << error;
  EXPECT_TRUE(video.alpha.empty()) << "an opaque picture gets no alpha";
  EXPECT_EQ(video.tags.count("ALPHA_MODE"), 0u);
  ASSERT_TRUE(DecodeVideo(scratch.File("alpha.webm"), &video, &error)) << error;
  EXPECT_EQ(video.tags["ALPHA_MODE"], "1");
}

}  // namespace

// The shader kit's examples as frei0r modules: Gain as an ffmpeg filter, Mixer as a melt
// transition and a GStreamer mixer, Stripes as an ffmpeg source, each against its formula on
// the very frames the host handed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "HostRun.h"

namespace {

// Within a few levels of the CPU's value: the GPU's sine and rounding differ slightly.
constexpr int kTolerance = 3;
constexpr double kTau = 6.283185307179586;

const std::string kSize = std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight);
const std::string kCaps = "video/x-raw,format=RGBA,width=" + std::to_string(kFrameWidth) +
                          ",height=" + std::to_string(kFrameHeight) + ",framerate=30/1";
// testsrc2 in RGBA both times, so that the filter and the test see the same pixels.
const std::string kTestSource = "testsrc2=size=" + kSize + ":rate=30,format=rgba";

uint8_t Level(double value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// A picture of the frame size whose pixel (x, y from the top) is made by `pixel`.
Picture Made(const std::function<void(uint32_t x, uint32_t y, uint8_t* rgba)>& pixel) {
  Picture picture;
  picture.width = kFrameWidth;
  picture.height = kFrameHeight;
  picture.rgba.resize(static_cast<size_t>(kFrameWidth) * kFrameHeight * 4);
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      pixel(x, y, &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4]);
    }
  }
  return picture;
}

Picture Mixed(const Picture& a, const Picture& b, double amount) {
  return Made([&](uint32_t x, uint32_t y, uint8_t* out) {
    const size_t at = (static_cast<size_t>(y) * kFrameWidth + x) * 4;
    for (int c = 0; c < 4; ++c) {
      out[c] = Level((a.rgba[at + c] + (b.rgba[at + c] - a.rgba[at + c]) * amount) / 255.0);
    }
  });
}

ToolResult Ffmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-hide_banner", "-loglevel", "error"};
  all.insert(all.end(), args.begin(), args.end());
  return RunHost(FFMPEG, all);
}

// Gain: the input times 2 x "Gain", inverted first while "Invert" is on; alpha kept.
TEST(ExampleHostsTest, GainFiltersTestsrc2InFfmpeg) {
  ASSERT_TRUE(HostFound(FFMPEG, "ffmpeg"));
  ScratchFolder scratch;
  const ToolResult plain = Ffmpeg({"-f", "lavfi", "-i", kTestSource, "-frames:v", "8",
                                   "-start_number", "0", scratch.File("in%03d.png")});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const std::vector<Picture> inputs = ReadFrames(scratch.File("in%03d.png"), 0, 8);
  struct Case {
    const char* what;
    const char* params;  // positional, switches y or n
    double factor;
    bool invert;
  };
  const Case kCases[] = {
      {"Gain 0.75: times 1.5", "0.75|n", 1.5, false},
      {"Gain 0.5 inverted", "0.5|y", 1.0, true},
      {"Gain 0.25 alone, Invert left off", "0.25", 0.5, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string pattern = scratch.File(std::string("gain_") + c.params + "_%03d.png");
    const ToolResult run =
        Ffmpeg({"-f", "lavfi", "-i", kTestSource, "-vf",
                std::string("frei0r=filter_name=vantorelgain:filter_params=") + c.params,
                "-frames:v", "8", "-start_number", "0", pattern});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Picture> frames = ReadFrames(pattern, 0, 8);
    for (const int frame : {0, 7}) {
      const Picture& in = inputs[frame];
      const Picture wanted = Made([&](uint32_t x, uint32_t y, uint8_t* out) {
        const size_t at = (static_cast<size_t>(y) * kFrameWidth + x) * 4;
        for (int i = 0; i < 3; ++i) {
          const double value = in.rgba[at + i] / 255.0;
          out[i] = Level((c.invert ? 1.0 - value : value) * c.factor);
        }
        out[3] = in.rgba[at + 3];
      });
      EXPECT_EQ(CompareChannels(frames[frame], wanted, kTolerance, true), "") << "frame " << frame;
    }
  }
}

// Stripes: red 0.5 + 0.5 sin(tau (u stripes - t)), green v from the bottom, blue "Blue";
// stripes = 1 + 8 x "Stripes", t = seconds x 2 x "Speed".
TEST(ExampleHostsTest, StripesSourceInFfmpegFollowsItsFormula) {
  ASSERT_TRUE(HostFound(FFMPEG, "ffmpeg"));
  ScratchFolder scratch;
  const double stripes = 0.5, blue = 0.25, speed = 0.75;
  const ToolResult run =
      Ffmpeg({"-f", "lavfi", "-i",
              "frei0r_src=size=" + kSize +
                  ":framerate=30:filter_name=vantorelstripes:filter_params=0.5|0.25|0.75",
              "-frames:v", "8", "-start_number", "0", scratch.File("s%03d.png")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<Picture> frames = ReadFrames(scratch.File("s%03d.png"), 0, 8);
  for (const int frame : {0, 7}) {
    const double t = frame / 30.0 * 2.0 * speed;
    const Picture wanted = Made([&](uint32_t x, uint32_t y, uint8_t* out) {
      const double u = (x + 0.5) / kFrameWidth;
      const double v = (kFrameHeight - 1 - y + 0.5) / kFrameHeight;
      out[0] = Level(0.5 + 0.5 * std::sin(kTau * (u * (1.0 + 8.0 * stripes) - t)));
      out[1] = Level(v);
      out[2] = Level(blue);
      out[3] = 255;
    });
    EXPECT_EQ(CompareChannels(frames[frame], wanted, kTolerance, true), "") << "frame " << frame;
  }
}

// Mixer: mix(input 0, input 1, "Mix"). melt hands it track 0 and track 1 of a transition: a
// still of testsrc2 and an opaque colour; its PNGs have no alpha. The still is read through
// libavformat: melt's own image reader hangs with the sanitizer runtime preloaded.
TEST(ExampleHostsTest, MixerBlendsTwoTracksInMelt) {
  ASSERT_TRUE(HostFound(FFMPEG, "ffmpeg"));
  ASSERT_TRUE(HostFound(MELT, "melt"));
  ScratchFolder scratch;
  const std::string still = scratch.File("still.png");
  const ToolResult made = Ffmpeg({"-f", "lavfi", "-i", kTestSource, "-frames:v", "1", still});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const Picture a = ReadFrames(still, 0, 1)[0];
  const Picture b = Made([](uint32_t, uint32_t, uint8_t* out) {
    out[0] = 0x20, out[1] = 0xc0, out[2] = 0x60, out[3] = 255;
  });
  const std::string profile = WriteMeltProfile(scratch.path());
  for (const double amount : {0.25, 0.0, 1.0}) {
    SCOPED_TRACE("Mix " + std::to_string(amount));
    const std::string pattern = scratch.File("t" + std::to_string(amount) + "_%03d.png");
    // real_time=0: a loaded machine must not make melt skip the frame compared.
    const ToolResult run =
        RunHost(MELT, {"-quiet", "-profile", profile, "avformat:" + still, "out=2", "-track",
                       "color:0x20c060ff", "out=2", "-transition", "frei0r.vantorelmixer", "in=0",
                       "out=2", "a_track=0", "b_track=1", "Mix=" + std::to_string(amount),
                       "-consumer", "avformat:" + pattern, "vcodec=png", "real_time=0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture got = ReadFrames(pattern, 1, 1)[0];
    EXPECT_EQ(CompareChannels(got, Mixed(a, b, amount), kTolerance, false), "");
  }
}

// The same mixer as a GStreamer element with two sink pads, on two videotestsrc patterns.
TEST(ExampleHostsTest, MixerBlendsTwoStreamsInGstreamer) {
  ASSERT_TRUE(HostFound(GST_LAUNCH, "gstreamer1.0-tools"));
  ScratchFolder scratch;
  const std::vector<std::string> environment = {"GST_REGISTRY=" + scratch.File("registry.bin")};
  const char* kPatterns[] = {"smpte", "ball"};
  std::vector<Picture> inputs;
  for (const char* pattern : kPatterns) {
    const std::string file = scratch.File(std::string(pattern) + "%03d.png");
    const ToolResult run =
        RunHost(GST_LAUNCH,
                {"-q", "videotestsrc", "num-buffers=1", std::string("pattern=") + pattern, "!",
                 kCaps, "!", "pngenc", "!", "multifilesink", "location=" + file},
                environment);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    inputs.push_back(ReadFrames(file, 0, 1)[0]);
  }
  const std::string pattern = scratch.File("mixed%03d.png");
  const ToolResult run = RunHost(GST_LAUNCH,
                                 {"-q",
                                  "frei0r-mixer-vantorelmixer",
                                  "name=m",
                                  "mix=0.25",
                                  "!",
                                  "videoconvert",
                                  "!",
                                  "pngenc",
                                  "!",
                                  "multifilesink",
                                  "location=" + pattern,
                                  "videotestsrc",
                                  "num-buffers=1",
                                  "pattern=smpte",
                                  "!",
                                  kCaps,
                                  "!",
                                  "m.sink_0",
                                  "videotestsrc",
                                  "num-buffers=1",
                                  "pattern=ball",
                                  "!",
                                  kCaps,
                                  "!",
                                  "m.sink_1"},
                                 environment);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Picture got = ReadFrames(pattern, 0, 1)[0];
  EXPECT_EQ(CompareChannels(got, Mixed(inputs[0], inputs[1], 0.25), kTolerance, true), "");
}

}  // namespace

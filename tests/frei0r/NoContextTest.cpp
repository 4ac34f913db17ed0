// The hosts on a machine where no OpenGL context can be made (glvnd finds no vendor library):
// ffmpeg stops with the plugin's reason, melt and GStreamer carry on with transparent black
// frames; none of them crashes or hangs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostRun.h"

namespace {

constexpr const char* kCause = "vantorel (frei0r): cannot draw:";

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

struct Case {
  const char* host;
  const char* program;
  const char* package;
  // The host's arguments for three frames written to the folder, the first frame's file, and
  // extra environment.
  std::vector<std::string> (*args)(const std::string& folder);
  std::string (*firstFrame)(const std::string& folder);
  std::vector<std::string> (*environment)(const std::string& folder);
  bool stops;  // with a non-zero exit and no frames
  int alpha;   // of the frames written: melt's PNGs have none, read as opaque
};

const std::string kSize = std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight);
const std::string kCaps = "video/x-raw,width=" + std::to_string(kFrameWidth) +
                          ",height=" + std::to_string(kFrameHeight) + ",framerate=30/1";

std::vector<std::string> NoEnvironment(const std::string&) {
  return {};
}

const Case kCases[] = {
    {"ffmpeg", FFMPEG, "ffmpeg",
     [](const std::string& folder) -> std::vector<std::string> {
       return {"-hide_banner",
               "-loglevel",
               "error",
               "-f",
               "lavfi",
               "-i",
               "frei0r_src=size=" + kSize + ":framerate=30:filter_name=vantorel:filter_params=",
               "-frames:v",
               "3",
               folder + "/f%03d.png"};
     },
     [](const std::string& folder) { return folder + "/f001.png"; }, NoEnvironment, true, 0},
    {"melt", MELT, "melt",
     [](const std::string& folder) -> std::vector<std::string> {
       return {"-quiet",
               "-profile",
               WriteMeltProfile(folder),
               "frei0r.vantorel",
               "out=2",
               "-consumer",
               "avformat:" + folder + "/m%03d.png",
               "vcodec=png"};
     },
     [](const std::string& folder) { return folder + "/m001.png"; }, NoEnvironment, false, 255},
    {"gst-launch-1.0", GST_LAUNCH, "gstreamer1.0-tools",
     [](const std::string& folder) -> std::vector<std::string> {
       return {"-q",
               "frei0r-src-vantorel",
               "num-buffers=3",
               "!",
               kCaps,
               "!",
               "videoconvert",
               "!",
               "pngenc",
               "!",
               "multifilesink",
               "location=" + folder + "/g%03d.png"};
     },
     [](const std::string& folder) { return folder + "/g000.png"; },
     [](const std::string& folder) -> std::vector<std::string> {
       return {"GST_REGISTRY=" + folder + "/registry.bin"};
     },
     false, 0},
};

TEST(NoContextTest, HostsReportTheCauseAndNeitherCrashNorHang) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.host);
    ASSERT_TRUE(HostFound(c.program, c.package));
    ScratchFolder scratch;
    std::vector<std::string> environment = c.environment(scratch.path());
    environment.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json");
    const ToolResult run = RunHost(c.program, c.args(scratch.path()), environment);
    // 124: stopped by the time limit; from 128 on: killed by a signal.
    EXPECT_LT(run.exitCode, 124) << "the host hung or crashed: " << run.err;
    EXPECT_EQ(Count(run.err, kCause), 1) << "one line naming the cause, in\n" << run.err;
    Picture frame;
    std::string error;
    if (c.stops) {
      EXPECT_NE(run.exitCode, 0) << "ffmpeg reported success without a picture";
      EXPECT_FALSE(ReadPng(c.firstFrame(scratch.path()), &frame, &error)) << "a frame was written";
      continue;
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(ReadPng(c.firstFrame(scratch.path()), &frame, &error)) << error;
    int other = 0;
    for (size_t i = 0; i < frame.rgba.size(); i += 4) {
      if (frame.rgba[i] != 0 || frame.rgba[i + 1] != 0 || frame.rgba[i + 2] != 0 ||
          frame.rgba[i + 3] != c.alpha) {
        ++other;
      }
    }
    EXPECT_EQ(other, 0) << "pixels not transparent black in a frame drawn without a context";
  }
}

}  // namespace

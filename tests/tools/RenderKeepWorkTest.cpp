// Runs cut short keep their work: Ctrl-C finishes the output with the frames drawn so far and
// exits 130; a failed write keeps the whole frames written, names the frame and exits 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pictures.h"
#include "ToolRun.h"
#include "VideoDecode.h"

namespace {

enum class Check { kVideo, kGif, kY4m, kRaw, kSequence, kStill, kNothing };

// The frames the file (or, for a sequence, the folder) holds; -1 when it cannot be read.
int FramesIn(Check check, const ScratchFolder& folder, const std::string& name) {
  const std::string path = folder.File(name);
  std::string error;
  switch (check) {
    case Check::kVideo: {
      DecodedVideo video;
      return DecodeVideo(path, &video, &error) ? static_cast<int>(video.luma.size()) : -1;
    }
    case Check::kGif: {
      GifMovie movie;
      return ReadGif(path, &movie, &error) ? static_cast<int>(movie.frames.size()) : -1;
    }
    case Check::kY4m: {
      Y4mStream stream;
      return ParseY4m(ReadWholeFile(path), &stream, &error) ? static_cast<int>(stream.frames.size())
                                                            : -1;
    }
    case Check::kRaw:
      return static_cast<int>(ReadWholeFile(path).size() / (16 * 8 * 4));
    case Check::kSequence:
      return static_cast<int>(folder.Entries().size());
    case Check::kStill: {
      Picture picture;
      return ReadPng(path, &picture, &error) ? 1 : -1;
    }
    case Check::kNothing:
      return static_cast<int>(folder.Entries().size());
  }
  return -1;
}

TEST(RenderKeepWorkTest, InterruptFinishesTheFramesDrawnSoFar) {
  const struct {
    const char* output;
    const char* interruptAfter;
    Check check;
    int frames;           // what the output holds
    const char* message;  // on stderr after "vantorel-render: "
  } kCases[] = {
      {"a.mp4", "3", Check::kVideo, 3, "interrupted: @/a.mp4 holds the first 3 frames"},
      {"a.mov", "3", Check::kVideo, 3, "interrupted: @/a.mov holds the first 3 frames"},
      {"a.webm", "3", Check::kVideo, 3, "interrupted: @/a.webm holds the first 3 frames"},
      {"a.mkv", "3", Check::kVideo, 3, "interrupted: @/a.mkv holds the first 3 frames"},
      {"a.gif", "3", Check::kGif, 3, "interrupted: @/a.gif holds the first 3 frames"},
      {"a.y4m", "3", Check::kY4m, 3, "interrupted: @/a.y4m holds the first 3 frames"},
      {"a.rgba", "3", Check::kRaw, 3, "interrupted: @/a.rgba holds the first 3 frames"},
      {"a_%02d.png", "3", Check::kSequence, 3, "interrupted: @/a_%02d.png holds the first 3"},
      {"a.png", "3", Check::kStill, 1, "interrupted after 3 frames: @/a.png shows the last"},
      {"a.mp4", "0", Check::kNothing, 0, "interrupted before the first frame; nothing written"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.output) + " after " + c.interruptAfter);
    ScratchFolder scratch;
    const ToolResult run = RunTool(
        "/usr/bin/env", {std::string("VANTOREL_RENDER_TEST_INTERRUPT_AFTER=") + c.interruptAfter,
                         VANTOREL_RENDER, "--plugin", FAKE_SOURCE, "--quiet", "--size", "16x8",
                         "--frames", "10", "-o", scratch.File(c.output)});
    EXPECT_EQ(run.exitCode, 130) << run.err;
    std::string message = std::string("vantorel-render: ") + c.message;
    const size_t at = message.find('@');
    if (at != std::string::npos) message.replace(at, 1, scratch.path());
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(FramesIn(c.check, scratch, c.output), c.frames)
        << ::testing::PrintToString(scratch.Entries());
    for (const std::string& entry : scratch.Entries()) {
      EXPECT_EQ(entry.find(".part-"), std::string::npos) << "staged file left: " << entry;
    }
  }
}

TEST(RenderKeepWorkTest, FailedWritesKeepTheWholeFramesAndNameTheFrame) {
  // Files meet a size limit of 20480 bytes (40 blocks of 512) with SIGXFSZ ignored, so that the
  // write fails with "File too large" as it would on a full disk; streams meet /dev/full.
  const struct {
    const char* output;
    const char* size;
    Check check;
    int frames;  // whole frames kept; -1: some, not checked exactly
    const char* message;
  } kCases[] = {
      {"/dev/full", "16x8", Check::kNothing, 0,
       "writing frame 0: /dev/full: No space left on device"},
      // A 64x32 4:2:0 frame is 3078 bytes with its FRAME line: 6 fit after the header.
      {"a.y4m", "64x32", Check::kY4m, 6, "writing frame 6: @/a.y4m: File too large"},
      {"a.gif", "64x32", Check::kGif, -1, "@/a.gif: File too large"},
      {"a.mkv", "256x128", Check::kVideo, -1, "@/a.mkv: File too large"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.output);
    ScratchFolder scratch;
    const bool stream = c.output[0] == '/';
    const std::string output = stream ? c.output : scratch.File(c.output);
    const std::string command = std::string("ulimit -f 40; trap '' XFSZ; exec ") + VANTOREL_RENDER +
                                " --plugin " + FAKE_GREY_RAMP + " --quiet --fps 1000 --size " +
                                c.size + " --frames 400 --format " + (stream ? "raw" : "auto") +
                                " -o '" + output + "'";
    const ToolResult run = RunTool("/bin/sh", {"-c", command});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::string message = c.message;
    const size_t at = message.find('@');
    if (at != std::string::npos) message.replace(at, 1, scratch.path());
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // The size limit itself reads "File too large"; nothing else is said.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
    if (stream) continue;
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{c.output}) << "kept under its name";
    const int frames = FramesIn(c.check, scratch, c.output);
    if (c.frames >= 0) {
      EXPECT_EQ(frames, c.frames);
    } else {
      EXPECT_GT(frames, 0) << "the frames written before the failure are readable";
    }
  }
}

}  // namespace

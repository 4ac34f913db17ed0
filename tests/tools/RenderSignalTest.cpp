// How runs end on signals: SIGINT, SIGTERM and SIGHUP finish the output with the frames drawn,
// repeats within 2 s are the same request, a later signal ends at once, and however the run ends
// no staged (hidden) file stays behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "ToolRun.h"
#include "VideoDecode.h"

namespace {

using std::chrono::milliseconds;

std::vector<std::string> StagedEntries(const ScratchFolder& scratch) {
  std::vector<std::string> staged;
  for (const std::string& entry : scratch.Entries()) {
    if (entry.find(".part-") != std::string::npos) staged.push_back(entry);
  }
  return staged;
}

// Waits until the renderer has made its staged output, then a little more so that frames are
// drawn. False when it never appears.
bool WaitUntilRendering(const ScratchFolder& scratch) {
  for (int tries = 0; tries < 200; ++tries) {
    if (!StagedEntries(scratch).empty()) {
      std::this_thread::sleep_for(milliseconds(300));
      return true;
    }
    std::this_thread::sleep_for(milliseconds(50));
  }
  return false;
}

std::vector<std::string> RenderArguments(const char* plugin, const std::string& output) {
  // Far more frames than a test waits for.
  return {"--plugin", plugin, "--size", "16x8", "--frames", "10000000", "-o", output};
}

TEST(RenderSignalTest, StopSignalsFinishTheOutputAndRepeatsAreTheSameRequest) {
  struct Case {
    const char* name;
    std::vector<int> signals;
    int gapMs;  // between the signals
    int exitCode;
  };
  const Case kCases[] = {
      // timeout(1) signals the child, then its whole group: two at once.
      {"two SIGINT at once", {SIGINT, SIGINT}, 0, 130},
      {"Ctrl-C pressed twice", {SIGINT, SIGINT}, 400, 130},
      {"SIGTERM", {SIGTERM}, 0, 143},
      // A closed SSH session.
      {"SIGHUP", {SIGHUP}, 0, 129},
      {"SIGTERM then SIGINT", {SIGTERM, SIGINT}, 200, 143},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    RunningTool render(VANTOREL_RENDER, RenderArguments(FAKE_SOURCE, scratch.File("a.mp4")));
    ASSERT_TRUE(WaitUntilRendering(scratch)) << render.Wait().err;
    for (size_t i = 0; i < c.signals.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(milliseconds(c.gapMs));
      render.Signal(c.signals[i]);
    }
    const ToolResult run = render.Wait();
    EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal;
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find("vantorel-render: interrupted: " + scratch.File("a.mp4") +
                           " holds the first "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"a.mp4"});
    DecodedVideo video;
    std::string error;
    EXPECT_TRUE(DecodeVideo(scratch.File("a.mp4"), &video, &error)) << error;
    EXPECT_GT(video.luma.size(), 0u);
  }
}

TEST(RenderSignalTest, TimeoutWithSigintKeepsTheWork) {
  // The command a user ran: timeout sends SIGINT to the renderer and then to its group.
  ScratchFolder scratch;
  std::vector<std::string> args = {"timeout",           "-s", "INT",
                                   "--preserve-status", "2",  VANTOREL_RENDER};
  for (const std::string& arg : RenderArguments(FAKE_SOURCE, scratch.File("long.mov"))) {
    args.push_back(arg);
  }
  const ToolResult run = RunTool("/usr/bin/env", args);
  EXPECT_EQ(run.exitCode, 130) << run.err;
  EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"long.mov"});
  DecodedVideo video;
  std::string error;
  EXPECT_TRUE(DecodeVideo(scratch.File("long.mov"), &video, &error)) << error;
}

TEST(RenderSignalTest, RunsThatEndAtOnceLeaveNoStagedFile) {
  struct Case {
    const char* name;
    const char* plugin;
    std::vector<int> signals;  // 2.3 s apart
    int killedBy;
  };
  const Case kCases[] = {
      // The plugin stalls, so the first request cannot finish; the second, later one ends it.
      {"a second SIGINT after 2 s", FAKE_STALLING_SOURCE, {SIGINT, SIGINT}, SIGINT},
      {"SIGHUP after SIGTERM", FAKE_STALLING_SOURCE, {SIGTERM, SIGHUP}, SIGHUP},
      // A fatal error: the plugin aborts.
      {"an abort in the plugin", FAKE_ABORTING_SOURCE, {}, SIGABRT},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    RunningTool render(VANTOREL_RENDER, RenderArguments(c.plugin, scratch.File("a.mp4")));
    if (!c.signals.empty()) {
      ASSERT_TRUE(WaitUntilRendering(scratch)) << render.Wait().err;
      for (size_t i = 0; i < c.signals.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(milliseconds(2300));
        render.Signal(c.signals[i]);
      }
    }
    const ToolResult run = render.Wait();
    EXPECT_EQ(run.signal, c.killedBy) << "exit status " << run.exitCode << ": " << run.err;
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{}) << "nothing left, staged or not";
  }
}

}  // namespace

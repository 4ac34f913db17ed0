/*
 * Runs the external video hosts with the frei0r module path in their environment under a time
 * limit, and reads back and judges what they wrote. A test checks the host with HostFound, runs it
 * with RunHost, reads its numbered PNGs with ReadFrames, then compares them to a computed picture
 * with CompareChannels, where an empty string means they match. WriteMeltProfile gives melt the
 * frame size and rate that the tests compute against.
 */
#include "HostRun.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

ToolResult RunHost(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
  // env sets the variables for the host alone; timeout keeps a stuck host from hanging the run,
  // and passes a host's death by a signal on as its own.
  std::vector<std::string> command = {"FREI0R_PATH=" FREI0R_MODULE_PATH};
  // The sanitizer variables are added only when a runtime path is configured, that is, when
  // SANITIZER_RUNTIME is not empty.
  if (*SANITIZER_RUNTIME != '\0') {
    // The runtime must come first; whatever else the test run preloads stays.
    const char* preload = std::getenv("LD_PRELOAD");
    const char* options = std::getenv("ASAN_OPTIONS");
    command.push_back(std::string("LD_PRELOAD=") + SANITIZER_RUNTIME +
                      (preload != nullptr ? std::string(":") + preload : std::string()));
    // detect_leaks=0 is appended after any ASAN options inherited from the test run.
    command.push_back(std::string("ASAN_OPTIONS=") +
                      (options != nullptr ? std::string(options) + ":" : std::string()) +
                      "detect_leaks=0");
  }
  // The caller's variables follow FREI0R_PATH and the sanitizer ones, all ahead of timeout, so env
  // sets them for the host alone.
  command.insert(command.end(), environment.begin(), environment.end());
  // timeout signals the host after kHostTimeLimitSeconds, then kills it if it is still running
  // five seconds later.
  command.insert(command.end(), {TIMEOUT_PROGRAM, "--kill-after=5",
                                 std::to_string(kHostTimeLimitSeconds), program});
  command.insert(command.end(), args.begin(), args.end());
  return RunTool(ENV_PROGRAM, command);
}

::testing::AssertionResult HostFound(const std::string& program, const char* package) {
  // Only checks that the path is executable by this process; nothing is run.
  if (access(program.c_str(), X_OK) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no host program '" << program << "': install the package " << package
         << " (scripts/install-deps.sh does) and configure again";
}

std::string NumberedFile(const std::string& pattern, int n) {
  // The pattern takes one integer conversion, so "in%03d.png" with 7 gives "in007.png"; names of
  // 4096 characters or more are cut off.
  char name[4096];
  std::snprintf(name, sizeof name, pattern.c_str(), n);
  return name;
}

std::vector<Picture> ReadFrames(const std::string& pattern, int first, int count) {
  // Always holds count entries; an unreadable file records a non-fatal failure and leaves a
  // default Picture at its index.
  std::vector<Picture> frames(count);
  for (int i = 0; i < count; ++i) {
    std::string error;
    const std::string path = NumberedFile(pattern, first + i);
    EXPECT_TRUE(ReadPng(path, &frames[i], &error)) << path << ": " << error;
  }
  return frames;
}

std::string CompareChannels(const Picture& got, const Picture& wanted, int tolerance,
                            bool withAlpha) {
  if (got.width != wanted.width || got.height != wanted.height ||
      got.rgba.size() != wanted.rgba.size()) {
    return "sizes differ: " + std::to_string(got.width) + "x" + std::to_string(got.height) +
           " against " + std::to_string(wanted.width) + "x" + std::to_string(wanted.height);
  }
  // Without alpha, only red, green and blue are compared, but the stride stays four bytes.
  const int channels = withAlpha ? 4 : 3;
  int beyond = 0;
  std::string first;
  for (size_t i = 0; i < got.rgba.size(); i += 4) {
    for (int c = 0; c < channels; ++c) {
      if (std::abs(got.rgba[i + c] - wanted.rgba[i + c]) <= tolerance) continue;
      if (beyond++ == 0) {
        const size_t pixel = i / 4;
        first = "(" + std::to_string(pixel % got.width) + ", " + std::to_string(pixel / got.width) +
                ") from the top, channel " + std::to_string(c) + ": " +
                std::to_string(got.rgba[i + c]) + ", wanted " + std::to_string(wanted.rgba[i + c]);
      }
      // One pixel counts once however many of its channels differ, so beyond counts pixels, not
      // channels.
      break;
    }
  }
  if (beyond == 0) return "";
  // For example: "12 of N pixels differ by more than 3; first at (4, 2) from the top, channel 0:
  // 200, wanted 190".
  return std::to_string(beyond) + " of " + std::to_string(got.width * got.height) +
         " pixels differ by more than " + std::to_string(tolerance) + "; first at " + first;
}

std::string WriteMeltProfile(const std::string& folder) {
  const std::string path = folder + "/profile";
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    ADD_FAILURE() << "cannot write " << path;
    // The path is still returned after the failure is recorded, so the caller carries on with it.
    return path;
  }
  // melt 7.12 crashes on a profile without a description.
  std::fprintf(file,
               "description=test %dx%d\nwidth=%d\nheight=%d\nframe_rate_num=%d\n"
               "frame_rate_den=1\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
               "display_aspect_num=16\ndisplay_aspect_den=9\ncolorspace=709\n",
               kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight, kFrameRate);
  std::fclose(file);
  return path;
}

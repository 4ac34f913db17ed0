// Runs a video host (ffmpeg, melt, gst-launch-1.0) as a user does, on this build's frei0r
// modules, and reads the frames it wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pictures.h"
#include "ToolRun.h"

// Every host run is stopped after this long; a hung host fails its test instead of the suite.
constexpr int kHostTimeLimitSeconds = 60;

// Runs program with args under the time limit, with FREI0R_PATH set to every module folder of
// the build and the extra "NAME=value" variables. The exit code is 124 when it was stopped.
ToolResult RunHost(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment = {});

// Succeeds when the host program was found at configure time; otherwise says what to install.
::testing::AssertionResult HostFound(const std::string& program, const char* package);

// "out%03d.png" with n filled in, as the hosts' image writers number their files.
std::string NumberedFile(const std::string& pattern, int n);

// The frames first..first+count-1 of a numbered series, in order; fails the test for any frame
// missing or unreadable.
std::vector<Picture> ReadFrames(const std::string& pattern, int first, int count);

// Where two pictures' colour channels (alpha too when withAlpha) differ by more than
// `tolerance`: empty when they agree, else the count and the first such pixel.
std::string CompareChannels(const Picture& got, const Picture& wanted, int tolerance,
                            bool withAlpha);

// The frame size of every run: ffmpeg wants widths that are multiples of 16.
constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 180;
constexpr int kFrameRate = 30;

// Writes a melt profile of that size and rate to folder/profile and returns its path.
std::string WriteMeltProfile(const std::string& folder);

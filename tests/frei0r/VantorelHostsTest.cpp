// Vantorel as a frei0r source in ffmpeg, melt and GStreamer: each frame against the CPU
// reference at the frame's own time, with the parameters set in each host's own syntax.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "HostRun.h"
#include "PatternMatch.h"

namespace {

// Thirty frames make one second at kFrameRate. The checked frames are the first, one in the middle
// and the last. Each is used as an index into the drawn frames, so each must stay below kFrames.
constexpr int kFrames = 30;
const int kCheckedFrames[] = {0, 7, 29};

// The name is the one ffmpeg, melt and the GStreamer property conversion start from. defaultValue
// is what ValueOf answers for a parameter a case does not set. isSwitch makes the value go to
// ffmpeg as y/n and to GStreamer as true/false instead of a number.
struct Parameter {
  const char* name;
  double defaultValue;
  bool isSwitch;
};
// In the order ffmpeg takes them.
const Parameter kParameters[] = {
    {"Speed", 0.1, false},
    {"Vortex Speed", 0.0, false},
    {"Vortex Frequence", 0.0, false},
    {"Lines Softness", 0.0, false},
    {"Circles Softness", 0.0, false},
    {"Size", 0.2, false},
    {"Even Circles Offset", 0.5, false},
    {"Odd Circles Offset", 0.5, false},
    {"Alpha Mode", 0.0, false},
    {"Linear Scale", 0.0, true},
    {"Invert Speed", 0.0, true},
};

struct Setting {
  const char* name;
  double value;
};
using Settings = std::vector<Setting>;

// what labels the case in SCOPED_TRACE. given holds only the parameters the case sets; every other
// parameter keeps its default.
struct SettingsCase {
  const char* what;
  Settings given;
};
// The first case sets nothing, so ffmpeg gets an empty filter_params and melt and GStreamer get no
// parameter arguments. The second leaves Lines Softness, Even Circles Offset and Alpha Mode at
// their defaults, and turns both switches on.
const SettingsCase kSettings[] = {
    {"defaults", {}},
    {"every kind of parameter set",
     {{"Speed", 0.3},
      {"Vortex Speed", 0.2},
      {"Vortex Frequence", 0.4},
      {"Circles Softness", 0.3},
      {"Size", 0.45},
      {"Odd Circles Offset", 0.7},
      {"Linear Scale", 1.0},
      {"Invert Speed", 1.0}}},
};

// A linear search where the first setting with the parameter's name wins, else the default. For
// the second case, Size gives 0.45 and Alpha Mode gives its default 0.0.
double ValueOf(const Settings& given, const Parameter& parameter) {
  for (const Setting& setting : given) {
    if (setting.name == std::string(parameter.name)) return setting.value;
  }
  return parameter.defaultValue;
}

// An unknown name adds a non-fatal failure and answers false, so the value is then sent as a
// number.
bool IsSwitch(const char* name) {
  for (const Parameter& parameter : kParameters) {
    if (parameter.name == std::string(name)) return parameter.isSwitch;
  }
  ADD_FAILURE() << "no parameter " << name;
  return false;
}

// %g keeps the text short: 0.45 becomes "0.45" and 1.0 becomes "1". Each host parses this same
// text.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// What frame n shows: the phases are the rates times the frame's time, from time 0.
PatternParams ExpectedAt(const Settings& given, int frame) {
  // v follows the order of kParameters, so v[0] is Speed, v[1] Vortex Speed and v[10] Invert
  // Speed. Reordering kParameters changes every index below.
  std::vector<double> v;
  for (const Parameter& parameter : kParameters) v.push_back(ValueOf(given, parameter));
  // Frame 7 at 30 frames a second is 7/30 ≈ 0.2333 s.
  const double seconds = static_cast<double>(frame) / kFrameRate;
  const double sign = v[10] != 0.0 ? -1.0 : 1.0;
  PatternParams params;
  // For the second case at frame 29, Invert Speed is on, so time = -1 × 2 × 0.3 × 29/30 = -0.58
  // and time2 = -1 × 2 × 0.2 × 29/30 ≈ -0.3867.
  params.time = static_cast<float>(sign * 2.0 * v[0] * seconds);
  params.time2 = static_cast<float>(sign * 2.0 * v[1] * seconds);
  params.vortexFrequency = static_cast<float>(v[2]);
  params.linesSoftness = static_cast<float>(v[3]);
  params.circlesSoftness = static_cast<float>(v[4]);
  params.size = static_cast<float>(v[5]);
  params.evenCirclesOffset = static_cast<float>(v[6]);
  params.oddCirclesOffset = static_cast<float>(v[7]);
  params.alphaMode = static_cast<float>(v[8]);
  params.linearScale = v[9] != 0.0 ? 1 : 0;
  return params;
}

const std::string kSize = std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight);

// ffmpeg takes every value in order, separated by '|', switches as y or n; none leaves the
// defaults.
std::vector<Picture> DrawWithFfmpeg(const Settings& given, const std::string& folder) {
  // ffmpeg's list is positional, so once any setting is given every parameter is sent, the
  // defaulted ones included.
  std::string values;
  for (const Parameter& parameter : kParameters) {
    // With no settings the loop adds nothing, so filter_params stays empty.
    if (given.empty()) break;
    if (!values.empty()) values += '|';
    const double value = ValueOf(given, parameter);
    // The second case yields "0.3|0.2|0.4|0|0.3|0.45|0.5|0.7|0|y|y".
    values += parameter.isSwitch ? (value != 0.0 ? "y" : "n") : Number(value);
  }
  const std::string pattern = folder + "/f%03d.png";
  // -start_number 0 names the first file f000.png, so ReadFrames can start at 0 and file n holds
  // frame n.
  const ToolResult run =
      RunHost(FFMPEG, {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                       "frei0r_src=size=" + kSize + ":framerate=" + std::to_string(kFrameRate) +
                           ":filter_name=vantorel:filter_params=" + values,
                       "-frames:v", std::to_string(kFrames), "-start_number", "0", pattern});
  // This is EXPECT, not ASSERT, so the frames are still read; ReadFrames then reports every one
  // that is missing.
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return ReadFrames(pattern, 0, kFrames);
}

// melt takes parameters by name; its image writer numbers files from 1.
std::vector<Picture> DrawWithMelt(const Settings& given, const std::string& folder,
                                  const std::vector<std::string>& consumerOptions) {
  const std::string pattern = folder + "/m%03d.png";
  // out is the last frame index, inclusive, so out=29 gives 30 frames.
  std::vector<std::string> args = {"-quiet", "-profile", WriteMeltProfile(folder),
                                   "frei0r.vantorel", "out=" + std::to_string(kFrames - 1)};
  // Only the given settings go to melt, by name, as "Size=0.45".
  for (const Setting& setting : given) {
    args.push_back(std::string(setting.name) + "=" + Number(setting.value));
  }
  args.insert(args.end(), {"-consumer", "avformat:" + pattern, "vcodec=png"});
  // The extra options follow "vcodec=png" and so go to the consumer, as real_time and threads do
  // in the threaded test.
  args.insert(args.end(), consumerOptions.begin(), consumerOptions.end());
  const ToolResult run = RunHost(MELT, args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // melt's files start at m001, so ReadFrames starts at 1 and the returned vector still holds
  // frame 0 at index 0.
  return ReadFrames(pattern, 1, kFrames);
}

// GStreamer's properties are the names in lower case, spaces as '-', switches true or false.
std::vector<Picture> DrawWithGstreamer(const Settings& given, const std::string& folder) {
  const std::string pattern = folder + "/g%03d.png";
  std::vector<std::string> args = {"-q", "frei0r-src-vantorel",
                                   "num-buffers=" + std::to_string(kFrames)};
  for (const Setting& setting : given) {
    std::string property;
    // "Vortex Frequence" becomes "vortex-frequence" and "Linear Scale" becomes "linear-scale".
    for (const char* c = setting.name; *c != '\0'; ++c) {
      property += *c == ' ' ? '-' : static_cast<char>(std::tolower(*c));
    }
    const std::string value =
        IsSwitch(setting.name) ? (setting.value != 0.0 ? "true" : "false") : Number(setting.value);
    args.push_back(property + "=" + value);
  }
  // The caps fix the size and rate to those the reference assumes. videoconvert turns the source's
  // format into one pngenc takes.
  args.insert(args.end(),
              {"!",
               "video/x-raw,width=" + std::to_string(kFrameWidth) + ",height=" +
                   std::to_string(kFrameHeight) + ",framerate=" + std::to_string(kFrameRate) + "/1",
               "!", "videoconvert", "!", "pngenc", "!", "multifilesink", "location=" + pattern});
  // A registry of the run's own, so that no scan of another build's modules is reused.
  const ToolResult run = RunHost(GST_LAUNCH, args, {"GST_REGISTRY=" + folder + "/registry.bin"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // multifilesink numbers from 0, as the g000 file of the no-context run shows.
  return ReadFrames(pattern, 0, kFrames);
}

using Draw = std::vector<Picture> (*)(const Settings&, const std::string&);

// Each settings case draws in its own scratch folder, so files from another case are never read.
// Only the kCheckedFrames are compared, each against the reference at frame/30 s.
void ExpectFramesAtTheirTimes(Draw draw) {
  for (const SettingsCase& c : kSettings) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    const std::vector<Picture> frames = draw(c.given, scratch.path());
    for (const int frame : kCheckedFrames) {
      EXPECT_TRUE(MatchesPattern(ExpectedAt(c.given, frame), frames[frame]))
          << "frame " << frame << " against the reference at " << frame << "/" << kFrameRate
          << " s";
    }
  }
}

// ASSERT stops the test here with HostFound's message, which names the package to install.
TEST(VantorelInHostsTest, FfmpegFramesMatchTheReferenceAtTheirTimes) {
  ASSERT_TRUE(HostFound(FFMPEG, "ffmpeg"));
  ExpectFramesAtTheirTimes(DrawWithFfmpeg);
}

TEST(VantorelInHostsTest, MeltFramesMatchTheReferenceAtTheirTimes) {
  ASSERT_TRUE(HostFound(MELT, "melt"));
  // The captureless lambda converts to Draw, supplying no extra consumer options.
  ExpectFramesAtTheirTimes([](const Settings& given, const std::string& folder) {
    return DrawWithMelt(given, folder, {});
  });
}

TEST(VantorelInHostsTest, GstreamerFramesMatchTheReferenceAtTheirTimes) {
  ASSERT_TRUE(HostFound(GST_LAUNCH, "gstreamer1.0-tools"));
  ExpectFramesAtTheirTimes(DrawWithGstreamer);
}

// The frames are compared with themselves, not with the reference. The plain run is the baseline,
// and each option changes only how melt schedules the drawing.
TEST(VantorelInHostsTest, MeltDrawsTheSamePicturesOnSeveralThreads) {
  // real_time=-2 draws frames on two threads, out of order, with an instance each; the picture
  // of a frame must not depend on which instance drew it or what it drew before.
  ASSERT_TRUE(HostFound(MELT, "melt"));
  // The second case moves both phases, so a frame drawn with the wrong time or state would differ.
  const Settings& given = kSettings[1].given;
  ScratchFolder one;
  const std::vector<Picture> plain = DrawWithMelt(given, one.path(), {});
  const char* kOptions[] = {"real_time=-2", "threads=2"};
  // Each option gets a run of its own, so a difference is traced to one of them.
  for (const char* option : kOptions) {
    SCOPED_TRACE(option);
    ScratchFolder scratch;
    const std::vector<Picture> frames = DrawWithMelt(given, scratch.path(), {option});
    for (int frame = 0; frame < kFrames; ++frame) {
      // Tolerance 0 with alpha included demands byte-identical frames, since both runs execute the
      // same program on the same device.
      EXPECT_EQ(CompareChannels(frames[frame], plain[frame], 0, true), "")
          << "frame " << frame << " against the same frame drawn on one thread";
    }
  }
}

}  // namespace

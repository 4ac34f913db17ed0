// The renderer's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FrameTime.h"

namespace vtool {

// The length of a video or GIF when neither --frames nor --duration is given.
constexpr double kDefaultClipSeconds = 10.0;

struct RenderOptions {
  std::string pluginPath;
  std::string size;       // empty: the first input's size, or 640x360 without inputs
  uint32_t frames = 0;    // 0: not given
  double duration = 0.0;  // 0: not given
  // Set when a video or GIF was asked for without --frames or --duration: it runs
  // kDefaultClipSeconds.
  bool durationDefaulted = false;
  Rational fps;
  bool exactClock = true;  // --clock exact: the plugin's own clock reads each frame's time
  int64_t startNs = -1;    // --start in nanoseconds; -1: not given
  int64_t startFrame = 0;  // --start-frame
  int64_t dateNs = -1;     // --date in nanoseconds since 1970 UTC; -1: now
  std::vector<std::string> assignments;
  std::vector<std::string> inputs;  // --input files, input 0 first
  std::string presetPath;           // a preset file or a PNG carrying one; --set values win over it
  // The moment the preset records, in seconds, once it is loaded: where the render starts
  // unless a start time is given on the command line.
  std::optional<double> presetStart;
  bool list = false;
  std::string output;
  std::string format = "auto";
  std::string codec = "auto";
  int crf = -1;  // -1: the codec's default
  std::string preset = "medium";
  uint32_t supersample = 1;
  double loopCrossfade = 0.0;  // seconds
  std::string egl = "auto";
  bool quiet = false;

  // Frames to render: --frames, or --duration times --fps, or one (a video or GIF gets its
  // default duration while the options are read).
  uint32_t FrameCount() const;
  // Extra frames drawn past the end for --loop-crossfade.
  uint32_t CrossfadeFrames() const;
  // When each frame is: from --start or --start-frame at --fps.
  FrameTimeline Timeline() const;
};

// Parses the command line. Answers -1 to go on, otherwise the exit code (help shown, or a
// usage error already reported on stderr).
int ParseRenderOptions(int argc, char** argv, RenderOptions* options);

}  // namespace vtool

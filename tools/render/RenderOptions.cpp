/*
 * Turns the renderer's command line into a RenderOptions and derives from it the frame count, the
 * crossfade length and the frame timeline. ParseRenderOptions registers every option with CLI11
 * and parses. It then gives a video or GIF output its default duration, converts the time texts
 * kept in TimeTexts into values, and checks the output, the crossfade and the plugin. The order
 * matters: the default duration must be in place before ReadTimeOptions, because that step checks
 * the timeline against FrameCount. It answers -1 to go on, the CLI11 exit code after help or
 * version, and 1 after printing any usage error on stderr.
 */
#include "RenderOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "OutputPlan.h"
#include "PluginLocation.h"
#include "ToolError.h"
#include "VantorelVersion.h"
#include "vantorel/host/EglHost.h"

namespace vtool {

// --frames wins over --duration. A duration is rounded up so that a partial last frame is still
// drawn, with at least one frame: 2.5 s at 30000/1001 fps is 74.925, which gives 75 frames.
uint32_t RenderOptions::FrameCount() const {
  if (frames > 0) return frames;
  if (duration > 0.0) {
    return static_cast<uint32_t>(std::max(1.0, std::ceil(duration * fps.Value())));
  }
  return 1;
}

// Rounds to the nearest frame, so 1 s at 30000/1001 fps (29.97) gives 30 frames, and no crossfade
// gives 0.
uint32_t RenderOptions::CrossfadeFrames() const {
  return static_cast<uint32_t>(std::lround(loopCrossfade * fps.Value()));
}

// startNs is -1 when --start was not given, so --start 0 still counts as given and wins over
// startFrame. The parser lets only one of the two be given.
FrameTimeline RenderOptions::Timeline() const {
  if (startNs >= 0) return FrameTimeline::AtTime(fps, startNs);
  return FrameTimeline::AtFrame(fps, startFrame);
}

namespace {

// The texts of the time options, turned into values once the command line is read.
struct TimeTexts {
  std::string fps = "30";
  // Empty means not given; ReadTimeOptions then leaves startNs or dateNs at -1.
  std::string start;
  std::string date;
  std::string clock = "exact";
};

// Throws ToolError naming the option.
void ReadTimeOptions(const TimeTexts& texts, RenderOptions* options) {
  // The rate is parsed first because the Timeline and FrameCount calls below both read fps.
  options->fps = ParseRate(texts.fps);
  options->exactClock = texts.clock == "exact";
  if (!texts.start.empty()) options->startNs = ParseSeconds(texts.start);
  if (!texts.date.empty()) options->dateNs = ParseDate(texts.date);
  // Checks the timeline against the index of the last frame. FrameCount is at least 1, so the
  // index never wraps below zero.
  options->Timeline().CheckReaches(options->FrameCount() - 1);
}

}  // namespace

int ParseRenderOptions(int argc, char** argv, RenderOptions* options) {
  CLI::App app{
      "vantorel-render: renders a FreeFrame GL plugin (a source, or an effect given pictures "
      "and videos as inputs) without a window, through an EGL context, into a video file (.mp4, "
      ".mov, .webm, .mkv), PNG, a PNG sequence, GIF, or "
      "raw/y4m frames."};
  // Help then shows the value each field holds before parsing, such as medium for --x264-preset
  // and auto for --format.
  app.option_defaults()->always_capture_default();
  app.set_version_flag("--version", "vantorel-render " VANTOREL_VERSION);
  app.add_option("--plugin", options->pluginPath,
                 "Plugin module to load: a path, or the name of an installed plugin (NAME or "
                 "NAME.so, case ignored) looked for in $VANTOREL_PLUGIN_PATH (folders "
                 "separated by ':'), beside the program, in its ../lib/freeframe, "
                 "~/.local/lib/freeframe, /usr/local/lib/freeframe and /usr/lib/freeframe; "
                 "default: Vantorel.so there");
  // The real default depends on the inputs, so help shows no value for it.
  app.add_option("--size", options->size,
                 "Picture size as WxH; default: the first --input's size, else 640x360")
      ->default_str("");
  auto* frames = app.add_option("--frames", options->frames,
                                "Number of frames; without it or --duration a video or GIF "
                                "runs 10 seconds, anything else is one frame")
                     ->check(CLI::Range(1u, 10000000u));
  auto* duration = app.add_option("--duration", options->duration, "Length in seconds")
                       ->check(CLI::Range(1e-6, 1e6));
  // Giving both --frames and --duration is a parse error, reported like any other usage error.
  frames->excludes(duration);
  TimeTexts times;
  app.add_option("--fps", times.fps,
                 "Frames per second: 30, 30000/1001, or a decimal; 23.976, 29.97, 59.94 and 119.88 "
                 "mean 24000/1001, 30000/1001, 60000/1001 and 120000/1001 (0.01 to 1000)");
  auto* start =
      app.add_option("--start", times.start, "Time of the first frame in seconds, e.g. 5 or 2.25");
  auto* startFrame =
      app.add_option("--start-frame", options->startFrame,
                     "Number of the first frame; it is drawn at NUMBER/fps seconds and sequence "
                     "names count from it")
          ->check(CLI::Range(int64_t{0}, kMaxStartFrame));
  // Only one way of setting the first frame's time may be given.
  start->excludes(startFrame);
  app.add_option("--clock", times.clock,
                 "exact: the plugin's own clock reads each frame's time and frames are drawn as "
                 "fast as possible; real: frames are drawn in real time, 1/fps apart")
      ->check(CLI::IsMember({"exact", "real"}));
  app.add_option("--date", times.date,
                 "Date and time the plugin's clock shows at time 0, ISO 8601 "
                 "(2026-12-12T18:30:00, with Z or +01:00 for UTC offsets; local time without); "
                 "default: now");
  app.add_option("--set", options->assignments,
                 "Parameter value as NAME=VALUE; NAME as the host reads it (case ignored) or "
                 "the index; repeatable");
  app.add_option("--preset", options->presetPath,
                 "Parameter values from a preset file, or from a PNG saved by vantorel-view or "
                 "vantorel-render; --set values given too win");
  app.add_option("--input", options->inputs,
                 "Picture (PNG, JPEG) or video handed to the plugin as its next input; "
                 "repeatable, the first is input 0. A picture is used for every frame; a video "
                 "shows at each frame's time its frame due then, from its first frame on, and "
                 "starts over at its end")
      ->allow_extra_args(false)
      ->type_name("FILE");
  app.add_flag("--list", options->list, "Show the plugin's identity and parameters, then exit");
  app.add_option("-o,--output", options->output,
                 "Output file: NAME.mp4 (H.264), NAME.mov (ProRes 4444), NAME.webm (VP9), "
                 "NAME.mkv (FFV1, lossless), NAME.png, NAME_%04d.png (sequence; %% for a "
                 "literal %), NAME.gif, NAME.y4m, NAME.rgba, or - for standard output with "
                 "--format raw|y4m|y4m444");
  app.add_option("--format", options->format,
                 "auto (from the name), png, gif, raw (RGBA, rows top first), y4m (4:2:0 at "
                 "video levels), y4m444 (4:4:4 full range), mp4, mov, webm or mkv")
      ->check(CLI::IsMember(
          {"auto", "png", "gif", "raw", "y4m", "y4m444", "mp4", "mov", "webm", "mkv"}));
  app.add_option("--codec", options->codec,
                 "Video codec: auto (the container's first), h264 (.mp4 .mov .mkv), "
                 "prores4444 (alpha), prores (422 HQ), hap, hap-alpha, hap-q (.mov), vp9 (.webm "
                 ".mkv), ffv1 (.mkv)");
  app.add_option("--crf", options->crf,
                 "Quality for H.264 and VP9, lower is better (default 18 for H.264, 31 for VP9)")
      ->check(CLI::Range(0, 63))
      ->default_str("auto");
  app.add_option("--x264-preset", options->preset,
                 "H.264 speed against size: ultrafast ... medium ... veryslow");
  app.add_option("--supersample", options->supersample,
                 "Draw at N times the size and average down, 1 to 4, against shimmering edges")
      ->check(CLI::Range(1u, 4u));
  app.add_option("--loop-crossfade", options->loopCrossfade,
                 "Draw this many seconds past the end and fade them into the clip so that it "
                 "loops without a seam")
      ->check(CLI::Range(0.0, 1e6));
  app.add_option("--egl", options->egl,
                 "EGL platform: auto (an NVIDIA GPU's device if present, else Mesa "
                 "surfaceless), surfaceless or device")
      ->check(CLI::IsMember(vantorel::host::EglPlatformNames()));
  app.add_flag("-q,--quiet", options->quiet, "No progress and no summary on stderr");
  app.footer(
      "Time: frame n is at n/fps seconds. A plugin that declines host time (capability 5 is 0, "
      "as Vantorel does) animates on its own clock: the renderer rebinds the plugin module's "
      "clock functions so that it reads exactly that time (--clock exact), or, with --clock "
      "real or when its clock cannot be rebound, draws frames in real time. A plugin that "
      "accepts host time is sent the time with code 20. Either way frames are drawn as fast as "
      "possible unless paced in real time.\n"
      "Ctrl-C, SIGTERM and SIGHUP finish the output with the frames drawn so far (exit "
      "status 128 + the signal's number: 130 for Ctrl-C); any of them again within 2 s "
      "is the same request, a later one ends at once and leaves no file. A failed write keeps "
      "the whole frames written before it.\n"
      "Exit status: 0 when the output is written; 1 for any failure, a usage error included; "
      "128 + N when signal N stopped the run and the output holds the frames drawn.\n"
      "Examples:\n"
      "  vantorel-render --size 1280x720 --duration 5 -o clip.mp4\n"
      "  vantorel-render --size 1920x1080 --start 5 -o still.png\n"
      "  vantorel-render --size 480x270 --duration 2 --supersample 2 -o clip.gif\n"
      "  vantorel-render --duration 4 --loop-crossfade 1 --codec hap -o loop.mov\n"
      "  vantorel-render --fps 30000/1001 --start-frame 300 --frames 300 -o out_%05d.png\n"
      "  vantorel-render --preset vantorel-view-1.png --size 1920x1080 -o look.png\n"
      "  vantorel-render --plugin VantorelMixer --input a.png --input clip.mp4 --duration 5 -o "
      "mix.mp4\n"
      "  vantorel-render --frames 150 -o - --format y4m | ffplay -");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // An exit code of 0 comes from --help or --version; app.exit prints that text and answers 0.
    if (error.get_exit_code() == 0) return app.exit(error);
    fprintf(stderr, "vantorel-render: reading options: %s\n", error.what());
    return 1;
  }
  // A clip of one frame is never what a video or GIF was asked for.
  if (options->frames == 0 && options->duration == 0.0 && !options->output.empty()) {
    // PlanOutput is called here only to learn the output's kind from its name, format and codec.
    try {
      const OutputKind kind = PlanOutput(options->output, options->format, options->codec).kind;
      if (kind == OutputKind::kVideo || kind == OutputKind::kGif) {
        // An .mp4 at the default 30 fps thus gets 10 s, which is 300 frames. The flag records that
        // the duration was not asked for.
        options->duration = kDefaultClipSeconds;
        options->durationDefaulted = true;
      }
    } catch (const ToolError&) {
      // The run reports what is wrong with the output.
    }
  }
  try {
    // Runs after the default duration is set, so the reach check covers the whole default clip.
    ReadTimeOptions(times, options);
  } catch (const ToolError& error) {
    fprintf(stderr, "vantorel-render: reading options: %s\n", error.what());
    return 1;
  }
  // --list only shows the plugin, so it is the one case where no output is required.
  if (!options->list && options->output.empty()) {
    fprintf(stderr, "vantorel-render: reading options: no output; give -o FILE (or --list)\n");
    return 1;
  }
  // The crossfade frames are drawn past the end and faded into the clip, so the clip must be
  // longer. At 30 fps, --duration 2 gives 60 frames: --loop-crossfade 2 gives 60 crossfade frames
  // and is rejected, while 1 gives 30 and passes.
  if (options->loopCrossfade > 0.0 && options->CrossfadeFrames() >= options->FrameCount()) {
    fprintf(stderr,
            "vantorel-render: reading options: --loop-crossfade must be shorter than the clip\n");
    return 1;
  }
  // Resolves a name or path to a plugin module. The tool's name is passed along with it, and an
  // empty result means the module could not be resolved.
  options->pluginPath = ResolvePlugin("vantorel-render", options->pluginPath);
  // No message is printed here when the resolved path is empty; the exit code is 1.
  if (options->pluginPath.empty()) return 1;
  // -1 tells the caller that the options are complete and the run should go on.
  return -1;
}

}  // namespace vtool

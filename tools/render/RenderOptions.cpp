#include "RenderOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "ToolError.h"

#ifndef VANTOREL_DEFAULT_PLUGIN
#define VANTOREL_DEFAULT_PLUGIN "Vantorel.so"
#endif

namespace vtool {

uint32_t RenderOptions::FrameCount() const {
  if (frames > 0) return frames;
  if (duration > 0.0) {
    return static_cast<uint32_t>(std::max(1.0, std::ceil(duration * fps.Value())));
  }
  return 1;
}

FrameTimeline RenderOptions::Timeline() const {
  if (startNs >= 0) return FrameTimeline::AtTime(fps, startNs);
  return FrameTimeline::AtFrame(fps, startFrame);
}

namespace {

// The texts of the time options, turned into values once the command line is read.
struct TimeTexts {
  std::string fps = "30";
  std::string start;
  std::string date;
  std::string clock = "exact";
};

// Throws ToolError naming the option.
void ReadTimeOptions(const TimeTexts& texts, RenderOptions* options) {
  options->fps = ParseRate(texts.fps);
  options->exactClock = texts.clock == "exact";
  if (!texts.start.empty()) options->startNs = ParseSeconds(texts.start);
  if (!texts.date.empty()) options->dateNs = ParseDate(texts.date);
  options->Timeline().CheckReaches(options->FrameCount() - 1);
}

}  // namespace

int ParseRenderOptions(int argc, char** argv, RenderOptions* options) {
  options->pluginPath = VANTOREL_DEFAULT_PLUGIN;
  CLI::App app{
      "vantorel-render: renders a FreeFrame GL source plugin without a window, through an EGL "
      "context, into PNG, a PNG sequence, GIF, or raw/y4m frames on standard output."};
  app.option_defaults()->always_capture_default();
  app.add_option("--plugin", options->pluginPath, "Plugin module to load");
  app.add_option("--size", options->size, "Picture size as WxH");
  auto* frames = app.add_option("--frames", options->frames, "Number of frames")
                     ->check(CLI::Range(1u, 10000000u));
  auto* duration = app.add_option("--duration", options->duration, "Length in seconds")
                       ->check(CLI::Range(1e-6, 1e6));
  frames->excludes(duration);
  TimeTexts times;
  app.add_option("--fps", times.fps, "Frames per second: 30, 29.97, 30000/1001 (0.01 to 1000)");
  auto* start =
      app.add_option("--start", times.start, "Time of the first frame in seconds, e.g. 5 or 2.25");
  auto* startFrame =
      app.add_option("--start-frame", options->startFrame,
                     "Number of the first frame; it is drawn at NUMBER/fps seconds and sequence "
                     "names count from it")
          ->check(CLI::Range(int64_t{0}, kMaxStartFrame));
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
  app.add_flag("--list", options->list, "Show the plugin's identity and parameters, then exit");
  app.add_option("-o,--output", options->output,
                 "Output file: NAME.png, NAME_%04d.png (sequence), NAME.gif, or - for standard "
                 "output with --format raw|y4m");
  app.add_option("--format", options->format, "auto, png, gif, raw (RGBA, rows top first) or y4m")
      ->check(CLI::IsMember({"auto", "png", "gif", "raw", "y4m"}));
  app.add_option("--egl", options->egl,
                 "EGL platform: auto (an NVIDIA GPU's device if present, else Mesa "
                 "surfaceless), surfaceless or device")
      ->check(CLI::IsMember({"auto", "surfaceless", "device"}));
  app.add_flag("-q,--quiet", options->quiet, "No progress and no summary on stderr");
  app.footer(
      "Time: frame n is at n/fps seconds. A plugin that declines host time (capability 5 is 0, "
      "as Vantorel does) animates on its own clock: the renderer rebinds the plugin module's "
      "clock functions so that it reads exactly that time (--clock exact), or, with --clock "
      "real or when its clock cannot be rebound, draws frames in real time. A plugin that "
      "accepts host time is sent the time with code 20. Either way frames are drawn as fast as "
      "possible unless paced in real time.\n"
      "Examples:\n"
      "  vantorel-render --size 480x270 --duration 2 -o clip.gif\n"
      "  vantorel-render --size 1920x1080 --start 5 -o still.png\n"
      "  vantorel-render --fps 30000/1001 --start-frame 300 --frames 300 -o out_%05d.png\n"
      "  vantorel-render --frames 150 -o - --format y4m | ffmpeg -i - clip.mp4");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    fprintf(stderr, "vantorel-render: reading options: %s\n", error.what());
    return 2;
  }
  try {
    ReadTimeOptions(times, options);
  } catch (const ToolError& error) {
    fprintf(stderr, "vantorel-render: reading options: %s\n", error.what());
    return 2;
  }
  if (!options->list && options->output.empty()) {
    fprintf(stderr, "vantorel-render: reading options: no output; give -o FILE (or --list)\n");
    return 2;
  }
  return -1;
}

}  // namespace vtool

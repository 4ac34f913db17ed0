#include "RenderOptions.h"

#include <CLI/CLI.hpp>
#include <cmath>

#include "PluginLocation.h"
#include "VantorelVersion.h"

namespace vtool {

uint32_t RenderOptions::FrameCount() const {
  if (frames > 0) return frames;
  if (duration > 0.0) return static_cast<uint32_t>(std::max(1.0, std::ceil(duration * fps)));
  return 1;
}

uint32_t RenderOptions::CrossfadeFrames() const {
  return static_cast<uint32_t>(std::lround(loopCrossfade * fps));
}

int ParseRenderOptions(int argc, char** argv, RenderOptions* options) {
  CLI::App app{
      "vantorel-render: renders a FreeFrame GL source plugin without a window, through an EGL "
      "context, into a video file (.mp4, .mov, .webm, .mkv), PNG, a PNG sequence, GIF, or "
      "raw/y4m frames."};
  app.option_defaults()->always_capture_default();
  app.set_version_flag("--version", "vantorel-render " VANTOREL_VERSION);
  app.add_option("--plugin", options->pluginPath,
                 "Plugin module to load (default: Vantorel.so beside the program, in "
                 "../lib/freeframe or in the build tree)");
  app.add_option("--size", options->size, "Picture size as WxH");
  auto* frames = app.add_option("--frames", options->frames, "Number of frames")
                     ->check(CLI::Range(1u, 10000000u));
  auto* duration = app.add_option("--duration", options->duration, "Length in seconds")
                       ->check(CLI::Range(1e-6, 1e6));
  frames->excludes(duration);
  app.add_option("--fps", options->fps, "Frames per second")->check(CLI::Range(0.01, 1000.0));
  app.add_option("--set", options->assignments,
                 "Parameter value as NAME=VALUE; NAME as the host reads it (case ignored) or "
                 "the index; repeatable");
  app.add_option("--preset", options->presetPath,
                 "Parameter values from a preset file, or from a PNG saved by vantorel-view or "
                 "vantorel-render; --set values given too win");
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
      ->check(CLI::IsMember({"auto", "surfaceless", "device"}));
  app.add_flag("-q,--quiet", options->quiet, "No progress and no summary on stderr");
  app.footer(
      "Time: a plugin that declines host time (capability 5 is 0, as Vantorel does) animates on "
      "its own clock, so frames are drawn in real time, one every 1/fps seconds; a plugin that "
      "accepts host time is sent frame/fps seconds with code 20 and frames are drawn as fast "
      "as possible.\n"
      "Ctrl-C finishes the output with the frames drawn so far (exit status 130); a failed "
      "write keeps the whole frames written before it.\n"
      "Examples:\n"
      "  vantorel-render --size 1280x720 --duration 5 -o clip.mp4\n"
      "  vantorel-render --size 480x270 --duration 2 --supersample 2 -o clip.gif\n"
      "  vantorel-render --duration 4 --loop-crossfade 1 --codec hap -o loop.mov\n"
      "  vantorel-render --preset vantorel-view-1.png --size 1920x1080 -o look.png\n"
      "  vantorel-render --frames 150 -o - --format y4m | ffplay -");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    fprintf(stderr, "vantorel-render: reading options: %s\n", error.what());
    return 2;
  }
  if (!options->list && options->output.empty()) {
    fprintf(stderr, "vantorel-render: reading options: no output; give -o FILE (or --list)\n");
    return 2;
  }
  if (options->loopCrossfade > 0.0 && options->CrossfadeFrames() >= options->FrameCount()) {
    fprintf(stderr,
            "vantorel-render: reading options: --loop-crossfade must be shorter than the clip\n");
    return 2;
  }
  if (options->pluginPath.empty()) {
    options->pluginPath = FindDefaultPlugin("vantorel-render");
    if (options->pluginPath.empty()) return 1;
  }
  return -1;
}

}  // namespace vtool

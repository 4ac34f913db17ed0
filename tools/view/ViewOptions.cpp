/*
 * Reads vantorel-view's command line into ViewOptions with CLI11, then resolves the plugin option
 * to a module path. The return value tells main what to do: 0 or 1 is the exit status to end with,
 * and -1 means open the viewer. Help and version output end the run with 0. Any other parse error,
 * or a plugin that cannot be resolved, ends it with 1.
 */
#include "ViewOptions.h"

#include <CLI/CLI.hpp>

#include "PluginLocation.h"
#include "VantorelVersion.h"

namespace vtool {

int ParseViewOptions(int argc, char** argv, ViewOptions* options) {
  CLI::App app{
      "vantorel-view: shows a FreeFrame GL plugin (a source, or an effect given pictures and "
      "videos as inputs) live in a window, with a "
      "slider or switch for every parameter it declares."};
  // Help then shows each option's starting value from the ViewOptions initialisers, such as
  // 960x540 for --size.
  app.option_defaults()->always_capture_default();
  // Like --help, --version ends parsing with a ParseError whose exit code is 0, which the catch
  // below turns into exit status 0.
  app.set_version_flag("--version", "vantorel-view " VANTOREL_VERSION);
  // The text given here is only a name or path; the actual lookup happens in ResolvePlugin after
  // parsing.
  app.add_option("--plugin", options->pluginPath,
                 "Plugin module to load: a path, or the name of an installed plugin (NAME or "
                 "NAME.so, case ignored) looked for in $VANTOREL_PLUGIN_PATH (folders "
                 "separated by ':'), beside the program, in its ../lib/freeframe, "
                 "~/.local/lib/freeframe, /usr/local/lib/freeframe and /usr/lib/freeframe; "
                 "default: Vantorel.so there");
  app.add_option("--size", options->size, "Initial window size as WxH");
  app.add_option("--set", options->assignments,
                 "Starting value as NAME=VALUE (name as the host reads it, or the index)");
  app.add_option("--preset", options->presetPath,
                 "Starting values from a preset file, or from a PNG saved by vantorel-view or "
                 "vantorel-render; --set values given too win");
  // Because extra arguments are not allowed, each --input takes exactly one file, so two inputs
  // need --input twice; the vector keeps them in command-line order.
  app.add_option("--input", options->inputs,
                 "Picture (PNG, JPEG) or video handed to the plugin as its next input; "
                 "repeatable, the first is input 0. A video follows the viewer's time (pause and "
                 "step included) and starts over at its end")
      ->allow_extra_args(false)
      ->type_name("FILE");
  app.add_option("--save-folder", options->saveFolder,
                 "Folder for numbered screenshots and presets (default: the current folder)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--screenshot", options->screenshotPath,
                 "File for screenshots (default: vantorel-view-N.png, N one above the highest "
                 "in the folder); refused if it exists, unless --overwrite");
  app.add_flag("--overwrite", options->overwrite, "Let --screenshot replace an existing file");
  // The range starts at 1, so 0 cannot be given; 0 is kept as the ViewOptions meaning "not asked
  // for".
  app.add_option("--screenshot-after", options->screenshotAfter,
                 "Take a screenshot after this many frames, then quit")
      ->check(CLI::Range(1u, 100000000u));
  // The same range rule applies: 0 is reserved for "no preset save".
  app.add_option("--save-preset-after", options->presetAfter,
                 "Save a preset (vantorel-view-N.preset) after this many frames, then quit")
      ->check(CLI::Range(1u, 100000000u));
  // The same range rule applies: 0 means the viewer runs until its window closes.
  app.add_option("--frames", options->frames, "Quit after this many frames")
      ->check(CLI::Range(1u, 100000000u));
  app.add_option("--resize", options->resize,
                 "Resize the window to WxH after the first frame (to try resizing)");
  app.add_flag("--hide-panel", options->hidePanel, "Start with the parameter panel hidden");
  app.add_flag("--list", options->list,
               "Show the plugin's identity and parameters (with the ranges and steps their "
               "values stand for), then exit");
  app.footer(
      "Keys: R reset to defaults, S or F12 screenshot (the picture without the panel, carrying "
      "the values as a preset), P save a preset, F or F11 fullscreen, H or Tab show/hide the "
      "panel, Space pause, Left/Right step one frame (1/30 s), Q or Esc quit. Screenshots and "
      "presets record the moment as time=SECONDS; a preset with one opens paused there.\n"
      "Exit status: 0, or 1 for any failure, a usage error included.\n"
      "Examples:\n"
      "  vantorel-view --set Size=0.33 --set \"Linear Scale=1\"\n"
      "  vantorel-view --preset vantorel-view-1.preset\n"
      "  vantorel-view --plugin VantorelMixer --input photo.jpg --input clip.mp4\n"
      "  vantorel-render --preset vantorel-view-1.png --size 3840x2160 -o big.png");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // This is help or version output: app.exit prints it and answers 0.
    if (error.get_exit_code() == 0) return app.exit(error);
    // Every real usage error is reported in the tool's own format and ends with status 1, not with
    // CLI11's own exit code.
    fprintf(stderr, "vantorel-view: reading options: %s\n", error.what());
    return 1;
  }
  // The resolved path replaces the text typed by the user. An empty result means the plugin could
  // not be found, and the run ends with 1.
  options->pluginPath = ResolvePlugin("vantorel-view", options->pluginPath);
  if (options->pluginPath.empty()) return 1;
  // -1 is never an exit status, so main reads it as the sign to go on.
  return -1;
}

}  // namespace vtool

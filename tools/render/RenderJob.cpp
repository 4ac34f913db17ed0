#include "RenderJob.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "EncoderThread.h"
#include "FrameSink.h"
#include "FrameTimer.h"
#include "InputReader.h"
#include "LoopCrossfade.h"
#include "ParameterAssignment.h"
#include "ParameterListing.h"
#include "PixelReadback.h"
#include "PluginLibrary.h"
#include "Preset.h"
#include "Progress.h"
#include "Supersample.h"
#include "ToolError.h"
#include "VideoFormats.h"
#include "vantorel/host/EglHost.h"
#include "vantorel/host/Instance.h"

namespace vtool {
namespace {

using vantorel::host::EglHost;
using vantorel::host::EglPlatform;

// The exit status a stop request asked for; 0: none.
std::atomic<int> stopStatus{0};

// Pixel buffers between drawing and reading: three frames in flight.
constexpr size_t kReadbackRing = 4;
// Host memory the encoder queue may hold, in bytes.
constexpr size_t kQueueBudget = size_t{256} << 20;

// The preset's values come first, so that --set values win over them.
std::vector<ParameterAssignment> ResolveAssignments(RenderOptions* options,
                                                    const PluginLibrary& plugin) {
  std::vector<ParameterAssignment> assignments;
  if (!options->presetPath.empty()) {
    Preset preset = LoadPreset(options->presetPath, plugin);
    assignments = std::move(preset.assignments);
    options->presetStart = preset.time;
  }
  for (const std::string& text : options->assignments) {
    assignments.push_back(ParseAssignment(text, plugin.parameters()));
  }
  return assignments;
}

constexpr const char* kInstallHint =
    " (install the EGL and Mesa drivers: apt-get install libegl1 libgl1-mesa-dri libegl-mesa0)";

// The option is checked against the same names; an empty one means automatic.
EglPlatform PlatformNamed(const std::string& name) {
  EglPlatform platform = EglPlatform::Automatic;
  vantorel::host::EglPlatformNamed(name, &platform);
  return platform;
}

// A context with a 1x1 target first: the driver's limits are known only once it exists.
std::unique_ptr<EglHost> MakeHost(const RenderOptions& options, const FrameFormat& format) {
  auto host = std::make_unique<EglHost>(1, 1, PlatformNamed(options.egl));
  if (!host->Ready()) throw ToolError("making OpenGL context", host->Error() + kInstallHint);
  try {
    CheckSizeLimit(format.width, format.height);
  } catch (const ToolError& error) {
    if (options.supersample == 1) throw;
    throw ToolError("checking size", error.detail() + "; --supersample " +
                                         std::to_string(options.supersample) +
                                         " draws at that size, choose a lower factor");
  }
  if (!host->Resize(static_cast<int>(format.width), static_cast<int>(format.height))) {
    throw ToolError("preparing framebuffer", host->Error());
  }
  return host;
}

// A plugin whose program failed to build still answers success and draws nothing; say so.
void WarnIfUntouched(const std::vector<uint8_t>& frame) {
  if (std::any_of(frame.begin(), frame.end(), [](uint8_t byte) { return byte != 0; })) return;
  fprintf(stderr,
          "vantorel-render: warning: the first frame is still the cleared transparent black; "
          "the plugin may have drawn nothing (a program that did not build?)\n");
}

// Tests stop a run at a known frame: the variable names the number of frames drawn before the
// run interrupts itself as Ctrl-C would.
void InterruptForTests(uint32_t drawn) {
  static const char* after = std::getenv("VANTOREL_RENDER_TEST_INTERRUPT_AFTER");
  if (after != nullptr && std::strtoul(after, nullptr, 10) == drawn) std::raise(SIGINT);
}

struct RenderResult {
  std::string renderer;  // the OpenGL renderer that drew, for the summary
  uint32_t drawn = 0;
  bool interrupted = false;
};

// outputFrames: the frames the sink holds once it got the given number of drawn frames.
RenderResult RenderFrames(const RenderOptions& options, const PluginLibrary& plugin,
                          const std::vector<ParameterAssignment>& assignments,
                          const FrameFormat& format, FrameTimer& timer, FrameSink& sink,
                          const std::function<uint32_t(uint32_t)>& outputFrames,
                          InputReaders& inputs) {
  RenderResult result;
  std::unique_ptr<EglHost> host = MakeHost(options, format);
  PixelReadback readback([&host](const char* name) { return host->ProcAddress(name); },
                         format.width, format.height, kReadbackRing);
  PluginInstance instance(plugin, format.width, format.height);
  // Released before the context goes.
  vantorel::host::InputTextures textures;
  const FrameTimeline timeline = options.Timeline();
  timer.Start();

  const size_t frameBytes = static_cast<size_t>(format.width) * format.height * 4;
  const size_t capacity = std::clamp<size_t>(kQueueBudget / frameBytes, 2, 8);
  EncoderThread encoder(sink, frameBytes, capacity);
  Progress progress(stderr, format.frameCount, format.fps.Value(), options.quiet);

  const auto readOldest = [&readback, &encoder, &options](uint32_t index) {
    std::vector<uint8_t> buffer = encoder.TakeBuffer();
    readback.FinishOldest(buffer.data());
    if (index == 0 && !options.quiet) WarnIfUntouched(buffer);
    encoder.Push(std::move(buffer), index);
  };

  uint32_t readIndex = 0;
  for (uint32_t frame = 0; frame < format.frameCount; ++frame) {
    InterruptForTests(frame);
    // Ctrl-C: the frames drawn so far are finished into the output.
    if (stopStatus.load() != 0) {
      result.interrupted = true;
      break;
    }
    timer.BeforeFrame(frame, instance);
    // Inputs follow the frame's own time, so that a range shows what a whole run shows there.
    if (!inputs.empty()) {
      const bool last = frame + 1 == format.frameCount;
      UploadInputs(inputs, timeline.FrameNs(frame), textures,
                   last ? std::nullopt : std::optional<int64_t>(timeline.FrameNs(frame + 1)));
    }
    if (!host->BindTarget()) throw ToolError("binding framebuffer", host->Error());
    host->Clear(0.0f, 0.0f, 0.0f, 0.0f);
    if (frame == 0) {
      for (const ParameterAssignment& assignment : assignments) {
        if (!instance.SetParameter(assignment.index, assignment.value)) {
          throw ToolError("setting parameter", "the plugin refused the value for \"" +
                                                   plugin.parameters()[assignment.index].name +
                                                   "\"");
        }
      }
    }
    if (!instance.DrawFrame(host->Framebuffer(), textures)) {
      throw ToolError("drawing", "the plugin failed frame " + std::to_string(frame));
    }
    // The plugin may leave other bindings behind; read from the target.
    if (!host->BindTarget()) throw ToolError("binding framebuffer", host->Error());
    readback.StartReadback();
    result.drawn = frame + 1;
    if (readback.Pending() == readback.RingSize()) readOldest(readIndex++);
    progress.Update(frame + 1);
  }
  while (readback.Pending() > 0) readOldest(readIndex++);
  // An interruption before the first output frame leaves nothing rather than an empty file.
  if (outputFrames(result.drawn) > 0) encoder.Finish();
  progress.Done();
  const uint32_t lateFrames = timer.LateFrames();
  if (lateFrames > 0 && !options.quiet) {
    fprintf(stderr,
            "vantorel-render: warning: %u of %u frames were drawn more than 1/fps late, so the "
            "output moves faster than the plugin's clock did; lower --size or --fps\n",
            lateFrames, format.frameCount);
  }
  result.renderer = "EGL " + host->PlatformName() + ", " + host->Renderer();
  return result;
}

void Warn(const RenderOptions& options, const std::string& text) {
  if (!options.quiet) fprintf(stderr, "vantorel-render: warning: %s\n", text.c_str());
}

// Values a Standard parameter cannot mean: the plugin gets them, but most clamp or misbehave.
std::string Number(double value) {
  char text[32];
  snprintf(text, sizeof text, "%g", value);
  return text;
}

// Values a Standard parameter cannot mean: the plugin gets them, but most clamp or misbehave.
void WarnAboutValues(const RenderOptions& options, const PluginLibrary& plugin,
                     const std::vector<ParameterAssignment>& assignments) {
  for (const ParameterAssignment& assignment : assignments) {
    const ParameterInfo& parameter = plugin.parameters()[assignment.index];
    const float value = assignment.value.number;
    if (parameter.type != FF_TYPE_STANDARD || (value >= 0.0f && value <= 1.0f)) continue;
    Warn(options, "\"" + parameter.name + "\" = " + Number(value) +
                      " is outside 0 to 1, the range of a standard parameter; the plugin gets "
                      "it as given");
  }
}

// The rate a browser shows a GIF at: delays are whole hundredths of a second, rounded as the
// GIF writer does, and delays under 2 are shown as 10.
double ShownGifRate(double fps, uint32_t frames) {
  const auto at = [fps](uint32_t frame) { return std::lround(100.0 * frame / fps); };
  long shown = 0;
  for (uint32_t frame = 0; frame < frames; ++frame) {
    const long delay = std::max(1L, at(frame + 1) - at(frame));
    shown += delay < 2 ? 10 : delay;
  }
  return 100.0 * frames / static_cast<double>(shown);
}

void WarnAboutOutput(const RenderOptions& options, const OutputPlan& plan,
                     const FrameFormat& format) {
  for (const std::string& warning : plan.warnings) Warn(options, warning);
  const double fps = format.fps.Value();
  if (plan.kind == OutputKind::kGif && fps > 50.0 && format.frameCount > 1) {
    Warn(options, plan.path + ": at " + Number(fps) +
                      " fps GIF frames last under 2/100 s, which browsers show for 1/10 s: the "
                      "GIF plays at about " +
                      Number(std::round(ShownGifRate(fps, format.frameCount) * 10) / 10) +
                      " fps; use --fps 50 or less");
  }
}

// The frames as drawn: N times the size for --supersample, and the crossfade's tail.
FrameFormat DrawingFormat(const RenderOptions& options, const FrameFormat& output) {
  FrameFormat drawing = output;
  drawing.width = output.width * options.supersample;
  drawing.height = output.height * options.supersample;
  drawing.frameCount = output.frameCount + options.CrossfadeFrames();
  return drawing;
}

// The filters between drawing and the output: box filter first, then the loop crossfade.
std::unique_ptr<FrameSink> AddFilters(std::unique_ptr<FrameSink> sink, const RenderOptions& options,
                                      const FrameFormat& output) {
  const uint32_t fade = options.CrossfadeFrames();
  if (fade > 0) {
    sink = MakeLoopCrossfadeSink(std::move(sink),
                                 static_cast<size_t>(output.width) * output.height * 4,
                                 output.frameCount, fade);
  }
  if (options.supersample > 1) {
    sink = MakeSupersampleSink(std::move(sink), output.width, output.height, options.supersample);
  }
  return sink;
}

// An effect's picture is the size of its first input unless --size says otherwise.
Size OutputSize(const RenderOptions& options, const InputReaders& inputs) {
  if (!options.size.empty()) return ParseSize(options.size);
  if (!inputs.empty()) return Size{inputs.front()->width(), inputs.front()->height()};
  return Size{640, 360};
}

}  // namespace

void RequestStop(int exitStatus) {
  int none = 0;
  stopStatus.compare_exchange_strong(none, exitStatus);
}

int RunRender(const RenderOptions& given) {
  RenderOptions options = given;
  PluginLibrary plugin(options.pluginPath);
  if (options.list) {
    ListPlugin(stdout, plugin);
    if (fflush(stdout) != 0) throw ToolError("writing listing", "standard output failed");
    return 0;
  }
  if (!plugin.capabilities().openGL) {
    throw ToolError("checking plugin", options.pluginPath + ": does not render through OpenGL");
  }
  plugin.CheckInputCount(options.inputs.size());
  if (!options.inputs.empty() && plugin.identity().pluginType == 1) {
    Warn(options, options.pluginPath +
                      " is a source: it makes its own picture and draws no input; --input is "
                      "handed to it all the same");
  }
  const std::vector<ParameterAssignment> assignments = ResolveAssignments(&options, plugin);
  WarnAboutValues(options, plugin, assignments);
  // A preset's moment is where the render starts unless the command line says otherwise.
  if (options.presetStart && options.startNs < 0 && options.startFrame == 0) {
    if (*options.presetStart > 1e6) {
      throw ToolError("reading preset", options.presetPath + ": time beyond 1000000 seconds");
    }
    options.startNs = std::llround(*options.presetStart * static_cast<double>(kNsPerSecond));
    options.Timeline().CheckReaches(options.FrameCount() - 1);
  }
  // Opened before the output, so that an unreadable input leaves no file behind, and before the
  // size is settled, which an effect takes from its first input.
  InputReaders inputs = OpenInputs(options.inputs);
  const Size size = OutputSize(options, inputs);
  FrameFormat format;
  format.width = size.width;
  format.height = size.height;
  format.fps = options.fps;
  format.frameCount = options.FrameCount();
  format.firstNumber = options.Timeline().FirstNumber();
  // The plugin's clock is set before an instance starts it.
  FrameTimer timer(plugin, options.Timeline(), options.exactClock, options.dateNs);
  if (!timer.Warning().empty() && !options.quiet) {
    fprintf(stderr, "vantorel-render: warning: %s\n", timer.Warning().c_str());
  }
  // Pictures carry the values they were drawn with, so that any of them can be rendered again;
  // the moment only where the frame's time is exact (a crossfaded frame has two).
  const std::vector<ParameterValue> values = ApplyAssignments(plugin, assignments);
  const bool exactTime = timer.mode() != TimeMode::kRealTime && options.CrossfadeFrames() == 0;
  format.describeFrame = [&plugin, values, exactTime,
                          timeline = options.Timeline()](uint32_t index) {
    const std::optional<double> time =
        exactTime ? std::optional<double>(timeline.FrameSeconds(index)) : std::nullopt;
    return FormatPreset(plugin.identity(), plugin.parameters(), values, time);
  };
  OutputPlan plan = PlanOutput(options.output, options.format, options.codec);
  plan.crf = options.crf;
  plan.preset = options.preset;
  WarnAboutOutput(options, plan, format);
  if (options.durationDefaulted && !options.quiet) {
    fprintf(stderr,
            "vantorel-render: rendering %g s (%u frames at %g fps), as no --frames or "
            "--duration was given\n",
            kDefaultClipSeconds, format.frameCount, format.fps.Value());
  }

  const FrameFormat drawing = DrawingFormat(options, format);
  std::unique_ptr<FrameSink> sink = AddFilters(MakeSink(plan, format, stdout), options, format);
  const auto outputFrames = [&options, &format](uint32_t drawn) {
    return CrossfadeOutputFrames(drawn, format.frameCount, options.CrossfadeFrames());
  };
  const RenderResult result =
      RenderFrames(options, plugin, assignments, drawing, timer, *sink, outputFrames, inputs);
  const char* where = plan.toStdout ? "standard output" : plan.path.c_str();
  if (result.interrupted) {
    const uint32_t kept = outputFrames(result.drawn);
    if (kept == 0) {
      fprintf(stderr, "vantorel-render: interrupted before the first frame; nothing written\n");
    } else if (plan.kind == OutputKind::kPng) {
      fprintf(stderr, "vantorel-render: interrupted after %u frame%s: %s shows the last\n", kept,
              kept == 1 ? "" : "s", where);
    } else {
      fprintf(stderr, "vantorel-render: interrupted: %s holds the first %u frame%s\n", where, kept,
              kept == 1 ? "" : "s");
    }
    return stopStatus.load();
  }
  if (!options.quiet) {
    const std::string kind =
        plan.kind == OutputKind::kVideo ? std::string(plan.codec->label) : KindName(plan.kind);
    fprintf(stderr, "vantorel-render: wrote %u frame%s of %ux%u as %s to %s (%s)\n",
            format.frameCount, format.frameCount == 1 ? "" : "s", format.width, format.height,
            kind.c_str(), where, result.renderer.c_str());
  }
  return 0;
}

}  // namespace vtool

// A packed plugin's frame against the same plugin compiled in. The gain example is packed into
// this build's FreeFrame template (as vantorel-pack does, with the options that match the
// example's declaration), and drawn beside a module that links Vantorel::kit with the example's
// declaration compiled in (bench/CompiledGain.cpp). Both are loaded through the host library,
// each gets its own instance and the same 1280x720 input, and the two are alternated round by
// round, glFinish after every frame.
//
//   bench_packed_frame [--size WxH] [--rounds N] [--seconds S] [--smoke]
//
// Prints "packed_frame size=... rounds=... frames=... packed_fps=... compiled_fps=... ratio=...
// ratio_min=... ratio_max=... cpu_ratio=..." (medians of the rounds; ratios packed over compiled).
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Figures.h"
#include "PackOptions.h"
#include "PluginFromShader.h"
#include "ScratchFolder.h"
#include "TemplateFile.h"
#include "vantorel/host/EglHost.h"
#include "vantorel/host/InputTexture.h"
#include "vantorel/host/Instance.h"
#include "vantorel/host/Module.h"

namespace fs = std::filesystem;
using namespace vantorel::host;

namespace {

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Check(bool ok, const std::string& what, const std::string& why) {
  if (!ok) throw std::runtime_error(what + ": " + why);
}

// The gain example packed into the template, written to path.
void PackGain(const fs::path& path) {
  PackOptions o;
  o.shader = VANTOREL_GAIN_SHADER;
  o.id = "VKgn";
  o.name = "Vantorel Gain";
  o.type = "effect";
  o.inputs = "1";
  o.description = "Brightens, darkens or inverts its input";
  o.about = "Vantorel shader kit example, MIT License";
  o.parameters = {{false, "gain:Gain:0.5:0:2"}, {true, "invert:Invert:0"}};
  o.fileName = "VantorelGain";
  std::vector<uint8_t> text;
  std::string why;
  Check(ReadFileBytes(o.shader, &text, &why), "reading " + o.shader, why);
  PluginDescription description;
  Check(
      DescribeShader(o, std::string(text.begin(), text.end()), PictureReader(), &description, &why),
      "describing the gain example", why);
  std::vector<uint8_t> plate;
  std::vector<uint8_t> packed;
  const std::string templateFile = std::string(VANTOREL_TEMPLATE_DIR) + "/linux.so";
  Check(ReadFileBytes(templateFile, &plate, &why), "reading " + templateFile, why);
  Check(PackInto(plate, EncodeDescription(description), &packed, &why), "packing", why);
  Check(WriteFileBytes(path.string(), packed, &why), "writing " + path.string(), why);
}

// One plugin module with an instance drawing into the host's target with the input.
struct Side {
  const char* name;
  Module module;
  Instance instance;
  std::vector<double> fps;
  std::vector<double> cpuFps;
};

void Open(Side* side, const std::string& path, const EglHost& host) {
  std::string why;
  Check(side->module.Open(path, &why), std::string("loading the ") + side->name + " module", why);
  Check(!Failed(side->module.entry().Initialise()), std::string("starting the ") + side->name,
        "code 1 failed");
  side->instance = Instance(side->module.entry(), static_cast<uint32_t>(host.Width()),
                            static_cast<uint32_t>(host.Height()));
  Check(side->instance.valid(), std::string("making the ") + side->name + " instance",
        "code 18 failed");
}

// Wall seconds for the frames.
double Draw(const Side& side, const ProcessFrameRecord& frame, int frames) {
  const double start = WallSeconds();
  for (int i = 0; i < frames; ++i) {
    Check(!Failed(side.instance.ProcessFrame(frame)), std::string("drawing the ") + side.name,
          "code 17 failed");
    glFinish();
  }
  return WallSeconds() - start;
}

struct Options {
  int width = 1280;
  int height = 720;
  int rounds = 15;
  double seconds = 1.0;
  bool smoke = false;
};

void Run(const Options& options) {
  const bench::ScratchFolder scratch("bench-packed-frame-");
  const fs::path& work = scratch.path();
  const fs::path packedPath = work / "VantorelGain.so";
  PackGain(packedPath);

  EglHost host(options.width, options.height);
  Check(host.Ready(), "making OpenGL context", host.Error());
  // A picture with some structure, the same for both.
  std::vector<uint8_t> pixels(static_cast<size_t>(options.width) * options.height * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
  InputTextures inputs(1);
  std::string why;
  Check(inputs[0].Upload({pixels.data(), static_cast<size_t>(options.width) * 4,
                          static_cast<uint32_t>(options.width),
                          static_cast<uint32_t>(options.height), RowOrder::BottomFirst},
                         &why),
        "uploading the input", why);

  Side packed{"packed", {}, {}, {}, {}};
  Side compiled{"compiled", {}, {}, {}, {}};
  Open(&packed, packedPath.string(), host);
  Open(&compiled, VANTOREL_COMPILED_GAIN, host);
  Side* sides[] = {&packed, &compiled};
  const ProcessFrameRecord frame = inputs.Frame(host.Framebuffer());

  // The first frames build the driver's program variants; they are not measured.
  double slowest = 0.0;
  for (Side* side : sides) Draw(*side, frame, 2);
  for (Side* side : sides) slowest = std::max(slowest, Draw(*side, frame, 3) / 3.0);
  const int frames = options.smoke ? 2 : std::max(1, static_cast<int>(options.seconds / slowest));
  const int rounds = options.smoke ? 1 : options.rounds;
  std::vector<double> ratios;
  std::vector<double> cpuRatios;
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < 2; ++k) {
      Side& side = *sides[(round + k) % 2];
      const double cpuStart = bench::ProcessCpuSeconds();
      side.fps.push_back(frames / Draw(side, frame, frames));
      side.cpuFps.push_back(frames / (bench::ProcessCpuSeconds() - cpuStart));
    }
    ratios.push_back(packed.fps.back() / compiled.fps.back());
    cpuRatios.push_back(packed.cpuFps.back() / compiled.cpuFps.back());
    std::fprintf(stderr, "round %d: %d frames, packed %.2f fps, compiled %.2f fps, %.3f\n",
                 round + 1, frames, packed.fps.back(), compiled.fps.back(), ratios.back());
  }
  const GLenum error = glGetError();
  Check(error == GL_NO_ERROR, "drawing", "OpenGL error " + std::to_string(error));
  packed.instance.Reset();
  compiled.instance.Reset();
  std::printf(
      "packed_frame size=%dx%d rounds=%d frames=%d packed_fps=%.3f compiled_fps=%.3f "
      "ratio=%.4f ratio_min=%.4f ratio_max=%.4f cpu_ratio=%.4f\n",
      options.width, options.height, rounds, frames, bench::Median(packed.fps),
      bench::Median(compiled.fps), bench::Median(ratios),
      *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), bench::Median(cpuRatios));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    char tail = 0;
    if (flag == "--smoke") {
      options.smoke = true;
      options.width = 64;
      options.height = 64;
    } else if (flag == "--size" && hasValue &&
               std::sscanf(argv[++i], "%dx%d%c", &options.width, &options.height, &tail) == 2) {
    } else if (flag == "--rounds" && hasValue) {
      options.rounds = std::atoi(argv[++i]);
    } else if (flag == "--seconds" && hasValue) {
      options.seconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: bench_packed_frame [--size WxH] [--rounds N] [--seconds S] [--smoke]\n");
      return 2;
    }
  }
  if (options.width < 1 || options.height < 1 || options.rounds < 1 || !(options.seconds > 0.0))
    return 2;
  try {
    Run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_packed_frame: %s\n", error.what());
    return 1;
  }
  return 0;
}

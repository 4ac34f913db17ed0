// Frames per second of code 17 against bare programs in the same context: the straightforward
// program (the algorithm as defined, no guards), the plugin's own text, and any candidate texts
// from files (forms of the program being tried). The sides are alternated round by round, each
// round starting with the next side, so that drift in the machine's load falls on all alike.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BarePattern.h"
#include "Figures.h"
#include "HostedPlugin.h"
#include "StraightforwardPattern.h"
#include "ToolError.h"
#include "pattern/PatternSources.h"

namespace {

struct Options {
  std::string plugin = bench::DefaultPluginPath();
  std::string size = "1280x720";
  int rounds = 15;
  double seconds = 1.0;   // per side and round
  int finishEvery = 1;    // frames per glFinish
  bool readBack = false;  // each frame also read into host memory, as a renderer must
  bool smoke = false;
  std::vector<std::string> candidates;  // fragment texts to draw bare beside the others
};

int Usage() {
  std::fprintf(
      stderr,
      "usage: bench_draw [--plugin PATH] [--size WxH] [--rounds N] [--seconds S]\n"
      "                  [--finish-every N] [--read-back] [--candidate FILE]... [--smoke]\n");
  return 2;
}

bool Parse(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--smoke") {
      options->smoke = true;
    } else if (flag == "--read-back") {
      options->readBack = true;
    } else if (flag == "--plugin" && hasValue) {
      options->plugin = argv[++i];
    } else if (flag == "--size" && hasValue) {
      options->size = argv[++i];
    } else if (flag == "--rounds" && hasValue) {
      options->rounds = std::atoi(argv[++i]);
    } else if (flag == "--seconds" && hasValue) {
      options->seconds = std::atof(argv[++i]);
    } else if (flag == "--candidate" && hasValue) {
      options->candidates.push_back(argv[++i]);
    } else if (flag == "--finish-every" && hasValue) {
      options->finishEvery = std::atoi(argv[++i]);
    } else {
      return false;
    }
  }
  return options->rounds > 0 && options->seconds > 0.0 && options->finishEvery > 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) throw vtool::ToolError("reading " + path, std::strerror(errno));
  return text.str();
}

class Race {
 public:
  Race(const Options& options, const vtool::PluginLibrary& library, vantorel::host::EglHost& host,
       FFInstanceID id)
      : options_(options), library_(library), host_(host), id_(id) {
    frame_.inputCount = 0;
    frame_.inputTextures = nullptr;
    frame_.hostFramebuffer = host.Framebuffer();
    if (options.readBack) pixels_.resize(static_cast<size_t>(host.Width()) * host.Height() * 4);
  }

  // Seconds for `frames` frames through plugMain.
  double Plugin(int frames) {
    FFMixed input;
    input.PointerValue = &frame_;
    const double start = bench::Seconds();
    for (int i = 0; i < frames; ++i) {
      if (library_.Call(FF_PROCESSOPENGL, input, id_) == FF_FAIL) {
        throw vtool::ToolError("drawing through the plugin", "code 17 failed");
      }
      Finish(i, frames);
    }
    return bench::Seconds() - start;
  }

  // Seconds for `frames` frames of a bare program.
  double Bare(bench::BarePattern& bare, int frames) {
    const auto width = static_cast<float>(host_.Width());
    const auto height = static_cast<float>(host_.Height());
    const double start = bench::Seconds();
    bare.Bind();
    for (int i = 0; i < frames; ++i) {
      bare.Draw(bench::Seconds(), width, height);
      Finish(i, frames);
    }
    bare.Unbind();
    return bench::Seconds() - start;
  }

 private:
  void Finish(int i, int frames) {
    if (options_.readBack) {
      // One copy straight into host memory: the least a renderer that keeps frames must do.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, host_.Width(), host_.Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    if ((i + 1) % options_.finishEvery == 0 || i + 1 == frames) glFinish();
  }

  const Options& options_;
  const vtool::PluginLibrary& library_;
  vantorel::host::EglHost& host_;
  FFInstanceID id_;
  ProcessFrameRecord frame_{};
  std::vector<uint8_t> pixels_;
};

// " key=median key_min=smallest key_max=largest" of a series.
void PrintSpread(const std::string& key, const std::vector<double>& values) {
  std::printf(" %s=%.4f %s_min=%.4f %s_max=%.4f", key.c_str(), bench::Median(values), key.c_str(),
              *std::min_element(values.begin(), values.end()), key.c_str(),
              *std::max_element(values.begin(), values.end()));
}

// One contender: its name in the output, how it draws, and its rates in every round.
struct Side {
  std::string name;
  std::function<double(int)> draw;  // wall seconds for a number of frames
  std::vector<double> fps;
  std::vector<double> cpuFps;  // frames per CPU second
};

void Run(const Options& options) {
  int width = 0, height = 0;
  if (!bench::ParseSize(options.size, &width, &height)) {
    throw vtool::ToolError("reading options", "size \"" + options.size + "\" is not WxH");
  }
  vantorel::host::EglHost host(width, height);
  if (!host.Ready()) throw vtool::ToolError("making OpenGL context", host.Error());
  vtool::PluginLibrary library(options.plugin);
  const FFInstanceID id = bench::Instantiate(library, host);
  if (id == 0) throw vtool::ToolError("making plugin instance", "code 18 failed");

  const bench::PatternValues values = bench::DefaultPatternValues(library);
  std::vector<std::unique_ptr<bench::BarePattern>> bares;
  const auto prepare = [&](const char* what, const char* source) {
    bares.push_back(std::make_unique<bench::BarePattern>(host, values, source));
    if (!bares.back()->Error().empty()) {
      throw vtool::ToolError(std::string("preparing ") + what, bares.back()->Error());
    }
    return bares.back().get();
  };
  bench::BarePattern* straightforward =
      prepare("the straightforward program", straightforwardFragmentSource);
  bench::BarePattern* own = prepare("the plugin's program", patternFragmentSource);
  Race race(options, library, host, id);
  std::vector<Side> sides = {
      {"plugin", [&](int frames) { return race.Plugin(frames); }, {}, {}},
      {"bare", [&](int frames) { return race.Bare(*straightforward, frames); }, {}, {}},
      {"own", [&](int frames) { return race.Bare(*own, frames); }, {}, {}},
  };
  // Each candidate is named in the output after its file, without folder and extension.
  for (const std::string& path : options.candidates) {
    bench::BarePattern* candidate = prepare(path.c_str(), ReadFile(path).c_str());
    std::string name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    sides.push_back(
        {name, [&race, candidate](int frames) { return race.Bare(*candidate, frames); }, {}, {}});
  }

  // The first frames build the driver's shader variants; they are not measured.
  double slowest = 0.0;
  for (Side& side : sides) side.draw(2);
  for (Side& side : sides) slowest = std::max(slowest, side.draw(3) / 3.0);
  const int frames =
      options.smoke ? 2
                    : std::max(options.finishEvery, static_cast<int>(options.seconds / slowest));
  const int rounds = options.smoke ? 1 : options.rounds;

  // Each side's rate against the straightforward program's in the same round.
  std::vector<std::vector<double>> ratios(sides.size()), cpuRatios(sides.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < sides.size(); ++k) {
      Side& side = sides[(round + k) % sides.size()];
      const double cpuStart = bench::ProcessCpuSeconds();
      side.fps.push_back(frames / side.draw(frames));
      side.cpuFps.push_back(frames / (bench::ProcessCpuSeconds() - cpuStart));
    }
    std::printf("round %d: %d frames", round + 1, frames);
    for (size_t k = 0; k < sides.size(); ++k) {
      ratios[k].push_back(sides[k].fps.back() / sides[1].fps.back());
      cpuRatios[k].push_back(sides[k].cpuFps.back() / sides[1].cpuFps.back());
      std::printf(", %s %.2f fps", sides[k].name.c_str(), sides[k].fps.back());
    }
    std::printf(", plugin/bare %.3f\n", ratios[0].back());
  }
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    throw vtool::ToolError("drawing", std::string("OpenGL error ") + code);
  }
  library.Call(FF_DEINSTANTIATEGL, bench::NoInput(), id);
  std::printf(
      "draw size=%dx%d renderer=\"%s\" rounds=%d frames=%d finish_every=%d read_back=%d "
      "plugin_fps=%.3f bare_fps=%.3f",
      width, height, host.Renderer().c_str(), rounds, frames, options.finishEvery,
      options.readBack ? 1 : 0, bench::Median(sides[0].fps), bench::Median(sides[1].fps));
  PrintSpread("ratio", ratios[0]);
  PrintSpread("cpu_ratio", cpuRatios[0]);
  for (size_t k = 2; k < sides.size(); ++k) {
    const std::string& name = sides[k].name;
    std::printf(" %s_fps=%.3f", name.c_str(), bench::Median(sides[k].fps));
    PrintSpread(name + "_ratio", ratios[k]);
    PrintSpread(name + "_cpu_ratio", cpuRatios[k]);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, &options)) return Usage();
  if (options.smoke) options.size = "64x64";
  try {
    Run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_draw: %s\n", error.what());
    return 1;
  }
  return 0;
}

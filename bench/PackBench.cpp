// vantorel-pack's work for a 50 KB shader, apart from the program check: the description built
// from the options and the file, then for each of the four targets its template read, the
// description written into the copy and the module written out (beside its place, then renamed,
// as the packer writes). Beside it, rounds alternated: the same template files copied (read and
// written whole, renamed), the least any packer does.
//
//   bench_pack [--templates DIR] [--rounds N] [--smoke]
//
// A target whose template this build does not make (the Windows ones, made by the MinGW builds)
// is stood in for by a copy of the Linux template, named in stand_ins=. Prints "pack ...
// shader_bytes=... stand_ins=... describe_ms=... linux_ms=... win64_ms=... win32_ms=...
// frei0r_ms=... total_ms=... copy_ms=... ratio=..." (medians; ratio is pack over copy).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A mainImage program of at least 50 KB: eight parameters' uniforms and many small functions, as
// a long shader-site program has.
std::string BigShader() {
  std::string text =
      "// A long program for the packing benchmark.\n"
      "uniform float level, speed, hue, spread, zoom, twist, glow, fade;\n";
  char line[256];
  int n = 0;
  while (text.size() < 50 * 1024) {
    std::snprintf(line, sizeof line,
                  "float wave%d(vec2 p) {\n  return sin(p.x * %d.0 + iTime * speed) * "
                  "cos(p.y * %d.0 - twist) * spread + %d.0 * glow;\n}\n",
                  n, n % 17 + 1, n % 13 + 2, n % 5);
    text += line;
    ++n;
  }
  text +=
      "void mainImage(out vec4 c, in vec2 f) {\n"
      "  vec2 p = f / iResolution.xy * zoom;\n"
      "  c = vec4(wave0(p) * level, wave1(p) * hue, wave2(p) * fade, 1.0);\n}\n";
  return text;
}

PackOptions Options() {
  PackOptions o;
  o.shader = "long.frag";
  o.id = "LoNg";
  o.name = "Long Program";
  o.description = "Eight sliders over many functions";
  for (const char* p :
       {"level:Level:0.5", "speed:Speed:0.5:0:4", "hue:Hue:0.2", "spread:Spread:1",
        "zoom:Zoom:0.5:0.5:8", "twist:Twist:0:-3.14:3.14", "glow:Glow:0.1", "fade:Fade:0.9"}) {
    o.parameters.push_back({false, p});
  }
  o.timeSpeed = "Time Speed:0.5";
  o.check = false;
  return o;
}

void Check(bool ok, const std::string& what, const std::string& why) {
  if (!ok) throw std::runtime_error(what + ": " + why);
}

struct Target {
  const PackTargetInfo* info;
  fs::path templateFile;
  std::vector<double> packMs;
};

void Run(const fs::path& templates, int rounds) {
  const bench::ScratchFolder scratch("bench-pack-");
  const fs::path& work = scratch.path();

  const fs::path linuxTemplate = templates / "linux.so";
  Check(fs::exists(linuxTemplate), "templates", linuxTemplate.string() + ": no such file");
  std::vector<Target> targets;
  std::string standIns;
  for (const PackTargetInfo& info : PackTargets()) {
    fs::path file = templates / info.template_;
    if (!fs::exists(file)) {
      file = work / "templates" / info.template_;
      fs::create_directories(file.parent_path());
      fs::copy_file(linuxTemplate, file, fs::copy_options::overwrite_existing);
      standIns += (standIns.empty() ? "" : ",") + std::string(info.option);
    }
    targets.push_back({&info, file, {}});
  }

  const std::string shader = BigShader();
  const PackOptions options = Options();
  std::vector<double> describeMs, totalMs, copyMs;
  for (int round = 0; round < rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      // Each round starts with the other side, so that drift in the machine's load falls on both.
      if ((side + round) % 2 == 0) {
        const Clock::time_point start = Clock::now();
        PluginDescription description;
        std::string why;
        Check(DescribeShader(options, shader, PictureReader(), &description, &why), "describing",
              why);
        const std::vector<uint8_t> payload = EncodeDescription(description);
        describeMs.push_back(Since(start));
        const std::string fileName = PackFileName(options, description);
        for (Target& target : targets) {
          const Clock::time_point packStart = Clock::now();
          std::vector<uint8_t> bytes;
          std::vector<uint8_t> packed;
          Check(ReadFileBytes(target.templateFile.string(), &bytes, &why),
                "reading " + target.templateFile.string(), why);
          Check(PackInto(bytes, payload, &packed, &why), "packing", why);
          const bool frei0r = target.info->target == PackTarget::Frei0r;
          const fs::path out = work / "packed" / target.info->folder /
                               ((frei0r ? description.moduleName : fileName) + target.info->suffix);
          Check(WriteModule(out.string(), packed, &why), "writing " + out.string(), why);
          target.packMs.push_back(Since(packStart));
        }
        totalMs.push_back(Since(start));
      } else {
        const Clock::time_point start = Clock::now();
        for (const Target& target : targets) {
          std::vector<uint8_t> bytes;
          std::string why;
          Check(ReadFileBytes(target.templateFile.string(), &bytes, &why),
                "reading " + target.templateFile.string(), why);
          const fs::path out = work / "copied" / target.info->folder / target.info->template_;
          Check(WriteModule(out.string(), bytes, &why), "writing " + out.string(), why);
        }
        copyMs.push_back(Since(start));
      }
    }
  }

  std::printf("pack shader_bytes=%zu rounds=%d stand_ins=%s describe_ms=%.3f", shader.size(),
              rounds, standIns.empty() ? "none" : standIns.c_str(), bench::Median(describeMs));
  for (const Target& target : targets) {
    std::printf(" %s_ms=%.3f %s_bytes=%ju", target.info->option, bench::Median(target.packMs),
                target.info->option, static_cast<uintmax_t>(fs::file_size(target.templateFile)));
  }
  std::vector<double> ratios;
  for (size_t i = 0; i < totalMs.size(); ++i) ratios.push_back(totalMs[i] / copyMs[i]);
  std::printf(" total_ms=%.3f copy_ms=%.3f ratio=%.3f\n", bench::Median(totalMs),
              bench::Median(copyMs), bench::Median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
  fs::path templates = VANTOREL_TEMPLATE_DIR;
  int rounds = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--smoke") {
      rounds = 1;
    } else if (flag == "--templates" && i + 1 < argc) {
      templates = argv[++i];
    } else if (flag == "--rounds" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bench_pack [--templates DIR] [--rounds N] [--smoke]\n");
      return 2;
    }
  }
  if (rounds < 1) return 2;
  try {
    Run(templates, rounds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_pack: %s\n", error.what());
    return 1;
  }
  return 0;
}

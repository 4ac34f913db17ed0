// The frei0r module's first frame: construct, then the first update (the instance's thread, its
// context and the program's compile), then a frame of a warm instance, at one size.
//
//   bench_frei0r_first_frame MODULE [--size WxH] [--rounds N] [--frames N] [--smoke]
//
// Prints one line: "first_frame ms=<median first update> warm_ms=<median of the mean later
// update over --frames frames>".
extern "C" {
#include <frei0r.h>
}
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Figures.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "bench_frei0r_first_frame: usage: MODULE [--size WxH] [--rounds N]\n");
    return 1;
  }
  unsigned width = 1280;
  unsigned height = 720;
  int rounds = 9;
  int frames = 10;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      std::sscanf(argv[++i], "%ux%u", &width, &height);
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--smoke") == 0) {
      width = 64;
      height = 64;
      rounds = 1;
    }
  }
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "bench_frei0r_first_frame: loading %s: %s\n", argv[1], dlerror());
    return 1;
  }
  auto construct =
      reinterpret_cast<f0r_instance_t (*)(unsigned, unsigned)>(dlsym(module, "f0r_construct"));
  auto destruct = reinterpret_cast<void (*)(f0r_instance_t)>(dlsym(module, "f0r_destruct"));
  auto update = reinterpret_cast<void (*)(f0r_instance_t, double, const uint32_t*, uint32_t*)>(
      dlsym(module, "f0r_update"));
  if (construct == nullptr || destruct == nullptr || update == nullptr) {
    std::fprintf(stderr, "bench_frei0r_first_frame: %s lacks the frei0r entry points\n", argv[1]);
    return 1;
  }
  std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
  std::vector<double> first;
  std::vector<double> warm;
  for (int round = 0; round < rounds; ++round) {
    const Clock::time_point start = Clock::now();
    f0r_instance_t instance = construct(width, height);
    update(instance, 0.0, nullptr, frame.data());
    first.push_back(MsSince(start));
    const Clock::time_point next = Clock::now();
    for (int n = 1; n <= frames; ++n) update(instance, n / 30.0, nullptr, frame.data());
    warm.push_back(MsSince(next) / frames);
    destruct(instance);
  }
  std::printf("first_frame ms=%.2f warm_ms=%.2f\n", bench::Median(first), bench::Median(warm));
  dlclose(module);
  return 0;
}

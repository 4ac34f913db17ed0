// The shader-site program of shader-site/frames.frag as a frei0r filter, driven by hand on a
// headless context: its input through texture(), textureLod() and texelFetch(), and iFrame,
// iTimeDelta, iTime and iFrameRate from the host's times, also when the host goes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Frei0rModule.h"

namespace {

constexpr unsigned kWidth = 64;
constexpr unsigned kHeight = 48;
// Within a few levels of the CPU's value: the GPU rounds slightly differently.
constexpr int kTolerance = 3;

using Rgba = std::vector<int>;

int Level(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// The host's picture, distinct in every pixel; y from the top, as frei0r frames are.
Rgba Input(unsigned x, unsigned y) {
  return {static_cast<int>(20 + 3 * x), static_cast<int>(10 + 5 * y), static_cast<int>(255 - 2 * x),
          255};
}

uint32_t Pack(const Rgba& c) {
  return static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 |
         static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[3]) << 24;
}

TEST(ShaderSiteFrei0rTest, FollowsTheHostsTimeFrameByFrame) {
  Frei0rModule module(SHADER_SITE_FREI0R);
  ASSERT_TRUE(module.Loaded()) << module.Error();
  ASSERT_EQ(module.init(), 1);
  f0r_instance_t instance = module.construct(kWidth, kHeight);
  ASSERT_NE(instance, nullptr);

  std::vector<uint32_t> input(kWidth * kHeight);
  for (unsigned y = 0; y < kHeight; ++y) {
    for (unsigned x = 0; x < kWidth; ++x) input[y * kWidth + x] = Pack(Input(x, y));
  }
  struct Case {
    const char* what;
    double time;  // the host's, in seconds
    int frame;
    double delta;
  };
  const Case kCases[] = {
      {"first frame: no step", 0.5, 0, 0.0}, {"a quarter second on", 0.75, 1, 0.25},
      {"the same time again", 0.75, 2, 0.0}, {"the host goes back: no step", 0.25, 3, 0.0},
      {"one second on", 1.25, 4, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> out(kWidth * kHeight, 0xDEADBEEFu);
    module.update(instance, c.time, input.data(), out.data());
    const double rate = c.delta > 0.0 ? 1.0 / c.delta : 0.0;
    const Rgba counters = {Level(c.frame / 8.0), Level(0.5 + 0.5 * c.delta), Level(c.time / 4.0),
                           Level(0.5 + rate / 16.0)};
    int wrong = 0;
    std::string first;
    for (unsigned y = 0; y < kHeight; ++y) {
      // The program's lower half, in OpenGL's rows from the bottom, shows the input.
      const bool lower = (kHeight - 1 - y + 0.5) / kHeight < 0.5;
      for (unsigned x = 0; x < kWidth; ++x) {
        const Rgba want = lower ? Input(x, y) : counters;
        const uint32_t got = out[y * kWidth + x];
        for (int channel = 0; channel < 4; ++channel) {
          const int level = static_cast<int>(got >> (8 * channel) & 0xFFu);
          if (std::abs(level - want[channel]) <= kTolerance) continue;
          if (wrong++ == 0) {
            first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                    std::to_string(channel) + " is " + std::to_string(level) + ", wanted " +
                    std::to_string(want[channel]);
          }
          break;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << wrong << " pixels differ; first " << first;
  }
  module.destruct(instance);
  module.deinit();
}

}  // namespace

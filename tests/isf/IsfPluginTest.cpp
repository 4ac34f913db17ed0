// ISF files made into plugins by the kit, loaded as a host loads them and drawn on a real
// context against what each file says: every input type, passes of their own sizes, a persistent
// float buffer, a transition, a vertex program of the file's own, an event.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostedPluginTest.h"
#include "vantorel/host/Description.h"
#include "vantorel/host/Instance.h"
#include "vantorel/host/Module.h"

namespace {

constexpr int kWidth = 67;
constexpr int kHeight = 43;
constexpr int kTolerance = 2;

using Rgba = std::vector<int>;

int Level(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

std::string PluginPath(const std::string& name) {
  return std::string(ISF_PLUGIN_DIR) + "/isf_" + name + ".so";
}

class IsfPluginTest : public HostedPluginTest {
 protected:
  int TargetWidth() const override { return kWidth; }
  int TargetHeight() const override { return kHeight; }

  void Load(const std::string& name) { HostedPluginTest::Load(PluginPath(name)); }

  // A host input of the target's size in a larger allocation.
  void AddInput(const std::function<Rgba(int, int)>& picture) {
    HostedPluginTest::AddInput(picture, 128, 128);
  }

  void Set(uint32_t index, float value) {
    ASSERT_EQ(instance_.SetFloat(index, value), FF_SUCCESS) << "parameter " << index;
  }

  void ExpectFrame(double seconds, const Expectation& expected) {
    HostedPluginTest::ExpectFrame(seconds, expected, kTolerance);
  }

  void ExpectEverywhere(double seconds, const Rgba& wanted) {
    ExpectFrame(seconds, [&](int, int) { return wanted; });
  }
};

TEST_F(IsfPluginTest, EveryInputTypeReachesItsUniform) {
  Load("solid");
  // At the defaults: tint.r 1 x level 1 x 0.5, band 1 of 2, centre.x 0.25, tint.a 1.
  ExpectEverywhere(0.0, {Level(0.5), Level(0.5), Level(0.25), 255});
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, float>> set;
    Rgba wanted;
  };
  const Case kCases[] = {
      {"level at its maximum 2", {{0, 1.0f}}, {255, Level(0.5), Level(0.25), 255}},
      {"tint red and alpha",
       {{0, 0.5f}, {1, 0.4f}, {4, 0.6f}},
       {Level(0.2), Level(0.5), Level(0.25), Level(0.6)}},
      {"the last choice", {{6, 0.99f}}, {Level(0.2), 255, Level(0.25), Level(0.6)}},
      {"the point", {{7, 0.75f}}, {Level(0.2), 255, Level(0.75), Level(0.6)}},
      {"the switch", {{5, 1.0f}}, {Level(0.2), 255, 255, Level(0.6)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    for (const auto& [index, value] : c.set) Set(index, value);
    ExpectEverywhere(0.0, c.wanted);
  }
}

TEST_F(IsfPluginTest, PassesDrawAtTheirOwnSizes) {
  Load("passes");
  // The first pass, at 33 x 10, drew its size; the second samples it and adds its own index.
  const int smallWidth = kWidth / 2;
  const int smallHeight = kHeight / 4;
  ExpectEverywhere(0.0, {smallWidth, smallHeight, smallHeight, 255});
}

TEST_F(IsfPluginTest, APersistentFloatBufferAccumulatesPastOne) {
  Load("accumulate");
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // After n + 1 frames the buffer holds 0.5 (n + 1), shown divided by 8; FRAMEINDEX is n.
    ExpectEverywhere(frame / 30.0, {Level(0.5 * (frame + 1) / 8.0), frame, 0, 255});
  }
}

TEST_F(IsfPluginTest, ThisPixelOfASmallerBufferIsTheOneUnderTheFragment) {
  Load("halves");
  // The half-size buffer holds its pixels' normalised places; read back under each fragment of
  // the full-size pass they are the fragment's own, held at the outer pixels' centres.
  const double halfWidth = kWidth / 2;
  const double halfHeight = kHeight / 2;
  ExpectFrame(0.0, [&](int x, int y) {
    const double u = std::clamp((x + 0.5) / kWidth, 0.5 / halfWidth, 1.0 - 0.5 / halfWidth);
    const double v = std::clamp((y + 0.5) / kHeight, 0.5 / halfHeight, 1.0 - 0.5 / halfHeight);
    return Rgba{Level(u), Level(v), 0, 255};
  });
}

TEST_F(IsfPluginTest, WhatAPassDiscardsKeepsThePersistentBuffersLastPicture) {
  Load("hold");
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Even frames write frame + 1; odd ones discard and keep what the frame before wrote.
    const int held = frame % 2 == 0 ? frame + 1 : frame;
    ExpectEverywhere(frame / 30.0, {held, frame, 0, 255});
  }
}

TEST_F(IsfPluginTest, AnInputSampledPastItsEdgeIsItsEdge) {
  Load("edges");
  AddInput([](int x, int y) { return Rgba{3 * x, 5 * y, 200, 255}; });
  // Half a picture to the right of each fragment: 33.5 pixels, then the last column.
  ExpectFrame(0.0, [](int x, int y) {
    return Rgba{static_cast<int>(std::lround(3 * std::min(x + kWidth / 2.0, kWidth - 1.0))), 5 * y,
                200, 255};
  });
}

TEST_F(IsfPluginTest, ATransitionMixesItsTwoInputs) {
  Load("fade");
  AddInput([](int x, int y) { return Rgba{3 * x, 5 * y, 200, 255}; });
  AddInput([](int x, int y) { return Rgba{250 - 2 * x, 100, 5 * y, 255}; });
  const auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
  for (const float progress : {0.25f, 0.75f}) {
    SCOPED_TRACE("progress " + std::to_string(progress));
    Set(0, progress);
    ExpectFrame(0.0, [&](int x, int y) {
      return Rgba{static_cast<int>(std::lround(mix(3 * x, 250 - 2 * x, progress))),
                  static_cast<int>(std::lround(mix(5 * y, 100, progress))),
                  static_cast<int>(std::lround(mix(200, 5 * y, progress))), 255};
    });
  }
}

TEST_F(IsfPluginTest, AVertexProgramBesideTheFileIsUsed) {
  Load("shifted");
  AddInput([](int, int) { return Rgba{0, 0, 0, 255}; });
  ExpectFrame(0.0, [](int x, int y) {
    const double u = (x + 0.5) / kWidth;
    const double v = (y + 0.5) / kHeight;
    return Rgba{Level(u * 0.5), Level(v * 0.5), Level(u), 255};
  });
}

TEST_F(IsfPluginTest, AnEventLightsOneFrame) {
  Load("pulse");
  ExpectEverywhere(0.0, {0, 0, 0, 255});
  Set(0, 1.0f);
  ExpectEverywhere(0.1, {255, 0, 0, 255});
  ExpectEverywhere(0.2, {0, 0, 0, 255});
  Set(0, 0.0f);
  Set(0, 1.0f);
  ExpectEverywhere(0.3, {255, 0, 0, 255});
}

TEST_F(IsfPluginTest, AnImportedPictureIsCarriedByThePlugin) {
  Load("stamp");
  const std::vector<uint8_t> pixels = Frame(0.0);
  // Near the middle of each quarter, its texel: the file's top row is red and green, its bottom
  // row blue and white; OpenGL's rows count from the bottom.
  struct Case {
    int x;
    int y;
    Rgba wanted;
  };
  const Case kCases[] = {{16, 10, {0, 0, 255, 255}},
                         {50, 10, {255, 255, 255, 255}},
                         {16, 32, {255, 0, 0, 255}},
                         {50, 32, {0, 255, 0, 255}}};
  for (const Case& c : kCases) {
    const uint8_t* got = &pixels[(static_cast<size_t>(c.y) * kWidth + c.x) * 4];
    for (int channel = 0; channel < 4; ++channel) {
      EXPECT_NEAR(got[channel], c.wanted[channel], 12)
          << "pixel (" << c.x << ", " << c.y << ") channel " << channel;
    }
  }
}

TEST_F(IsfPluginTest, DeclaresWhatTheHeaderSays) {
  Load("fade");
  vantorel::host::PluginDescription description;
  vantorel::host::HostError error;
  ASSERT_TRUE(vantorel::host::Describe(module_.entry(), &description, &error)) << error.reason;
  EXPECT_EQ(description.identity.name, "fade");
  EXPECT_EQ(description.identity.pluginType, 0u) << "a transition is an effect";
  EXPECT_EQ(description.capabilities.minimumInputs, 2u);
  EXPECT_EQ(description.capabilities.maximumInputs, 2u);
  ASSERT_EQ(description.parameters.size(), 1u);
  EXPECT_EQ(description.parameters[0].name, "progress");
  EXPECT_EQ(description.identity.description, "A transition: startImage to endImage by progress");
}

}  // namespace

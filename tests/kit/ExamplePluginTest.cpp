// The example plugins the kit builds, and a shader-site program built as one, loaded as a host
// loads them: what they declare, and their pictures at an odd size against the CPU's reading of
// each program's formula, with host inputs held in larger allocations. Their clocks read a time
// the test sets.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "HostedPluginTest.h"
#include "vantorel/host/Description.h"
#include "vantorel/host/Instance.h"
#include "vantorel/host/Module.h"

namespace {

using vantorel::host::Instance;
using vantorel::host::Module;
using vantorel::host::PluginDescription;

// The plugin types a host reads.
constexpr uint32_t kEffect = 0;
constexpr uint32_t kSource = 1;

constexpr int kWidth = 67;
constexpr int kHeight = 43;
// Within a few levels of the CPU's value: the GPU's sine and rounding differ slightly.
constexpr int kTolerance = 3;
constexpr double kTau = 6.283185307179586;

using Rgba = std::vector<int>;
using Expectation = std::function<Rgba(int x, int y)>;

int Level(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

// Two host pictures of the target's size, distinct in every texel.
Rgba FirstInput(int x, int y) {
  return {20 + 3 * x, 10 + 5 * y, 255 - 2 * x, 255};
}
Rgba SecondInput(int x, int y) {
  return {230 - 3 * x, 5 * y, 40 + x + 2 * y, 255};
}

class ExamplePluginTest : public HostedPluginTest {
 protected:
  int TargetWidth() const override { return kWidth; }
  int TargetHeight() const override { return kHeight; }

  // One frame at the given time with the parameters set, compared pixel by pixel.
  void ExpectFrame(const std::vector<float>& parameters, double seconds,
                   const Expectation& expected) {
    for (uint32_t i = 0; i < parameters.size(); ++i) {
      ASSERT_EQ(instance_.SetFloat(i, parameters[i]), FF_SUCCESS) << "parameter " << i;
    }
    HostedPluginTest::ExpectFrame(seconds, expected, kTolerance);
  }
};

struct DeclaredParameter {
  const char* name;
  uint32_t type;
  float defaultValue;
};

struct Declared {
  const char* path;
  const char* id;
  const char* name;
  uint32_t pluginType;
  uint32_t minimumInputs;
  uint32_t maximumInputs;
  std::vector<DeclaredParameter> parameters;
};

TEST(ExampleDeclarationTest, EachExampleDeclaresWhatItsListFileSays) {
  const Declared kCases[] = {
      {STRIPES_PLUGIN,
       "VKst",
       "Vantorel Stripes",
       kSource,
       0,
       0,
       {{"Stripes", FF_TYPE_STANDARD, 0.25f},
        {"Blue", FF_TYPE_STANDARD, 0.5f},
        {"Speed", FF_TYPE_STANDARD, 0.5f}}},
      {GAIN_PLUGIN,
       "VKgn",
       "Vantorel Gain",
       kEffect,
       1,
       1,
       {{"Gain", FF_TYPE_STANDARD, 0.5f}, {"Invert", FF_TYPE_BOOLEAN, 0.0f}}},
      {MIXER_PLUGIN, "VKmx", "Vantorel Mixer", kEffect, 2, 2, {{"Mix", FF_TYPE_STANDARD, 0.5f}}},
  };
  for (const Declared& c : kCases) {
    SCOPED_TRACE(c.path);
    Module module;
    std::string error;
    ASSERT_TRUE(module.Open(c.path, &error)) << error;
    PluginDescription description;
    vantorel::host::HostError failure;
    ASSERT_TRUE(Describe(module.entry(), &description, &failure))
        << failure.step << ": " << failure.reason;
    const vantorel::host::PluginIdentity& identity = description.identity;
    EXPECT_EQ(identity.uniqueId, c.id);
    EXPECT_EQ(identity.name, c.name);
    EXPECT_EQ(identity.pluginType, c.pluginType);
    EXPECT_EQ(identity.apiMajor, 1u);
    EXPECT_EQ(identity.apiMinor, 6u);
    EXPECT_EQ(identity.pluginMajor, 1u);
    EXPECT_EQ(identity.pluginMinor, 0u);
    EXPECT_FALSE(identity.description.empty());
    EXPECT_TRUE(description.capabilities.openGL);
    EXPECT_FALSE(description.capabilities.acceptsHostTime);
    EXPECT_EQ(description.capabilities.minimumInputs, c.minimumInputs);
    EXPECT_EQ(description.capabilities.maximumInputs, c.maximumInputs);
    ASSERT_EQ(description.parameters.size(), c.parameters.size());
    for (size_t i = 0; i < c.parameters.size(); ++i) {
      EXPECT_EQ(description.parameters[i].name, c.parameters[i].name) << "parameter " << i;
      EXPECT_EQ(description.parameters[i].type, c.parameters[i].type) << c.parameters[i].name;
      EXPECT_EQ(description.parameters[i].defaultValue, c.parameters[i].defaultValue)
          << c.parameters[i].name;
    }
    EXPECT_FALSE(vantorel::host::Failed(module.entry().Deinitialise()));
  }
}

// Stripes: red 0.5 + 0.5 sin(tau (u stripes - t)), green v, blue "Blue"; stripes = 1 + 8 x
// "Stripes", t = seconds x 2 x "Speed".
TEST_F(ExamplePluginTest, StripesFollowTheirFormula) {
  Load(STRIPES_PLUGIN);
  struct Case {
    const char* what;
    float stripes, blue, speed;
    double seconds;
  };
  const Case kCases[] = {
      {"defaults at time 0: three stripes", 0.25f, 0.5f, 0.5f, 0.0},
      {"range low end: one stripe, a quarter second on", 0.0f, 0.0f, 0.5f, 0.25},
      {"range high end: nine stripes at double speed", 1.0f, 1.0f, 1.0f, 0.375},
      {"speed 0 holds time", 0.5f, 0.25f, 0.0f, 0.5},
  };
  double timeSoFar = 0.0;  // the plugin's time keeps what earlier frames added
  double clockBefore = 0.0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    timeSoFar += (c.seconds - clockBefore) * 2.0 * c.speed;
    clockBefore = c.seconds;
    const double t = timeSoFar;
    const double stripes = 1.0 + 8.0 * c.stripes;
    ExpectFrame({c.stripes, c.blue, c.speed}, c.seconds, [&](int x, int y) {
      const double u = (x + 0.5) / kWidth;
      const double v = (y + 0.5) / kHeight;
      return Rgba{Level(0.5 + 0.5 * std::sin(kTau * (u * stripes - t))), Level(v), Level(c.blue),
                  255};
    });
  }
}

// Gain: the input times 2 x "Gain", inverted first while "Invert" is on.
TEST_F(ExamplePluginTest, GainScalesOrInvertsItsInput) {
  Load(GAIN_PLUGIN);
  AddInput(FirstInput, 128, 64);
  struct Case {
    const char* what;
    float gain;
    float invert;
    double factor;
  };
  const Case kCases[] = {
      {"default: unchanged", 0.5f, 0.0f, 1.0},
      {"range low end: black", 0.0f, 0.0f, 0.0},
      {"half", 0.25f, 0.0f, 0.5},
      {"range high end: doubled", 1.0f, 0.0f, 2.0},
      {"switch on: inverted", 0.5f, 1.0f, 1.0},
      {"switch back off", 0.5f, 0.0f, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ExpectFrame({c.gain, c.invert}, 0.0, [&](int x, int y) {
      const Rgba in = FirstInput(x, y);
      Rgba out(4);
      for (int i = 0; i < 3; ++i) {
        const double value = c.invert != 0.0f ? 1.0 - in[i] / 255.0 : in[i] / 255.0;
        out[i] = Level(value * c.factor);
      }
      out[3] = in[3];
      return out;
    });
  }
}

// Mixer: mix(input 0, input 1, "Mix"), each input in an allocation of its own size.
TEST_F(ExamplePluginTest, MixerBlendsItsTwoInputs) {
  Load(MIXER_PLUGIN);
  AddInput(FirstInput, 128, 64);
  AddInput(SecondInput, 256, 128);
  for (const float amount : {0.0f, 1.0f, 0.5f, 0.25f}) {
    SCOPED_TRACE("Mix " + std::to_string(amount));
    ExpectFrame({amount}, 0.0, [&](int x, int y) {
      const Rgba a = FirstInput(x, y);
      const Rgba b = SecondInput(x, y);
      Rgba out(4);
      for (int i = 0; i < 4; ++i) out[i] = Level((a[i] + (b[i] - a[i]) * amount) / 255.0);
      return out;
    });
  }
}

// The shader-site program: below the middle the input through texture(), textureLod() and
// texelFetch(); above it (iFrame / 8, 0.5 + iTimeDelta / 2, iTime / 4, 0.5 + iFrameRate / 16). Time
// runs at one second per second from the instance's start.
TEST_F(ExamplePluginTest, AShaderSiteProgramSamplesItsInputAndCountsItsFrames) {
  Load(SHADER_SITE_PLUGIN);
  AddInput(FirstInput, 128, 64);
  struct Case {
    const char* what;
    double seconds;
    int frame;
    double delta;
  };
  const Case kCases[] = {
      {"first frame: no step", 0.5, 0, 0.0}, {"a quarter second on", 0.75, 1, 0.25},
      {"half a second on", 1.25, 2, 0.5},    {"the same time again", 1.25, 3, 0.0},
      {"three quarters on", 2.0, 4, 0.75},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const double rate = c.delta > 0.0 ? 1.0 / c.delta : 0.0;
    ExpectFrame({}, c.seconds, [&](int x, int y) {
      if ((y + 0.5) / kHeight < 0.5) return FirstInput(x, y);
      return Rgba{Level(c.frame / 8.0), Level(0.5 + 0.5 * c.delta), Level(c.seconds / 4.0),
                  Level(0.5 + rate / 16.0)};
    });
  }
}

}  // namespace

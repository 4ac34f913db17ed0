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

#include "EglContext.h"
#include "PluginClock.h"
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

class ExamplePluginTest : public EglContextTest {
 protected:
  int TargetWidth() const override { return kWidth; }
  int TargetHeight() const override { return kHeight; }

  void TearDown() override {
    instance_.Reset();
    clock_.reset();
    if (!inputs_.empty()) glDeleteTextures(static_cast<GLsizei>(inputs_.size()), inputs_.data());
    // Deinitialise frees the instance that answered the queries.
    if (module_.entry()) module_.entry().Deinitialise();
    module_.Close();
    EglContextTest::TearDown();
  }

  void Load(const char* path) {
    std::string error;
    ASSERT_TRUE(module_.Open(path, &error)) << error;
    clock_ = std::make_unique<vtool::PluginClock>(module_.handle());
    ASSERT_TRUE(clock_->Redirected()) << clock_->Reason();
    SetSeconds(0.0);
    instance_ = Instance(module_.entry(), kWidth, kHeight);
    ASSERT_TRUE(instance_.valid()) << path << " refused an instance";
  }

  static void SetSeconds(double seconds) {
    const auto ns = static_cast<int64_t>(std::llround(seconds * 1e9));
    vtool::PluginClock::SetNow({vtool::kMonotonicOriginNs + ns, 0});
  }

  // A host input: the picture in the lower left of a power-of-two allocation, magenta around.
  TextureRecord* AddInput(const std::function<Rgba(int, int)>& picture, uint32_t allocationWidth,
                          uint32_t allocationHeight) {
    std::vector<uint8_t> texels(static_cast<size_t>(allocationWidth) * allocationHeight * 4);
    for (uint32_t y = 0; y < allocationHeight; ++y) {
      for (uint32_t x = 0; x < allocationWidth; ++x) {
        const bool inside = x < static_cast<uint32_t>(kWidth) && y < static_cast<uint32_t>(kHeight);
        const Rgba value =
            inside ? picture(static_cast<int>(x), static_cast<int>(y)) : Rgba{255, 0, 255, 255};
        for (int c = 0; c < 4; ++c) {
          texels[(static_cast<size_t>(y) * allocationWidth + x) * 4 + c] =
              static_cast<uint8_t>(value[c]);
        }
      }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(allocationWidth),
                 static_cast<GLsizei>(allocationHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    inputs_.push_back(texture);
    records_.push_back(std::make_unique<TextureRecord>(
        TextureRecord{kWidth, kHeight, allocationWidth, allocationHeight, texture}));
    return records_.back().get();
  }

  // One frame at the given time with the parameters set, compared pixel by pixel.
  void ExpectFrame(const std::vector<float>& parameters, double seconds,
                   const Expectation& expected) {
    for (uint32_t i = 0; i < parameters.size(); ++i) {
      ASSERT_EQ(instance_.SetFloat(i, parameters[i]), FF_SUCCESS) << "parameter " << i;
    }
    SetSeconds(seconds);
    Host().BindTarget();
    Host().Clear(0.0f, 0.0f, 0.0f, 0.0f);
    std::vector<TextureRecord*> inputs;
    for (const auto& record : records_) inputs.push_back(record.get());
    ASSERT_EQ(instance_.ProcessFrame(Host().Framebuffer(), inputs.empty() ? nullptr : inputs.data(),
                                     static_cast<uint32_t>(inputs.size())),
              FF_SUCCESS);
    ASSERT_EQ(TakeGlError(), 0u) << "OpenGL error after the frame";
    const std::vector<uint8_t> pixels = Host().ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight * 4);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* got = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        const Rgba want = expected(x, y);
        for (int c = 0; c < 4; ++c) {
          if (std::abs(got[c] - want[c]) <= kTolerance) continue;
          if (wrong++ == 0) {
            first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                    std::to_string(c) + " is " + std::to_string(got[c]) + ", wanted " +
                    std::to_string(want[c]);
          }
          break;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << wrong << " pixels differ; first " << first;
  }

  Module module_;
  std::unique_ptr<vtool::PluginClock> clock_;
  Instance instance_;
  std::vector<GLuint> inputs_;
  std::vector<std::unique_ptr<TextureRecord>> records_;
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

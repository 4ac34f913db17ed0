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

#include "EglContext.h"
#include "PluginClock.h"
#include "vantorel/host/Description.h"
#include "vantorel/host/Instance.h"
#include "vantorel/host/Module.h"

namespace {

using vantorel::host::Instance;
using vantorel::host::Module;

constexpr int kWidth = 67;
constexpr int kHeight = 43;
constexpr int kTolerance = 2;

using Rgba = std::vector<int>;
using Expectation = std::function<Rgba(int x, int y)>;

int Level(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

std::string PluginPath(const std::string& name) {
  return std::string(ISF_PLUGIN_DIR) + "/isf_" + name + ".so";
}

class IsfPluginTest : public EglContextTest {
 protected:
  int TargetWidth() const override { return kWidth; }
  int TargetHeight() const override { return kHeight; }

  void TearDown() override {
    instance_.Reset();
    clock_.reset();
    if (!inputs_.empty()) glDeleteTextures(static_cast<GLsizei>(inputs_.size()), inputs_.data());
    if (module_.entry()) module_.entry().Deinitialise();
    module_.Close();
    EglContextTest::TearDown();
  }

  void Load(const std::string& name) {
    std::string error;
    ASSERT_TRUE(module_.Open(PluginPath(name), &error)) << error;
    clock_ = std::make_unique<vtool::PluginClock>(module_.handle());
    ASSERT_TRUE(clock_->Redirected()) << clock_->Reason();
    SetSeconds(0.0);
    instance_ = Instance(module_.entry(), kWidth, kHeight);
    ASSERT_TRUE(instance_.valid()) << name << " refused an instance";
  }

  static void SetSeconds(double seconds) {
    const auto ns = static_cast<int64_t>(std::llround(seconds * 1e9));
    vtool::PluginClock::SetNow({vtool::kMonotonicOriginNs + ns, 0});
  }

  // A host input of the target's size in a larger allocation.
  void AddInput(const std::function<Rgba(int, int)>& picture) {
    constexpr uint32_t kAllocation = 128;
    std::vector<uint8_t> texels(kAllocation * kAllocation * 4, 0);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Rgba value = picture(x, y);
        for (int c = 0; c < 4; ++c) {
          texels[(static_cast<size_t>(y) * kAllocation + static_cast<size_t>(x)) * 4 + c] =
              static_cast<uint8_t>(value[c]);
        }
      }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAllocation, kAllocation, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    inputs_.push_back(texture);
    records_.push_back(std::make_unique<TextureRecord>(
        TextureRecord{kWidth, kHeight, kAllocation, kAllocation, texture}));
  }

  void Set(uint32_t index, float value) {
    ASSERT_EQ(instance_.SetFloat(index, value), FF_SUCCESS) << "parameter " << index;
  }

  std::vector<uint8_t> Frame(double seconds) {
    SetSeconds(seconds);
    Host().BindTarget();
    Host().Clear(0.0f, 0.0f, 0.0f, 0.0f);
    std::vector<TextureRecord*> inputs;
    for (const auto& record : records_) inputs.push_back(record.get());
    EXPECT_EQ(instance_.ProcessFrame(Host().Framebuffer(), inputs.empty() ? nullptr : inputs.data(),
                                     static_cast<uint32_t>(inputs.size())),
              FF_SUCCESS);
    EXPECT_EQ(TakeGlError(), 0u) << "OpenGL error after the frame";
    return Host().ReadPixels();
  }

  // Every pixel of a frame against the expectation; the first difference described.
  void ExpectFrame(double seconds, const Expectation& expected) {
    const std::vector<uint8_t> pixels = Frame(seconds);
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

  void ExpectEverywhere(double seconds, const Rgba& wanted) {
    ExpectFrame(seconds, [&](int, int) { return wanted; });
  }

  Module module_;
  std::unique_ptr<vtool::PluginClock> clock_;
  Instance instance_;
  std::vector<GLuint> inputs_;
  std::vector<std::unique_ptr<TextureRecord>> records_;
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

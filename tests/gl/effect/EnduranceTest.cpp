// Weeks of running on the hand-set clock, then ordinary frames: the phases the pattern program is
// sent still move by one frame's step, and the picture is the one of that moment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "EglContext.h"
#include "FakeTime.h"
#include "HostCalls.h"
#include "PatternReference.h"
#include "faces/freeframe/FreeFrameEffect.h"
#include "pattern/PatternSources.h"

namespace {

constexpr int kTolerance = 3;
constexpr double kEdgeShare = 0.005;
constexpr double kThirtyDays = 30.0 * 24.0 * 3600.0;
constexpr double kFrame = 1.0 / 60.0;

class EnduranceTest : public EglContextTest {
 protected:
  int TargetWidth() const override { return 160; }
  int TargetHeight() const override { return 96; }

  void TearDown() override {
    if (id_ != 0) Call(FF_DEINSTANTIATEGL, 0, id_);
    Call(FF_DEINITIALISE);
    EglContextTest::TearDown();
  }

  // A host instance whose clock is the hand-set one, from its reading now.
  FreeFrameEffect* Instantiate() {
    const ViewportRecord viewport{0, 0, static_cast<uint32_t>(TargetWidth()),
                                  static_cast<uint32_t>(TargetHeight())};
    const FFResult id = CallWith(FF_INSTANTIATEGL, &viewport);
    if (id == FF_FAIL || id == 0) return nullptr;
    id_ = id;
    FreeFrameEffect* plugin = FreeFrameEffect::FromInstance(id);
    if (plugin != nullptr) plugin->UseTimeSource(time_);
    return plugin;
  }

  void Draw() {
    Host().BindTarget();
    const ProcessFrameRecord frame{0, nullptr, Host().Framebuffer()};
    ASSERT_EQ(CallWith(FF_PROCESSOPENGL, &frame, id_), 0u);
  }

  FFInstanceID id_ = 0;
  FakeTime time_;
};

// A difference of phases less the whole periods nearest to it.
double LessWholePeriods(double difference) {
  return std::remainder(difference, patternPhasePeriod);
}

TEST_F(EnduranceTest, ThirtyDaysAtSixtyFramesPerSecondStaySmooth) {
  struct Case {
    const char* what;
    float speed;
    float vortexSpeed;
    float invert;
  };
  // Speeds whose products with an hour are exact floats, so that the hand-set steps add no
  // rounding of their own and the sum is the moment's phase.
  const Case kCases[] = {
      {"speed 1", 1.0f, 0.5f, 0.0f},
      {"slower, inverted", 0.25f, 1.0f, 1.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const FreeFrameEffect* plugin = Instantiate();
    ASSERT_NE(plugin, nullptr) << "code 18 failed on " << Host().Renderer();
    ASSERT_TRUE(plugin->Inspect().shaderReady);
    PatternParams params;
    params.vortexFrequency = 0.7f;
    params.linesSoftness = 0.3f;
    params.circlesSoftness = 0.1f;
    const std::array<float, 11> values = ParameterValues(params, c.speed, c.vortexSpeed);
    for (uint32_t index = 0; index < 11; ++index) SetParameter(id_, index, values[index]);
    SetParameter(id_, 10, c.invert);

    // Thirty days in steps of an hour: what 60 frames a second would have summed.
    for (int hour = 0; hour < 30 * 24; ++hour) {
      time_.AdvanceSeconds(3600.0);
      Draw();
    }
    const double sign = c.invert != 0.0f ? -1.0 : 1.0;
    const double step = sign * 2.0 * c.speed * kFrame;
    const double step2 = sign * 2.0 * c.vortexSpeed * kFrame;
    for (int frame = 0; frame < 5; ++frame) {
      const EffectInspection before = plugin->Inspect();
      time_.AdvanceSeconds(kFrame);
      Draw();
      const EffectInspection after = plugin->Inspect();
      EXPECT_NEAR(LessWholePeriods(after.time - before.time), step, 0.01 * std::abs(step))
          << "time went from " << before.time << " to " << after.time;
      EXPECT_NEAR(LessWholePeriods(after.time2 - before.time2), step2, 0.01 * std::abs(step2))
          << "time2 went from " << before.time2 << " to " << after.time2;
    }

    // The moment's picture, from phases computed exactly in double precision.
    const std::vector<uint8_t> pixels = Host().ReadPixels();
    const double seconds = plugin->Inspect().clockNow;
    ASSERT_NEAR(seconds, kThirtyDays + 5 * kFrame, 1e-3);
    const ExactPhases exact{sign * 2.0 * c.speed * seconds, sign * 2.0 * c.vortexSpeed * seconds};
    const PictureDifference d = CompareWithExactReference(
        params, exact, pixels.data(), TargetWidth(), TargetHeight(), kTolerance);
    EXPECT_LE(d.beyond, static_cast<int>(kEdgeShare * TargetWidth() * TargetHeight()))
        << "worst difference " << d.worst << ", " << d.beyond << " pixels beyond " << kTolerance
        << "; first at (" << d.firstX << ", " << d.firstY << ") grey " << d.firstGot << ", wanted "
        << d.firstWanted;

    Call(FF_DEINSTANTIATEGL, 0, id_);
    id_ = 0;
  }
}

}  // namespace

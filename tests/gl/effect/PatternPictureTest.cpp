// The pattern as a host gets it through plugMain on a real context, against the CPU reference.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EglContext.h"
#include "HostCalls.h"
#include "PatternReference.h"
#include "faces/freeframe/FreeFrameEffect.h"

namespace {

// Levels of 255 a smooth pixel may be off, and the share of pixels (hard edges, where a sine
// crosses zero within a pixel) that may be further off.
constexpr int kTolerance = 3;
// For 160 × 96 = 15360 pixels, at most int(0.005 × 15360) = 76 may be beyond kTolerance.
constexpr double kEdgeShare = 0.005;

// The message gives the worst difference, the count beyond tolerance out of all pixels, and the
// first such pixel with its grey and the wanted grey.
std::string Describe(const PictureDifference& d, int pixels) {
  return "worst difference " + std::to_string(d.worst) + ", " + std::to_string(d.beyond) + " of " +
         std::to_string(pixels) + " pixels beyond " + std::to_string(kTolerance) + "; first at (" +
         std::to_string(d.firstX) + ", " + std::to_string(d.firstY) + ") grey " +
         std::to_string(d.firstGot) + ", wanted " + std::to_string(d.firstWanted);
}

// The instances drawn go through plugMain's codes via Call, CallWith and SetParameter.
// FreeFrameEffect::FromInstance is used only to inspect their state.
class PatternPictureTest : public EglContextTest {
 protected:
  int TargetWidth() const override { return 160; }
  int TargetHeight() const override { return 96; }

  // Every instance Instantiate recorded is deinstantiated before FF_DEINITIALISE, and both happen
  // before the context goes away.
  void TearDown() override {
    for (FFInstanceID id : instances_) Call(FF_DEINSTANTIATEGL, 0, id);
    Call(FF_DEINITIALISE);
    EglContextTest::TearDown();
  }

  FFInstanceID Instantiate() {
    const ViewportRecord viewport{0, 0, static_cast<uint32_t>(TargetWidth()),
                                  static_cast<uint32_t>(TargetHeight())};
    // The viewport passed is the whole target, the one Draw later binds.
    const FFResult id = CallWith(FF_INSTANTIATEGL, &viewport);
    EXPECT_NE(id, FF_FAIL) << "code 18 failed on " << Host().Renderer();
    // A failed identifier is never recorded, so TearDown only deinstantiates instances that exist.
    // Callers get 0 and stop on their ASSERT_NE.
    if (id == FF_FAIL || id == 0) return 0;
    instances_.push_back(id);
    EXPECT_TRUE(Seen(id).shaderReady) << "the pattern program did not build";
    return id;
  }

  // The instance's state as it is now.
  static EffectInspection Seen(FFInstanceID id) {
    // A default inspection comes back for an unknown identifier, so the caller's own checks fail
    // instead of dereferencing null.
    const FreeFrameEffect* effect = FreeFrameEffect::FromInstance(id);
    EXPECT_NE(effect, nullptr) << "identifier " << id << " is no effect instance";
    return effect != nullptr ? effect->Inspect() : EffectInspection{};
  }

  // Sends every parameter the picture depends on; speed and vortex speed as given.
  static void Apply(FFInstanceID id, const PatternParams& p, float speed = 0.0f,
                    float vortexSpeed = 0.0f) {
    // ParameterValues gives the 11 values in parameter index order. Speed and vortex speed are 0
    // unless given, so stills keep their phases.
    const std::array<float, 11> values = ParameterValues(p, speed, vortexSpeed);
    for (uint32_t index = 0; index < 11; ++index) {
      EXPECT_EQ(SetParameter(id, index, values[index]), 0u) << "parameter " << index;
    }
  }

  std::vector<uint8_t> Draw(FFInstanceID id) {
    Host().BindTarget();
    // The clear colour is not a grey the pattern draws, so pixels the frame leaves untouched
    // differ from the reference.
    Host().Clear(0.2f, 0.4f, 0.6f, 0.8f);
    // The frame has no inputs, only the bound output framebuffer.
    const ProcessFrameRecord frame{0, nullptr, Host().Framebuffer()};
    EXPECT_EQ(CallWith(FF_PROCESSOPENGL, &frame, id), 0u);
    EXPECT_EQ(TakeGlError(), 0u) << "OpenGL error after the frame";
    return Host().ReadPixels();
  }

  // The whole frame is compared with the CPU reference at params. A few edge pixels may be off by
  // more than kTolerance, but no more than the kEdgeShare of them.
  void ExpectMatches(const PatternParams& params, const std::vector<uint8_t>& pixels) {
    const int width = TargetWidth();
    const int height = TargetHeight();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
    const PictureDifference d =
        CompareWithReference(params, pixels.data(), width, height, kTolerance);
    EXPECT_LE(d.beyond, static_cast<int>(kEdgeShare * width * height))
        << Describe(d, width * height);
  }

  std::vector<FFInstanceID> instances_;
};

struct PictureCase {
  const char* what;
  PatternParams params;
};

// With starts from a default PatternParams and applies the captureless lambda's one change to it.
PatternParams With(void (*change)(PatternParams&)) {
  PatternParams params;
  change(params);
  return params;
}

// Each case changes few fields from the defaults, so a failure points to the parameter it names.
const PictureCase kPictures[] = {
    {"defaults", PatternParams{}},
    {"size 0.7", With([](PatternParams& p) { p.size = 0.7f; })},
    {"size 0, two spokes", With([](PatternParams& p) { p.size = 0.0f; })},
    {"size 1", With([](PatternParams& p) { p.size = 1.0f; })},
    {"lines softness 0.3", With([](PatternParams& p) { p.linesSoftness = 0.3f; })},
    {"circles softness 0.25", With([](PatternParams& p) { p.circlesSoftness = 0.25f; })},
    {"both softness 1", With([](PatternParams& p) { p.linesSoftness = p.circlesSoftness = 1.0f; })},
    {"vortex frequence 0.8", With([](PatternParams& p) { p.vortexFrequency = 0.8f; })},
    {"vortex frequence 1, soft lines", With([](PatternParams& p) {
       p.vortexFrequency = 1.0f;
       p.linesSoftness = 0.15f;
     })},
    {"unequal offsets", With([](PatternParams& p) {
       p.evenCirclesOffset = 0.1f;
       p.oddCirclesOffset = 0.85f;
       p.circlesSoftness = 0.1f;
     })},
    {"linear scale, size 0.33", With([](PatternParams& p) {
       p.linearScale = 1;
       p.size = 0.33f;
       p.linesSoftness = 0.2f;
     })},
    {"alpha mode 0.5, soft", With([](PatternParams& p) {
       p.alphaMode = 0.5f;
       p.linesSoftness = 0.2f;
       p.circlesSoftness = 0.2f;
     })},
    {"alpha mode 1", With([](PatternParams& p) { p.alphaMode = 1.0f; })},
    // Values a host may send although they lie outside 0..1: stored as sent, drawn as defined.
    {"negative vortex frequence", With([](PatternParams& p) {
       p.vortexFrequency = -0.8f;
       p.linesSoftness = 0.1f;
     })},
    {"negative softness, the hard step", With([](PatternParams& p) {
       p.linesSoftness = -0.3f;
       p.circlesSoftness = -0.2f;
     })},
};

// One instance draws every case in turn. Each Apply replaces all 11 values, so no case inherits
// another's settings.
TEST_F(PatternPictureTest, StillPicturesMatchTheReference) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.what);
    Apply(id, c.params);
    const std::vector<uint8_t> pixels = Draw(id);
    // Because the phase stays 0, each picture is compared with the reference at params' own phase.
    ASSERT_EQ(Seen(id).time, 0.0f) << "Speed 0 must keep the phase";
    ExpectMatches(c.params, pixels);
  }
}

// Draws until the plugin's own clock has moved, so a phase can change.
void LetTimePass() {
  // The 20 ms sleep makes the plugin's next clock reading differ from its last.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(PatternPictureTest, MovingPictureFollowsThePhaseAndInvertReversesIt) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  PatternParams params;
  params.linesSoftness = 0.3f;
  params.vortexFrequency = 0.7f;
  // The first frame is drawn with both speeds at 0, so the still picture is at the instance's
  // initial phase.
  Apply(id, params, 0.0f, 0.0f);
  const std::vector<uint8_t> still = Draw(id);

  // With speed 1 and vortex speed 0.5, time2 advances at half the rate of time.
  Apply(id, params, 1.0f, 0.5f);
  LetTimePass();
  const std::vector<uint8_t> moved = Draw(id);
  const EffectInspection turned = Seen(id);
  ASSERT_GT(turned.time, 0.0f);
  ASSERT_GT(turned.time2, 0.0f);
  EXPECT_NE(moved, still) << "the picture did not move";
  // The reference takes the phases the instance reports, so the picture check does not depend on
  // how long the sleep really was.
  params.time = turned.time;
  params.time2 = turned.time2;
  ExpectMatches(params, moved);

  // Invert Speed: both phases run back from where they were, by this frame's step only.
  const float before = turned.time;
  const float before2 = turned.time2;
  // Index 10 is the Invert Speed the comment above names, set alone so that the speeds stay 1 and
  // 0.5.
  ASSERT_EQ(SetParameter(id, 10, 1.0f), 0u);
  LetTimePass();
  const std::vector<uint8_t> back = Draw(id);
  const EffectInspection returned = Seen(id);
  // dt is the span between the two clock readings of this last frame.
  const float dt = static_cast<float>(returned.clockNow - returned.clockPrevious);
  EXPECT_LT(returned.time, before);
  EXPECT_LT(returned.time2, before2);
  // Exact equality requires the new phase to be the old one plus one step of -2 × speed × dt. With
  // a dt of 0.02 s, time falls by 0.04 and time2 by 0.02.
  EXPECT_EQ(returned.time, ((-1.0f * dt) * 1.0f) * 2.0f + before) << "the phase jumped";
  EXPECT_EQ(returned.time2, ((-1.0f * dt) * 0.5f) * 2.0f + before2) << "the phase jumped";
  params.time = returned.time;
  params.time2 = returned.time2;
  ExpectMatches(params, back);
}

// Both instances share the context and the module but get different speeds and sizes.
TEST_F(PatternPictureTest, TwoInstancesAnimateIndependently) {
  const FFInstanceID turning = Instantiate();
  const FFInstanceID resting = Instantiate();
  ASSERT_NE(turning, 0u);
  ASSERT_NE(resting, 0u);
  PatternParams restingParams;
  restingParams.size = 0.6f;
  PatternParams turningParams;
  turningParams.circlesSoftness = 0.2f;
  Apply(turning, turningParams, 0.8f, 0.0f);
  Apply(resting, restingParams, 0.0f, 0.0f);
  // Three rounds of drawing both give the turning one's clock time to move its phase.
  for (int frame = 0; frame < 3; ++frame) {
    LetTimePass();
    Draw(turning);
    Draw(resting);
  }
  EXPECT_GT(Seen(turning).time, 0.0f);
  // Exact 0 shows the resting instance's phase was never advanced by the other's speed.
  EXPECT_EQ(Seen(resting).time, 0.0f) << "one instance's speed moved the other";
  const std::vector<uint8_t> turned = Draw(turning);
  turningParams.time = Seen(turning).time;
  ExpectMatches(turningParams, turned);
  // The resting instance is still checked at its own size 0.6 and phase 0 after the other's
  // frames.
  ExpectMatches(restingParams, Draw(resting));
}

}  // namespace

// Odd sizes put one fragment exactly on the centre, where the angle needs its guard.
class OddPatternPictureTest : public PatternPictureTest {
 protected:
  // 75 × 51 makes fragment (37, 25) have its centre at (37.5, 25.5), the exact middle of the
  // target.
  int TargetWidth() const override { return 75; }
  int TargetHeight() const override { return 51; }
};

TEST_F(OddPatternPictureTest, CentreFragmentHasTheReferenceValue) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  // The cases are the defaults, an odd offset of 0 and soft lines, each with the centre pixel
  // checked.
  const PatternParams kCentres[] = {
      PatternParams{},
      With([](PatternParams& p) { p.oddCirclesOffset = 0.0f; }),
      With([](PatternParams& p) { p.linesSoftness = 0.5f; }),
  };
  for (const PatternParams& params : kCentres) {
    Apply(id, params);
    const std::vector<uint8_t> pixels = Draw(id);
    ExpectMatches(params, pixels);
    // Integer division picks the centre pixel: 75 / 2 = 37 and 51 / 2 = 25.
    const int x = TargetWidth() / 2;
    const int y = TargetHeight() / 2;
    const uint8_t* centre = &pixels[(static_cast<size_t>(y) * TargetWidth() + x) * 4];
    // The red channel is checked against the reference's grey for that one pixel, which the edge
    // share in ExpectMatches would otherwise let pass.
    EXPECT_NEAR(centre[0], ReferenceGrey(params, x, y, TargetWidth(), TargetHeight()), kTolerance)
        << "centre pixel, odd offset " << params.oddCirclesOffset << ", lines softness "
        << params.linesSoftness;
  }
}

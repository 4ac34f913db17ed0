// Parameter storage and the construction state of a Vantorel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "HostCalls.h"
#include "faces/freeframe/Vantorel.h"

namespace {

// Parameters 9 and 10 are stored as int32, truncated toward zero: 0.99 becomes 0, -2.9 becomes -2
// and -0.5 becomes 0. NaN stores 0, and infinities or values beyond the int32 range clamp to its
// limits. Reading back returns the stored integer as a float.
TEST(VantorelParameters, SwitchesTruncateTowardZeroAndSaturate) {
  struct Case {
    uint32_t index;
    float sent;
    int32_t stored;
  };
  const float kInf = std::numeric_limits<float>::infinity();
  const Case kCases[] = {
      {9, 0.99f, 0},
      {9, 1.0f, 1},
      {10, 2.5f, 2},
      {10, -0.5f, 0},
      {10, -1.0f, -1},
      {9, -2.9f, -2},
      {9, std::numeric_limits<float>::quiet_NaN(), 0},
      {10, kInf, std::numeric_limits<int32_t>::max()},
      {10, -kInf, std::numeric_limits<int32_t>::min()},
      {9, 3.0e9f, std::numeric_limits<int32_t>::max()},
      {9, -3.0e9f, std::numeric_limits<int32_t>::min()},
      {10, 2147483520.0f, 2147483520},  // the largest float below 2^31
  };
  // A fresh plugin for each case keeps an earlier case's value from showing through.
  for (const Case& c : kCases) {
    Vantorel plugin;
    EXPECT_EQ(plugin.SetParameterFloat(c.index, c.sent), 0);
    const VantorelFields fields = plugin.Fields();
    // Index 9 is read from linearScale and index 10 from invertSpeed.
    const int32_t stored = c.index == 9 ? fields.linearScale : fields.invertSpeed;
    EXPECT_EQ(stored, c.stored) << "parameter " << c.index << " sent " << c.sent;
    // The read-back is compared with the stored integer converted to float, not with the sent
    // value. For the saturated rows, int32 max rounds up to 2^31 on conversion, so both sides go
    // through the same cast.
    EXPECT_EQ(plugin.GetParameterFloat(c.index), static_cast<float>(c.stored))
        << "parameter " << c.index << " sent " << c.sent;
  }
}

// Indices 0 to 8 keep the float exactly as sent. Bits() compares the patterns, so even 1.0e-30f
// must come back unchanged.
TEST(VantorelParameters, FloatsAreStoredAsSentAndReadBack) {
  const float kValues[] = {3.0f, -0.25f, 0.0f, 1.0f, 1.0e-30f};
  // The pointer-to-member table is in index order, so kFields[index] is the field that parameter
  // index writes.
  float VantorelFields::*const kFields[] = {&VantorelFields::speed,
                                            &VantorelFields::vortexSpeed,
                                            &VantorelFields::vortexFrequency,
                                            &VantorelFields::linesSoftness,
                                            &VantorelFields::circlesSoftness,
                                            &VantorelFields::size,
                                            &VantorelFields::evenCirclesOffset,
                                            &VantorelFields::oddCirclesOffset,
                                            &VantorelFields::alphaMode};
  for (uint32_t index = 0; index < 9; ++index) {
    for (float value : kValues) {
      Vantorel plugin;
      EXPECT_EQ(plugin.SetParameterFloat(index, value), 0);
      EXPECT_EQ(Bits(plugin.Fields().*kFields[index]), Bits(value))
          << "field of parameter " << index;
      EXPECT_EQ(Bits(plugin.GetParameterFloat(index)), Bits(value)) << "parameter " << index;
    }
  }
  Vantorel plugin;
  plugin.SetParameterFloat(0, std::numeric_limits<float>::quiet_NaN());
  // NaN never compares equal to itself, so isnan checks that it was kept.
  EXPECT_TRUE(std::isnan(plugin.GetParameterFloat(0))) << "a NaN is stored unchanged";
}

// Indices from 11 upward, including ones with the top bit set and the largest value, are refused.
// A set returns -1 and a get answers -1.0f.
TEST(VantorelParameters, UndeclaredIndicesAreRefusedAndChangeNothing) {
  Vantorel plugin;
  for (uint32_t index : {11u, 12u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(plugin.SetParameterFloat(index, 0.25f), -1) << "index " << index;
    EXPECT_EQ(plugin.GetParameterFloat(index), -1.0f) << "index " << index;
  }
  // The fresh values are 0.5 and 0.0, so reading 0.25 anywhere would mean a refused write landed
  // in a declared field.
  for (uint32_t index = 0; index < 11; ++index) {
    EXPECT_NE(plugin.GetParameterFloat(index), 0.25f) << "index " << index << " was written";
  }
}

// This Vantorel is constructed but never started. Indices 0 to 7 hold 0.5 and indices 8 to 10 hold
// 0.0, which is not the declared default set. No GL state exists yet: no program, no copy
// framebuffer or textures, unresolved entry points and no ready shader.
TEST(VantorelConstruction, FreshObjectHoldsTheConstructorValues) {
  Vantorel plugin;
  for (uint32_t index = 0; index < 8; ++index) {
    EXPECT_EQ(plugin.GetParameterFloat(index), 0.5f) << "parameter " << index;
  }
  for (uint32_t index = 8; index < 11; ++index) {
    EXPECT_EQ(plugin.GetParameterFloat(index), 0.0f) << "parameter " << index;
  }
  EXPECT_EQ(plugin.Fields().mouseZ, 0.5f);
  EXPECT_EQ(plugin.Fields().mouseW, 0.5f);
  const EffectInspection seen = plugin.Inspect();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(seen.mouseVector[i], 0.5f) << "mouseVector " << i;
    EXPECT_EQ(seen.channelResolution[i][0], 0.0f) << "channelResolution " << i;
    EXPECT_EQ(seen.channelResolution[i][1], 0.0f) << "channelResolution " << i;
    // The third component of each channel resolution starts at 1 while the first two start at 0.
    EXPECT_EQ(seen.channelResolution[i][2], 1.0f) << "channelResolution " << i;
    EXPECT_EQ(seen.channelTime[i], 0.0f);
    EXPECT_EQ(seen.date[i], 0.0f);
    EXPECT_EQ(seen.copyTextures[i], 0u);
  }
  EXPECT_EQ(seen.copyFramebuffer, 0u);
  EXPECT_FALSE(seen.shaderReady);
  EXPECT_EQ(seen.time, 0.0f);
  EXPECT_EQ(seen.time2, 0.0f);
  EXPECT_EQ(seen.clockNow, 0.0);
  EXPECT_EQ(seen.hasMultitexture, 0);
  EXPECT_EQ(seen.hasShaderObjects, 0);
  EXPECT_FALSE(seen.entryPointsResolved);
  EXPECT_EQ(seen.program, 0u);
  EXPECT_EQ(plugin.GetMinimumInputs(), 0);
  EXPECT_EQ(plugin.GetMaximumInputs(), 2);
  EXPECT_FALSE(plugin.GetAcceptsHostTime());
}

// createInstance writes a new instance through its out-pointer and returns 0. A null out-pointer
// returns -1. The unique_ptr deletes the instance through the CFreeFrameGLPlugin pointer.
TEST(VantorelConstruction, FactoryMakesAnInstanceDeletableThroughTheBase) {
  CFreeFrameGLPlugin* made = nullptr;
  ASSERT_EQ(Vantorel::createInstance(&made), 0);
  ASSERT_NE(made, nullptr);
  std::unique_ptr<CFreeFrameGLPlugin> owned(made);
  EXPECT_NE(dynamic_cast<Vantorel*>(made), nullptr);
  EXPECT_EQ(made->GetParameterCount(), 11u);
  EXPECT_EQ(Vantorel::createInstance(nullptr), -1);
}

}  // namespace

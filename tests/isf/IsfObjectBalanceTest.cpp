// Pass buffers on the recording stand-in: made at the sizes their expressions give, made again
// when the output's size changes, and every object freed when the instance stops.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FakeTime.h"
#include "RecordingGL.h"
#include "faces/freeframe/FreeFrameEffect.h"
#include "kit/IsfEffect.h"

namespace {

// Trail is persistent at the output's size. Small's sizes come from expressions reading the scale
// input, whose DEFAULT 2 on 1..4 is slider 1/3.
const char kTwoBuffers[] = R"isf(/*{
  "INPUTS": [{"NAME": "scale", "TYPE": "float", "MIN": 1, "MAX": 4, "DEFAULT": 2}],
  "PASSES": [
    {"TARGET": "trail", "PERSISTENT": true, "FLOAT": true},
    {"TARGET": "small", "WIDTH": "floor($WIDTH / $scale)", "HEIGHT": "max(1, $HEIGHT / 8)"},
    {}
  ]
}*/ void main() { gl_FragColor = IMG_THIS_PIXEL(trail) + IMG_NORM_PIXEL(small, vec2(0.5)); })isf";

// Counts every program, shader, texture and framebuffer still alive; zero after StopGL means
// nothing was left behind.
size_t LiveCount(const RecordingGL& gl) {
  size_t live = 0;
  for (GLObjectKind kind : {GLObjectKind::Program, GLObjectKind::Shader, GLObjectKind::Texture,
                            GLObjectKind::Framebuffer}) {
    live += gl.LiveNames(kind).size();
  }
  return live;
}

TEST(IsfObjectBalanceTest, BuffersFollowTheirSizesAndAreAllFreed) {
  RecordingGL& gl = RecordingGL::Instance();
  gl.Reset();
  gl.SetViewport(0, 0, 64, 48);
  const IsfEffect effect({"ABCD", "Buffers", "buffers", 1, 0}, kTwoBuffers, "");
  ASSERT_EQ(effect.Error(), "");
  FakeTime time;
  FreeFrameEffect plugin(effect, effect.NewState());
  plugin.UseTimeSource(time);
  const ViewportRecord viewport{0, 0, 64, 48};
  ASSERT_EQ(plugin.StartGL(&viewport), 0);
  ASSERT_TRUE(plugin.Inspect().shaderReady) << gl.Transcript();
  const ProcessFrameRecord frame{0, nullptr, 0};

  struct Case {
    const char* what;
    int width;
    int height;
    float scale;  // host value of "scale": 1 + 3 v
    std::vector<std::pair<int, int>> sizes;
  };
  // At scale 2 and 64 x 48, small is floor(64 / 2) = 32 by 48 / 8 = 6. At 30 x 7 it is 15 by
  // max(1, 0.875) = 1. Scale 4 gives floor(30 / 4) = 7. The last pair in each row is the output
  // pass.
  const Case kCases[] = {
      {"at the defaults", 64, 48, 1.0f / 3.0f, {{64, 48}, {32, 6}, {64, 48}}},
      {"the same again", 64, 48, 1.0f / 3.0f, {{64, 48}, {32, 6}, {64, 48}}},
      {"a smaller output", 30, 7, 1.0f / 3.0f, {{30, 7}, {15, 1}, {30, 7}}},
      {"a larger scale", 30, 7, 1.0f, {{30, 7}, {7, 1}, {30, 7}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    gl.SetViewport(0, 0, c.width, c.height);
    plugin.SetParameterFloat(0, c.scale);
    time.AdvanceSeconds(0.1);
    ASSERT_EQ(plugin.DrawFrame(&frame), 0);
    EXPECT_EQ(plugin.Core().PassSizes(), c.sizes);
    // Two buffers: two framebuffers; the persistent one holds two textures.
    EXPECT_EQ(gl.LiveNames(GLObjectKind::Framebuffer).size(), 2u);
    // Three textures: two for the persistent trail and one for small. The counts stay the same
    // across resizes, so buffers are replaced, not added.
    EXPECT_EQ(gl.LiveNames(GLObjectKind::Texture).size(), 3u);
  }
  EXPECT_EQ(plugin.StopGL(), 0);
  // The transcript of GL calls is printed if anything is left alive.
  EXPECT_EQ(LiveCount(gl), 0u) << gl.Transcript();
}

}  // namespace

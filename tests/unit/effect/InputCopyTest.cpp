// The scale of a padded input and the calls that redraw it into the plugin's own texture.
#include <gtest/gtest.h>

#include <vector>

#include "RecordingGL.h"
#include "core/InputCopy.h"
#include "faces/freeframe/Vantorel.h"

namespace {

TEST(TexCoordScale, IsThePicturesShareOfTheAllocation) {
  struct Case {
    TextureRecord record;
    double s;
    double t;
  };
  const Case kCases[] = {
      {{320, 240, 512, 256, 1}, 0.625, 0.9375},
      {{640, 480, 640, 480, 1}, 1.0, 1.0},
      {{1, 3, 4096, 4096, 1}, 1.0 / 4096.0, 3.0 / 4096.0},
      {{0xFFFFFFFFu, 5, 0xFFFFFFFFu, 10, 1}, 1.0, 0.5},
  };
  for (const Case& c : kCases) {
    const TextureInput input{c.record.width, c.record.height, c.record.hardwareWidth,
                             c.record.hardwareHeight, c.record.handle};
    const TexCoordScale scale = getTexCoordScale(input);
    EXPECT_EQ(scale.s, c.s) << c.record.width << " of " << c.record.hardwareWidth;
    EXPECT_EQ(scale.t, c.t) << c.record.height << " of " << c.record.hardwareHeight;
  }
}

// The GL viewport is set to 10,20,400,300 before StartGL. This makes the viewport the redraw
// restores distinguishable from the 0,0 viewport it draws into. Calls are cleared after StartGL,
// so each test sees only the copy's calls.
class InputCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.Reset();
    gl.SetViewport(10, 20, 400, 300);
    const ViewportRecord viewport{0, 0, 400, 300};
    ASSERT_EQ(plugin.StartGL(&viewport), 0);
    gl.ClearCalls();
  }
  void TearDown() override { plugin.StopGL(); }

  // texture and framebuffer_ are zero before the first copy, and that copy fills them in through
  // the references. Later copies reuse them.
  void Copy(const TextureRecord& record, GLuint& texture, GLenum unit, GLuint hostFramebuffer) {
    const TextureInput input{record.width, record.height, record.hardwareWidth,
                             record.hardwareHeight, record.handle};
    plugin.Core().copyInputTexture(input, getTexCoordScale(input), texture, unit, framebuffer_,
                                   hostFramebuffer);
  }

  // The calls of one redraw, from binding the plugin's framebuffer to binding the host's again.
  static std::vector<GLCall> Redraw(GLuint framebuffer, GLuint texture, GLuint handle, double s,
                                    double t, double width, double height, GLuint hostFramebuffer) {
    // One redraw runs in this order: bind the copies' framebuffer, attach the target texture at
    // level 0, bind the host's input handle and read the viewport. It then draws a quad over clip
    // space -1..1 with texture coordinates scaled by s and t, so only the picture's share of a
    // padded allocation is sampled. Finally it restores the fixture's 10,20,400,300 viewport,
    // unbinds the texture and rebinds the host framebuffer.
    return {
        {"glBindFramebufferEXT", {GL_FRAMEBUFFER_EXT, static_cast<double>(framebuffer)}},
        {"glFramebufferTexture2DEXT",
         {GL_READ_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
          static_cast<double>(texture), 0.0}},
        {"glBindTexture", {GL_TEXTURE_2D, static_cast<double>(handle)}},
        {"glGetIntegerv", {GL_VIEWPORT}},
        {"glViewport", {0.0, 0.0, width, height}},
        {"glEnable", {GL_TEXTURE_2D}},
        {"glBegin", {GL_QUADS}},
        {"glTexCoord2f", {0.0, 0.0}},
        {"glVertex2f", {-1.0, -1.0}},
        {"glTexCoord2f", {0.0, t}},
        {"glVertex2f", {-1.0, 1.0}},
        {"glTexCoord2f", {s, t}},
        {"glVertex2f", {1.0, 1.0}},
        {"glTexCoord2f", {s, 0.0}},
        {"glVertex2f", {1.0, -1.0}},
        {"glEnd", {}},
        {"glViewport", {10, 20, 400, 300}},
        {"glDisable", {GL_TEXTURE_2D}},
        {"glBindTexture", {GL_TEXTURE_2D, 0.0}},
        {"glBindFramebufferEXT", {GL_FRAMEBUFFER_EXT, static_cast<double>(hostFramebuffer)}},
    };
  }

  RecordingGL& gl = RecordingGL::Instance();
  // A new plugin is built for each test. It is started in SetUp and stopped in TearDown.
  Vantorel plugin;
  GLuint framebuffer_ = 0;  // the copies' framebuffer, made by the first copy
};

// The framebuffer is made before the texture. The texture is allocated at the picture size of
// 320x240, not the 512x256 allocation, with no data, repeat wrapping and linear filtering. It is
// then unbound, and unit 0 is active before the redraw. Host framebuffer 6 is bound again at the
// end.
TEST_F(InputCopyTest, FirstCopyMakesFramebufferAndTextureThenRedraws) {
  const TextureRecord record{320, 240, 512, 256, 77};
  GLuint texture = 0;
  Copy(record, texture, GL_TEXTURE0, 6);
  ASSERT_NE(texture, 0u);
  ASSERT_NE(framebuffer_, 0u);
  // Recorded arguments are doubles, so the texture name is converted once and reused.
  const double name = texture;
  std::vector<GLCall> expected = {
      {"glGenFramebuffersEXT", {1, static_cast<double>(framebuffer_)}},
      {"glGenTextures", {1, name}},
      {"glActiveTexture", {GL_TEXTURE0}},
      {"glBindTexture", {GL_TEXTURE_2D, name}},
      {"glTexImage2D",
       {GL_TEXTURE_2D, 0.0, GL_RGBA, 320, 240, 0.0, GL_RGBA, GL_UNSIGNED_BYTE, 0.0}},
      {"glTexParameterf", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}},
      {"glTexParameterf", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}},
      {"glTexParameterf", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_REPEAT}},
      {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}},
      {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}},
      {"glBindTexture", {GL_TEXTURE_2D, 0.0}},
      {"glActiveTexture", {GL_TEXTURE0}},
  };
  // s and t here are the same values as the first TexCoordScale case.
  const std::vector<GLCall> redraw = Redraw(framebuffer_, texture, 77, 0.625, 0.9375, 320, 240, 6);
  expected.insert(expected.end(), redraw.begin(), redraw.end());
  EXPECT_EQ(gl.Calls(), expected) << gl.Transcript();
}

// A second copy with the texture and framebuffer already made creates nothing new. Clearing the
// calls between the copies leaves only the redraw to compare.
TEST_F(InputCopyTest, LaterCopiesOnlyRedraw) {
  const TextureRecord record{640, 480, 640, 480, 78};
  GLuint texture = 0;
  Copy(record, texture, GL_TEXTURE0, 0);
  const GLuint made = texture;
  const GLuint framebuffer = framebuffer_;
  gl.ClearCalls();
  Copy(record, texture, GL_TEXTURE0, 0);
  EXPECT_EQ(texture, made);
  EXPECT_EQ(framebuffer_, framebuffer);
  EXPECT_EQ(gl.Calls(), Redraw(framebuffer, made, 78, 1.0, 1.0, 640, 480, 0)) << gl.Transcript();
}

// The second input is set up on unit 1, then unit 0 is made active again. That gives exactly two
// glActiveTexture calls.
TEST_F(InputCopyTest, SecondInputIsSetUpOnUnitOne) {
  const TextureRecord record{100, 50, 128, 64, 79};
  GLuint texture = 0;
  Copy(record, texture, GL_TEXTURE1, 3);
  const std::vector<GLCall> units = gl.CallsNamed("glActiveTexture");
  ASSERT_EQ(units.size(), 2u) << gl.Transcript();
  EXPECT_EQ(units[0], (GLCall{"glActiveTexture", {GL_TEXTURE1}}));
  EXPECT_EQ(units[1], (GLCall{"glActiveTexture", {GL_TEXTURE0}}));
  // Unit 0 is active again before the framebuffer is bound.
  const std::vector<std::string> names = gl.CallNames();
  // lastUnit ends at the position of the final glActiveTexture call. firstBind keeps names.size()
  // as its "not found" value until the first framebuffer bind is seen.
  size_t lastUnit = 0;
  size_t firstBind = names.size();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "glActiveTexture") lastUnit = i;
    if (names[i] == "glBindFramebufferEXT" && firstBind == names.size()) firstBind = i;
  }
  EXPECT_LT(lastUnit, firstBind);
}

}  // namespace

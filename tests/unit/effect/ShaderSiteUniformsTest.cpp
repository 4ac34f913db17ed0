// The uniforms shader sites give beyond the mainImage convention, on the recording stand-in:
// asked only of texts that name them, sent after every older uniform, and iFrame and
// iTimeDelta following the instance's frames.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FakeTime.h"
#include "RecordingGL.h"
#include "faces/freeframe/Vantorel.h"

namespace {

// A shader-site program with every name (the stand-in compiles any text).
const char kSiteSource[] =
    "void mainImage(out vec4 c, in vec2 p) {\n"
    "  c = vec4(iTime, iTimeDelta, float(iFrame) + iFrameRate, iSampleRate + iGlobalTime);\n"
    "}\n";

// These exact locations, 1 to 6, are what the expected upload lists in
// FrameCountAndStepFollowTheFrames and OnlyTextsThatNameThemAreAskedForThem compare against.
const std::map<std::string, GLint> kSiteUniforms = {{"iGlobalTime", 1}, {"iTime", 2},
                                                    {"iTimeDelta", 3},  {"iFrame", 4},
                                                    {"iFrameRate", 5},  {"iSampleRate", 6}};

// SetUp resets the shared recorder, answers every site name and starts the plugin on a 64 by 48
// viewport. TearDown stops it after each test.
class ShaderSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.Reset();
    plugin.UseTimeSource(time_);
    gl.SetViewport(0, 0, 64, 48);
    // Locations are set before StartGL, so the lookups of every preparation in these tests find
    // them.
    for (const auto& [name, location] : kSiteUniforms) gl.SetUniformLocation(name, location);
    const ViewportRecord viewport{0, 0, 64, 48};
    ASSERT_EQ(plugin.StartGL(&viewport), 0);
  }
  void TearDown() override { plugin.StopGL(); }

  int32_t Frame() {
    const ProcessFrameRecord frame{0, nullptr, 0};
    return plugin.DrawFrame(&frame);
  }

  std::vector<GLCall> Uploads() const {
    std::vector<GLCall> found;
    for (const GLCall& call : gl.Calls()) {
      if (call.name.rfind("glUniform", 0) == 0) found.push_back(call);
    }
    return found;
  }

  std::vector<std::string> Asked() const {
    std::vector<std::string> names;
    for (const GLCall& call : gl.CallsNamed("glGetUniformLocationARB")) {
      names.push_back(call.args[1].text);
    }
    return names;
  }

  RecordingGL& gl = RecordingGL::Instance();
  FakeTime time_;
  Vantorel plugin;
};

// iFrame is the number of frames before this one. iTimeDelta is the time since the previous frame:
// 0 on the first frame, and 0 rather than negative when the source goes back. iFrameRate is
// 1/iTimeDelta, or 0 when the step is 0; for example 0.25 s gives 4.0 and 0.125 s gives 8.0.
// iSampleRate is sent as 44100.
TEST_F(ShaderSiteTest, FrameCountAndStepFollowTheFrames) {
  ASSERT_TRUE(plugin.SwapProgram(kSiteSource));
  struct Case {
    const char* what;
    double advance;  // seconds the time source moves before the frame
    int frame;
    float delta;
    float rate;
  };
  const Case kCases[] = {
      {"first frame: no step yet", 0.5, 0, 0.0f, 0.0f},
      {"a quarter second on", 0.25, 1, 0.25f, 4.0f},
      {"no time passed", 0.0, 2, 0.0f, 0.0f},
      {"half a second on", 0.5, 3, 0.5f, 2.0f},
      {"the time source went back: no negative step", -0.25, 4, 0.0f, 0.0f},
      {"on again", 0.125, 5, 0.125f, 8.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    gl.ClearCalls();
    // Advanced before the frame, so that frame reads the new time.
    time_.AdvanceSeconds(c.advance);
    ASSERT_EQ(Frame(), 0);
    const EffectInspection seen = plugin.Inspect();
    // framesDrawn already counts this frame, hence c.frame + 1.
    EXPECT_EQ(seen.framesDrawn, c.frame + 1) << "frames counted after this one";
    EXPECT_EQ(seen.timeDelta, c.delta);
    const double t = seen.time;
    // The older uniform first, then the site names in their table's order.
    const std::vector<GLCall> expected = {
        {"glUniform1fARB", {1, t}},       {"glUniform1fARB", {2, t}},
        {"glUniform1fARB", {3, c.delta}}, {"glUniform1iARB", {4, c.frame}},
        {"glUniform1fARB", {5, c.rate}},  {"glUniform1fARB", {6, 44100.0}},
    };
    EXPECT_EQ(Uploads(), expected) << gl.Transcript();
  }
}

// After UseTimeSource switches sources, the next frame sends a step of 0 and an iFrame of 0,
// although three frames were drawn before.
TEST_F(ShaderSiteTest, ANewTimeSourceRestartsTheCount) {
  ASSERT_TRUE(plugin.SwapProgram(kSiteSource));
  for (int i = 0; i < 3; ++i) {
    time_.AdvanceSeconds(0.5);
    ASSERT_EQ(Frame(), 0);
  }
  FakeTime other;
  plugin.UseTimeSource(other);
  other.AdvanceSeconds(0.5);
  gl.ClearCalls();
  ASSERT_EQ(Frame(), 0);
  const std::vector<GLCall> uploads = Uploads();
  ASSERT_EQ(uploads.size(), 6u) << gl.Transcript();
  EXPECT_EQ(uploads[2], (GLCall{"glUniform1fARB", {3, 0.0}})) << "a step across the sources";
  EXPECT_EQ(uploads[3], (GLCall{"glUniform1iARB", {4, 0}})) << "the count went on";
  // Back to the fixture's own source before other goes out of scope at the end of this test.
  plugin.UseTimeSource(time_);
}

// A site name is asked only when the text uses it as a whole identifier outside comments.
// iTimeScale does not count, while a text that declares its own iTime is still asked for it.
TEST_F(ShaderSiteTest, OnlyTextsThatNameThemAreAskedForThem) {
  struct Case {
    const char* what;
    const char* source;
    std::vector<std::string> siteNamesAsked;
  };
  const Case kCases[] = {
      {"today's mainImage program",
       "void mainImage(out vec4 c, in vec2 p) { c = vec4(iGlobalTime); }\n",
       {}},
      {"the names only in comments",
       "// iTime iFrame\nvoid mainImage(out vec4 c, in vec2 p) { c = vec4(iGlobalTime); }\n"
       "/* iTimeDelta */\n",
       {}},
      {"a longer name that contains one", "void main() { float iTimeScale = 1.0; }\n", {}},
      {"iFrame and iTime",
       "void mainImage(out vec4 c, in vec2 p) { c = vec4(iTime * float(iFrame)); }\n",
       {"iTime", "iFrame"}},
      {"the plugin's own convention with its own iTime",
       "uniform float time;\nuniform float iTime;\nvoid main() { gl_FragColor = vec4(iTime); }\n",
       {"iTime"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    gl.ClearCalls();
    ASSERT_TRUE(plugin.SwapProgram(c.source));
    std::vector<std::string> siteAsked;
    for (const std::string& name : Asked()) {
      // iGlobalTime is left out because it belongs to the older names, which are asked whatever
      // the text holds.
      if (kSiteUniforms.count(name) != 0 && name != "iGlobalTime") siteAsked.push_back(name);
    }
    EXPECT_EQ(siteAsked, c.siteNamesAsked);
    gl.ClearCalls();
    time_.AdvanceSeconds(0.25);
    ASSERT_EQ(Frame(), 0);
    // The stand-in answers every name it was given whatever the text: iGlobalTime always.
    std::vector<GLint> sentTo;
    for (const GLCall& call : Uploads()) sentTo.push_back(static_cast<GLint>(call.args[0].number));
    // Location 1 (iGlobalTime) is always sent first, then one upload per site name that was asked,
    // in the order it was asked.
    std::vector<GLint> expected = {1};
    for (const std::string& name : c.siteNamesAsked) expected.push_back(kSiteUniforms.at(name));
    EXPECT_EQ(sentTo, expected) << gl.Transcript();
  }
}

}  // namespace

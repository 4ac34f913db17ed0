// StartGL, StopGL and the preparation of a fragment program, on the recording stand-in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FakeTime.h"
#include "RecordingGL.h"
#include "faces/freeframe/Vantorel.h"
#include "pattern/PatternSources.h"

namespace {

// The uniforms the ring-and-spoke program declares, at the locations the stand-in answers.
const std::map<std::string, GLint> kPatternUniforms = {
    {"time", 0},  {"time2", 1},      {"but1", 2},       {"alphaMode", 3},
    {"mouse", 4}, {"resolution", 5}, {"inputColour", 6}};

// Samples both inputs, in the plugin's own convention.
const char kSamplingSource[] =
    "uniform float time; uniform sampler2D tex0; uniform sampler2D tex1; void main() { }";

// Each test gets a Vantorel tied to a FakeTime and to the process-wide RecordingGL. SetUp wipes
// that shared recorder first, so no recorded calls, uniform locations or failure settings carry
// over from an earlier test.
class PreparationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset must come before any configuration a test adds, because every test and every
    // Vantorel here share one RecordingGL instance.
    gl.Reset();
    // Set before StartGL, so the clock that StartGL starts is the fake one whose Starts() count
    // the tests compare.
    plugin.UseTimeSource(time_);
  }

  // Only the names given here get a location. A name never given reads back as -1 in its slot, as
  // the "absent" case of FirstNameAProgramHasWinsItsSlot shows.
  void GiveUniforms(const std::map<std::string, GLint>& uniforms) {
    for (const auto& [name, location] : uniforms) gl.SetUniformLocation(name, location);
  }

  // The origin is fixed at 0,0. Width and height default to 64 by 48 and reach StartGL unchanged,
  // so a test can pass extreme values such as 0x80000000.
  int32_t Start(uint32_t width = 64, uint32_t height = 48) {
    const ViewportRecord viewport{0, 0, width, height};
    return plugin.StartGL(&viewport);
  }

  // One frame with two inputs, so that a program sampling them gets its copies.
  int32_t DrawWithInputs(Vantorel& effect) {
    // The frame record points at these locals through entries, so they only need to live until
    // DrawFrame returns.
    TextureRecord inputs[2] = {{32, 16, 64, 16, 21}, {8, 8, 8, 8, 22}};
    TextureRecord* entries[2] = {&inputs[0], &inputs[1]};
    // Two inputs through the entries array; the last field is 0 in every frame built in these
    // tests.
    const ProcessFrameRecord frame{2, entries, 0};
    return effect.DrawFrame(&frame);
  }

  // The texts the last preparation handed to the compiler: fragment first, then vertex.
  std::vector<std::string> SourcesSent() const {
    std::vector<std::string> texts;
    // Takes args[2] as text from every glShaderSourceARB call since the last Reset or ClearCalls,
    // in call order. A caller that wants the texts of one preparation only must clear the calls
    // first.
    for (const GLCall& call : gl.CallsNamed("glShaderSourceARB"))
      texts.push_back(call.args[2].text);
    return texts;
  }

  // A reference to the shared singleton, not a copy: a Reset here affects what every instance in
  // the test sees.
  RecordingGL& gl = RecordingGL::Instance();
  // Declared before plugin, so time_ is built before the plugin and destroyed after it.
  FakeTime time_;
  Vantorel plugin;
};

// The pattern program carries the exact time marker, so it reaches the compiler with no header and
// no wrapper added.
TEST_F(PreparationTest, PatternProgramReachesTheCompilerUnchanged) {
  GiveUniforms(kPatternUniforms);
  ASSERT_EQ(Start(), 0);
  ASSERT_TRUE(plugin.Inspect().shaderReady) << gl.Transcript();
  const std::vector<std::string> sent = SourcesSent();
  ASSERT_EQ(sent.size(), 2u) << gl.Transcript();
  EXPECT_EQ(sent[0], patternFragmentSource);
  EXPECT_EQ(sent[1], patternVertexSource);
  // Checks that the stored pattern text itself holds no newline.
  EXPECT_EQ(std::string(patternFragmentSource).find('\n'), std::string::npos) << "one line";
}

// Added before any source that lacks the time marker, together with kDeclaration. The compare in
// SourcesAreCompletedByTheirMarkers is byte-exact, so these texts must match the completion
// character for character.
const char kHeader[] =
    "uniform vec3 iResolution;\nuniform float iGlobalTime;\nuniform vec4 iMouse;\n"
    "uniform vec4 iDate;\nuniform float iChannelTime[4];\nuniform vec3 iChannelResolution[4];\n"
    "uniform sampler2D iChannel0;\nuniform sampler2D iChannel1;\nuniform sampler2D iChannel2;\n"
    "uniform sampler2D iChannel3;\n";
const char kDeclaration[] = "uniform vec4 inputColour;\n";
const char kWrapper[] = "void main(void) {\n    mainImage(gl_FragColor, gl_FragCoord.xy);\n}\n";

TEST_F(PreparationTest, SourcesAreCompletedByTheirMarkers) {
  // Pins the three lengths, so an edit to any of the fixed texts fails here with a plain message
  // before the longer comparisons run.
  static_assert(
      sizeof(kHeader) - 1 == 277 && sizeof(kDeclaration) - 1 == 26 && sizeof(kWrapper) - 1 == 66,
      "fixed text sizes");
  // header means kHeader plus kDeclaration go before the source; wrapper means kWrapper, a main
  // calling mainImage, goes after it.
  struct Case {
    const char* what;
    std::string source;
    bool header;
    bool wrapper;
  };
  const std::string image = "void mainImage(out vec4 c, in vec2 p) { c = vec4(p, 0.0, 1.0); }";
  const std::string plain = "void main() { gl_FragColor = vec4(1.0); }";
  // Only the exact "uniform float time;" suppresses both additions, even when mainImage is
  // present. The marker is not recognised with a blank before the semicolon or with a capital T.
  // Without the marker, the header is always added and the wrapper only when mainImage appears,
  // even after a comment line.
  const Case kCases[] = {
      {"mainImage only", image, true, true},
      {"neither marker", plain, true, false},
      {"both markers", "uniform float time; " + image, false, false},
      {"time marker only", "uniform float time; " + plain, false, false},
      {"blank before the semicolon", "uniform float time ; " + image, true, true},
      {"capital T", "uniform float Time; " + plain, true, false},
      {"mainImage marker mid-text", "// x\n" + image, true, true},
  };
  // One StartGL, then many SwapProgram calls. Each case clears the calls so that SourcesSent sees
  // only that swap's two texts.
  ASSERT_EQ(Start(), 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    gl.ClearCalls();
    plugin.SwapProgram(c.source);
    const std::vector<std::string> sent = SourcesSent();
    ASSERT_EQ(sent.size(), 2u) << gl.Transcript();
    // For "mainImage only" this gives 277 + 26 characters, then the source, then 66 characters.
    // The size compare first makes a length mismatch readable before the full text compare.
    std::string expected = c.header ? std::string(kHeader) + kDeclaration + c.source : c.source;
    if (c.wrapper) expected += kWrapper;
    EXPECT_EQ(sent[0].size(), expected.size());
    EXPECT_EQ(sent[0], expected);
    // The vertex text goes out unchanged whatever fragment source was swapped in.
    EXPECT_EQ(sent[1], patternVertexSource);
  }
}

// Each slot takes the location of the first of its candidate names that the program answers. Names
// tried later for a slot that is already filled are never used.
TEST_F(PreparationTest, FirstNameAProgramHasWinsItsSlot) {
  struct Case {
    const char* what;
    std::map<std::string, GLint> uniforms;
    // A pointer to member, so one loop can check any UniformSlots field.
    int32_t UniformSlots::*slot;
    int32_t location;
  };
  // Location 0 counts as found, so backbuffer at 4 does not replace tex0 at 0; only -1 means
  // absent. Lookup order decides, not map order: tex1 at 9 beats iChannel1 at 2. The array is
  // asked whole, then element 0 to 3, so iChannelTime[2] at 4 wins over [3] at 6.
  const Case kCases[] = {
      {"texture before iChannel0", {{"texture", 3}, {"iChannel0", 7}}, &UniformSlots::channel0, 3},
      {"bbuff alone", {{"bbuff", 5}}, &UniformSlots::channel0, 5},
      {"tex0 at location 0 before backbuffer",
       {{"tex0", 0}, {"backbuffer", 4}},
       &UniformSlots::channel0,
       0},
      {"tex1 before iChannel1", {{"iChannel1", 2}, {"tex1", 9}}, &UniformSlots::channel1, 9},
      {"time before iGlobalTime", {{"time", 2}, {"iGlobalTime", 9}}, &UniformSlots::time, 2},
      {"iGlobalTime alone", {{"iGlobalTime", 9}}, &UniformSlots::time, 9},
      {"whole array before elements",
       {{"iChannelTime[4]", 1}, {"iChannelTime[0]", 8}},
       &UniformSlots::channelTime,
       1},
      {"first element found",
       {{"iChannelTime[3]", 6}, {"iChannelTime[2]", 4}},
       &UniformSlots::channelTime,
       4},
      {"resolution element", {{"iChannelResolution[1]", 11}}, &UniformSlots::channelResolution, 11},
      {"iChannel3", {{"iChannel3", 13}}, &UniformSlots::channel3, 13},
      {"absent", {}, &UniformSlots::channel2, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Reset per case, so locations from one case are not answered in the next.
    gl.Reset();
    GiveUniforms(c.uniforms);
    // A fresh instance per case, so each start fills an unused instance; its objects are released
    // by StopGL before the next Reset.
    Vantorel fresh;
    const ViewportRecord viewport{0, 0, 8, 8};
    ASSERT_EQ(fresh.StartGL(&viewport), 0);
    ASSERT_TRUE(fresh.Inspect().shaderReady);
    EXPECT_EQ(fresh.Inspect().uniforms.*c.slot, c.location);
    fresh.StopGL();
  }
}

// Lookups follow one fixed list, and a slot's later names are skipped once an earlier name has
// answered. Candidates for one slot are interleaved with other slots' names: tex1 sits between
// tex0 and backbuffer.
TEST_F(PreparationTest, PatternProgramAsksEachNameUntilItsSlotIsFound) {
  GiveUniforms(kPatternUniforms);
  ASSERT_EQ(Start(), 0);
  std::vector<std::string> asked;
  for (const GLCall& call : gl.CallsNamed("glGetUniformLocationARB")) {
    // args[1] of each glGetUniformLocationARB call is the name that was asked.
    asked.push_back(call.args[1].text);
  }
  // "iGlobalTime" is not asked: "time" already filled its slot.
  const std::vector<std::string> expected = {"texture",
                                             "tex0",
                                             "tex1",
                                             "backbuffer",
                                             "bbuff",
                                             "time",
                                             "time2",
                                             "mouse",
                                             "resolution",
                                             "surfaceSize",
                                             "but1",
                                             "alphaMode",
                                             "iChannel0",
                                             "iChannel1",
                                             "iChannel2",
                                             "iChannel3",
                                             "iResolution",
                                             "iMouse",
                                             "iDate",
                                             "iChannelTime[4]",
                                             "iChannelTime[0]",
                                             "iChannelTime[1]",
                                             "iChannelTime[2]",
                                             "iChannelTime[3]",
                                             "iChannelResolution[4]",
                                             "iChannelResolution[0]",
                                             "iChannelResolution[1]",
                                             "iChannelResolution[2]",
                                             "iChannelResolution[3]",
                                             "inputColour"};
  EXPECT_EQ(asked, expected);
  // Only the seven names in kPatternUniforms got locations; every other slot must read -1.
  const UniformSlots u = plugin.Inspect().uniforms;
  EXPECT_EQ(u.time, 0);
  EXPECT_EQ(u.time2, 1);
  EXPECT_EQ(u.but1, 2);
  EXPECT_EQ(u.alphaMode, 3);
  EXPECT_EQ(u.mouse, 4);
  EXPECT_EQ(u.resolution, 5);
  EXPECT_EQ(u.inputColour, 6);
  for (int32_t slot : {u.channel0, u.channel1, u.channel2, u.channel3, u.date, u.channelTime,
                       u.channelResolution, u.iResolution, u.iMouse, u.surfaceSize}) {
    EXPECT_EQ(slot, -1);
  }
  // The lookups ran with the program bound and it was unbound after.
  const std::vector<GLCall> uses = gl.CallsNamed("glUseProgramObjectARB");
  // Exactly two binds: the first with a nonzero program for the lookups, the second with 0.
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_NE(uses[0].args[0], GLArg(0.0));
  EXPECT_EQ(uses[1].args[0], GLArg(0.0));
}

TEST_F(PreparationTest, StartRecordsTheViewportAndStartsTheClock) {
  const int startsBefore = time_.Starts();
  // 0x80000000 is 2^31. Read as unsigned, it converts to +2147483648.0f; a signed reading would
  // give a negative width.
  ASSERT_EQ(Start(0x80000000u, 720), 0);
  EXPECT_EQ(plugin.Inspect().viewportWidth, 2147483648.0f) << "top bit set must stay positive";
  EXPECT_EQ(plugin.Inspect().viewportHeight, 720.0f);
  EXPECT_GT(time_.Starts(), startsBefore) << "clock not started";
}

TEST_F(PreparationTest, MissingRequiredGroupFailsBeforeAnythingElse) {
  struct Case {
    const char* missing;
    int32_t result;
  };
  // A missing entry among the first four makes StartGL return -1. A missing glGenFramebuffersEXT
  // or wglSwapIntervalEXT still lets it return 0 with the shader ready.
  const Case kCases[] = {
      {"glActiveTexture", -1},          {"glMultiTexCoord4sv", -1},  {"glGetShaderSourceARB", -1},
      {"glCreateProgramObjectARB", -1}, {"glGenFramebuffersEXT", 0}, {"wglSwapIntervalEXT", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.missing);
    gl.Reset();
    gl.MakeMissing(c.missing);
    Vantorel fresh;
    FakeTime freshTime;
    // A separate FakeTime per case, so the Starts count belongs to this instance alone.
    fresh.UseTimeSource(freshTime);
    const int startsBefore = freshTime.Starts();
    const ViewportRecord viewport{0, 0, 640, 480};
    EXPECT_EQ(fresh.StartGL(&viewport), c.result);
    if (c.result != 0) {
      // A failed start makes no GL call at all, records no viewport and starts no clock.
      EXPECT_TRUE(gl.Calls().empty()) << gl.Transcript();
      EXPECT_EQ(fresh.Inspect().viewportWidth, 0.0f) << "viewport recorded";
      EXPECT_EQ(freshTime.Starts(), startsBefore) << "clock started";
      EXPECT_FALSE(fresh.Inspect().shaderReady);
      EXPECT_EQ(fresh.StopGL(), 0);
      // StopGL after a failed start still returns 0 and issues no call.
      EXPECT_TRUE(gl.Calls().empty()) << "StopGL after a failed start called " << gl.Transcript();
    } else {
      EXPECT_TRUE(fresh.Inspect().shaderReady);
      fresh.StopGL();
    }
  }
}

TEST_F(PreparationTest, FailedPreparationLeavesTheInstanceUnpreparedAndUntouched) {
  struct Case {
    const char* what;
    GLint fragmentCompiles;
    GLint vertexCompiles;
    GLint links;
    bool vertexObjectFails;
  };
  // "nothing compiles" keeps the link status at 1, to show that a compile failure alone leaves the
  // program unprepared.
  const Case kCases[] = {
      {"nothing compiles", 0, 0, 1, false},
      {"link fails", 1, 1, 0, false},
      {"program not ready: no vertex object", 1, 1, 1, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    gl.Reset();
    gl.SetCompileStatus(GL_FRAGMENT_SHADER_ARB, c.fragmentCompiles);
    gl.SetCompileStatus(GL_VERTEX_SHADER_ARB, c.vertexCompiles);
    gl.SetLinkStatus(c.links);
    // Program, then the vertex object, then the fragment object share one name space.
    if (c.vertexObjectFails) gl.QueueObjectNames(GLObjectKind::Shader, {0});
    Vantorel fresh;
    const ViewportRecord viewport{0, 0, 64, 48};
    // A failed program does not fail StartGL: it returns 0 but leaves the instance unprepared,
    // with no bind, no lookup and time at -1.
    EXPECT_EQ(fresh.StartGL(&viewport), 0) << "a failed program still starts";
    EXPECT_FALSE(fresh.Inspect().shaderReady);
    EXPECT_TRUE(gl.CallsNamed("glUseProgramObjectARB").empty()) << gl.Transcript();
    EXPECT_TRUE(gl.CallsNamed("glGetUniformLocationARB").empty());
    EXPECT_EQ(fresh.Inspect().uniforms.time, -1);

    gl.ClearCalls();
    const ProcessFrameRecord frame{0, nullptr, 0};
    // Frames on an unprepared instance still return 0 but make no GL call.
    EXPECT_EQ(fresh.DrawFrame(&frame), 0);
    EXPECT_TRUE(gl.Calls().empty()) << "an unprepared frame called " << gl.Transcript();
    // clockNow stays 0.0, so the unprepared frame did not read the clock.
    EXPECT_EQ(fresh.Inspect().clockNow, 0.0);
    fresh.StopGL();
  }
}

TEST_F(PreparationTest, FailedSwapKeepsTheCopiesOfTheProgramBefore) {
  struct Case {
    const char* what;
    GLint fragmentCompiles;
    GLint vertexCompiles;
    GLint links;
  };
  const Case kCases[] = {
      {"nothing compiles", 0, 0, 1},
      {"link fails", 1, 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    gl.Reset();
    // tex0 answers at 1, so the program prepared at start samples input 0 and DrawWithInputs makes
    // a copy of it.
    GiveUniforms({{"tex0", 1}});
    Vantorel fresh;
    const ViewportRecord viewport{0, 0, 64, 48};
    ASSERT_EQ(fresh.StartGL(&viewport), 0);
    ASSERT_EQ(DrawWithInputs(fresh), 0);
    const GLuint copy = fresh.Inspect().copyTextures[0];
    ASSERT_NE(copy, 0u) << "no copy made: " << gl.Transcript();

    // The failure settings come after the successful start and draw, so only the swap below fails.
    gl.SetCompileStatus(GL_FRAGMENT_SHADER_ARB, c.fragmentCompiles);
    gl.SetCompileStatus(GL_VERTEX_SHADER_ARB, c.vertexCompiles);
    gl.SetLinkStatus(c.links);
    gl.ClearCalls();
    // A failed swap returns false and unprepares the instance. It still deletes no copy, binds
    // nothing and asks for no uniform.
    EXPECT_FALSE(fresh.SwapProgram(kSamplingSource));
    EXPECT_FALSE(fresh.Inspect().shaderReady);
    EXPECT_EQ(fresh.Inspect().copyTextures[0], copy) << "copy deleted by a failed preparation";
    EXPECT_TRUE(gl.CallsNamed("glDeleteTextures").empty()) << gl.Transcript();
    EXPECT_TRUE(gl.CallsNamed("glUseProgramObjectARB").empty()) << gl.Transcript();
    EXPECT_TRUE(gl.CallsNamed("glGetUniformLocationARB").empty());

    gl.ClearCalls();
    EXPECT_EQ(DrawWithInputs(fresh), 0);
    EXPECT_TRUE(gl.Calls().empty()) << "an unprepared frame called " << gl.Transcript();
    fresh.StopGL();
    // The copy kept through the failed swap is still released by StopGL.
    EXPECT_EQ(gl.Live(GLObjectKind::Texture), 0u) << "StopGL left the copy";
  }
}

// A successful swap deletes each copy texture with its own call, count 1, in index order, and
// zeroes their names. It keeps the copy framebuffer and restarts the clock.
TEST_F(PreparationTest, SuccessfulPreparationDropsCopiesButKeepsTheFramebuffer) {
  GiveUniforms({{"tex0", 1}, {"tex1", 2}});
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(DrawWithInputs(plugin), 0);
  const EffectInspection before = plugin.Inspect();
  const int startsBefore = time_.Starts();
  ASSERT_NE(before.copyTextures[0], 0u) << gl.Transcript();
  ASSERT_NE(before.copyTextures[1], 0u);
  ASSERT_NE(before.copyFramebuffer, 0u);
  gl.ClearCalls();
  ASSERT_TRUE(plugin.SwapProgram(patternFragmentSource));
  const std::vector<GLCall> deletes = gl.CallsNamed("glDeleteTextures");
  ASSERT_EQ(deletes.size(), 2u) << gl.Transcript();
  EXPECT_EQ(deletes[0],
            (GLCall{"glDeleteTextures", {1, static_cast<double>(before.copyTextures[0])}}));
  EXPECT_EQ(deletes[1],
            (GLCall{"glDeleteTextures", {1, static_cast<double>(before.copyTextures[1])}}));
  const EffectInspection after = plugin.Inspect();
  for (GLuint name : after.copyTextures) EXPECT_EQ(name, 0u);
  EXPECT_EQ(after.copyFramebuffer, before.copyFramebuffer);
  EXPECT_TRUE(gl.CallsNamed("glDeleteFramebuffersEXT").empty());
  EXPECT_GT(time_.Starts(), startsBefore) << "the swap did not restart the clock";
}

TEST_F(PreparationTest, StopReleasesEverythingInOrderOnceOnly) {
  GiveUniforms(kPatternUniforms);
  // Adds tex0 and tex1 to the pattern locations, so both inputs get copies and StopGL has textures
  // and a framebuffer to release.
  GiveUniforms({{"tex0", 7}, {"tex1", 8}});
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(DrawWithInputs(plugin), 0);
  const EffectInspection made = plugin.Inspect();
  ASSERT_NE(made.copyTextures[0], 0u) << gl.Transcript();
  ASSERT_NE(made.copyTextures[1], 0u);
  ASSERT_NE(made.copyFramebuffer, 0u);
  gl.ClearCalls();
  EXPECT_EQ(plugin.StopGL(), 0);
  // The release order: unbind the program, delete the fragment, vertex and program objects, then
  // the framebuffer, then each copy texture.
  const std::vector<GLCall> expected = {
      {"glUseProgramObjectARB", {0.0}},
      {"glDeleteObjectARB", {static_cast<double>(made.fragmentObject)}},
      {"glDeleteObjectARB", {static_cast<double>(made.vertexObject)}},
      {"glDeleteObjectARB", {static_cast<double>(made.program)}},
      {"glDeleteFramebuffersEXT", {1, static_cast<double>(made.copyFramebuffer)}},
      {"glDeleteTextures", {1, static_cast<double>(made.copyTextures[0])}},
      {"glDeleteTextures", {1, static_cast<double>(made.copyTextures[1])}},
  };
  EXPECT_EQ(gl.Calls(), expected) << gl.Transcript();
  const EffectInspection after = plugin.Inspect();
  EXPECT_FALSE(after.shaderReady);
  EXPECT_EQ(after.copyFramebuffer, 0u);
  EXPECT_EQ(after.copyTextures[0], 0u);
  EXPECT_EQ(after.copyTextures[1], 0u);
  // Nothing created during the test is left live on the recorder.
  EXPECT_EQ(gl.Live(GLObjectKind::Program) + gl.Live(GLObjectKind::Shader), 0u);
  EXPECT_EQ(gl.Live(GLObjectKind::Texture) + gl.Live(GLObjectKind::Framebuffer), 0u);

  gl.ClearCalls();
  // A second StopGL returns 0 and issues no call, since everything is already released.
  EXPECT_EQ(plugin.StopGL(), 0);
  EXPECT_TRUE(gl.Calls().empty()) << "second StopGL called " << gl.Transcript();
}

}  // namespace

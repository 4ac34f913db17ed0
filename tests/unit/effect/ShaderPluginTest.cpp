// A kit plugin on the recording stand-in: its parameters, the uniforms it names and the time it
// feeds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "FakeTime.h"
#include "RecordingGL.h"
#include "faces/freeframe/FreeFrameEffect.h"
#include "kit/ShaderPlugin.h"
#include "vantorel/host/EntryPoint.h"

namespace {

// The shader reads only the level uniform. The other declared names exist so their lookups and
// uploads can be observed.
const char kSource[] = "void mainImage(out vec4 c, in vec2 p) { c = vec4(level); }";

// The true flag goes with "bright", whose parameter is declared Boolean and whose value is sent
// through glUniform1iARB.
const NamedUniform kUniforms[] = {{"level", false}, {"bright", true}, {"scale", false}};
// The last two numbers are the range a host value of 0 to 1 maps onto. For Scale, a value v is
// sent as -4 + 16v, so 0.25 sends 0.
const ShaderParameter kParameters[] = {
    {"Level", 0.25f, 0.0f, 1.0f}, {"Bright", 1.0f, 0.0f, 1.0f}, {"Scale", 0.5f, -4.0f, 12.0f}};
// kDeclaration adds a "Speed" parameter defaulting to 0.5 after the three declared parameters. Its
// trailing 1 and 2 match the minimum and maximum input counts read at 533. kNoSpeed has a null
// label and so adds no speed parameter.
const ShaderPluginDeclaration kDeclaration{kSource, kUniforms, kParameters, 3, "Speed", 0.5f, 1, 2};
const ShaderPluginDeclaration kNoSpeed{kSource, kUniforms, kParameters, 3, nullptr, 0.0f, 0, 0};

// Keeps the declaration alive for the face built on it: constructed before it.
struct DeclarationHolder {
  // Base classes are constructed in the order listed, so effect exists before FreeFrameEffect is
  // handed a reference to it. It is also destroyed after FreeFrameEffect.
  explicit DeclarationHolder(const ShaderPluginDeclaration& declared) : effect(declared) {}
  ShaderEffect effect;
};

// A kit plugin as the FreeFrame face hosts it.
class ShaderPlugin : private DeclarationHolder, public FreeFrameEffect {
 public:
  // NewState is called on the already-built effect, and its result is passed to the face.
  explicit ShaderPlugin(const ShaderPluginDeclaration& declared)
      : DeclarationHolder(declared), FreeFrameEffect(effect, effect.NewState()) {}
};

class ShaderPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.Reset();
    // This 64x32 viewport is what appears in the iResolution upload as 64, 32, 1.
    gl.SetViewport(0, 0, 64, 32);
  }

  // Prepares the plugin with the stand-in answering these uniform locations.
  void Prepare(ShaderPlugin& plugin, const std::map<std::string, GLint>& uniforms) {
    // Uniform locations are registered before StartGL, because StartGL asks for them. Names that
    // are not registered answer -1.
    for (const auto& [name, location] : uniforms) gl.SetUniformLocation(name, location);
    // The time source is attached before starting, so the first frame already reads its clock.
    plugin.UseTimeSource(time_);
    const ViewportRecord viewport{0, 0, 64, 32};
    ASSERT_EQ(plugin.StartGL(&viewport), 0);
    ASSERT_TRUE(plugin.Inspect().shaderReady) << gl.Transcript();
  }

  // The uniform calls of one frame drawn after the given seconds.
  std::vector<GLCall> FrameUploads(ShaderPlugin& plugin, double seconds = 0.0) {
    // Each frame clears the calls, advances the clock, draws with no inputs and keeps only the
    // glUniform calls, in the order they were made.
    gl.ClearCalls();
    time_.AdvanceSeconds(seconds);
    const ProcessFrameRecord frame{0, nullptr, 0};
    EXPECT_EQ(plugin.DrawFrame(&frame), 0);
    std::vector<GLCall> uploads;
    for (const GLCall& call : gl.Calls()) {
      // Only the first nine characters are compared, so every glUniform variant passes the filter.
      if (call.name.compare(0, 9, "glUniform") == 0) uploads.push_back(call);
    }
    return uploads;
  }

  RecordingGL& gl = RecordingGL::Instance();
  FakeTime time_;
};

// Declared parameters keep their order, and the speed parameter is added as index 3, a Standard
// parameter at 0.5. Every parameter starts at its default. Index 4 is refused, and so is index 3
// when the declaration has no speed label.
TEST_F(ShaderPluginTest, DeclaresItsParametersThenTheSpeed) {
  ShaderPlugin plugin(kDeclaration);
  struct Case {
    uint32_t index;
    const char* name;
    uint32_t type;
    float defaultValue;
  };
  const Case kCases[] = {{0, "Level", Standard, 0.25f},
                         {1, "Bright", Boolean, 1.0f},
                         {2, "Scale", Standard, 0.5f},
                         {3, "Speed", Standard, 0.5f}};
  ASSERT_EQ(plugin.GetParameterCount(), 4u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vantorel::host::FixedField(plugin.GetParameterName(c.index), 16), c.name);
    EXPECT_EQ(plugin.GetParameterType(c.index), c.type);
    // Low32 keeps the low 32 bits of the default result, and FloatOf reads them as float bits.
    EXPECT_EQ(vantorel::host::FloatOf(vantorel::host::Low32(plugin.GetParameterDefault(c.index))),
              c.defaultValue);
    EXPECT_EQ(plugin.GetParameterFloat(c.index), c.defaultValue) << "not started at its default";
  }
  EXPECT_EQ(plugin.GetMinimumInputs(), 1);
  EXPECT_EQ(plugin.GetMaximumInputs(), 2);
  EXPECT_EQ(plugin.SetParameterFloat(4, 0.5f), -1);
  EXPECT_EQ(plugin.GetParameterFloat(4), -1.0f);

  ShaderPlugin still(kNoSpeed);
  EXPECT_EQ(still.GetParameterCount(), 3u) << "a speed parameter without TIME_SPEED";
  EXPECT_EQ(still.SetParameterFloat(3, 0.5f), -1);
}

TEST_F(ShaderPluginTest, NamedUniformsAreAskedAfterTheConventionsAndFedAfterThem) {
  ShaderPlugin plugin(kDeclaration);
  // All 31 convention names are asked for first, ending with "inputColour", and then the declared
  // names in declaration order. The missing "bright" is kept as location -1.
  Prepare(plugin, {{"iResolution", 1}, {"iGlobalTime", 2}, {"level", 5}, {"scale", 7}});
  std::vector<std::string> asked;
  for (const GLCall& call : gl.CallsNamed("glGetUniformLocationARB")) {
    asked.push_back(call.args[1].text);
  }
  ASSERT_EQ(asked.size(), 31u + 3u) << "no slot is filled before its last name: 31 rows asked";
  EXPECT_EQ(asked[30], "inputColour");
  EXPECT_EQ(std::vector<std::string>(asked.end() - 3, asked.end()),
            (std::vector<std::string>{"level", "bright", "scale"}));
  EXPECT_EQ(plugin.Inspect().namedLocations, (std::vector<int32_t>{5, -1, 7}));

  // "bright" is missing: nothing is sent for it.
  plugin.SetParameterFloat(0, 0.75f);
  plugin.SetParameterFloat(2, 0.25f);
  // iGlobalTime is 0 at zero seconds, and iResolution is 64, 32, 1. Level is sent as set, at 0.75.
  // Scale's 0.25 maps to -4 + 0.25 × 16 = 0.
  const std::vector<GLCall> expected = {{"glUniform1fARB", {2, 0.0f}},
                                        {"glUniform3fARB", {1, 64.0f, 32.0f, 1.0f}},
                                        {"glUniform1fARB", {5, 0.75f}},
                                        {"glUniform1fARB", {7, 0.0f}}};
  EXPECT_EQ(FrameUploads(plugin), expected);
  plugin.StopGL();
}

// Each case starts from a reset recorder and a new plugin. Range values map linearly with no
// clamping, so 1.5 sends 1.5 × 16 - 4 = 20. A switch reads back truncated, with 2.5 becoming 2.0,
// but any nonzero value is sent as 1.
TEST_F(ShaderPluginTest, ParametersMapOntoTheirUniforms) {
  struct Case {
    const char* what;
    uint32_t index;
    float hostValue;
    GLCall sent;
    float readBack;
  };
  const Case kCases[] = {
      {"range low end", 2, 0.0f, {"glUniform1fARB", {7, -4.0f}}, 0.0f},
      {"range high end", 2, 1.0f, {"glUniform1fARB", {7, 12.0f}}, 1.0f},
      {"range middle", 2, 0.25f, {"glUniform1fARB", {7, 0.0f}}, 0.25f},
      {"beyond the range, as sent", 2, 1.5f, {"glUniform1fARB", {7, 20.0f}}, 1.5f},
      {"plain value as sent", 0, 0.375f, {"glUniform1fARB", {5, 0.375f}}, 0.375f},
      {"switch on", 1, 1.0f, {"glUniform1iARB", {6, 1}}, 1.0f},
      {"switch truncated off", 1, 0.99f, {"glUniform1iARB", {6, 0}}, 0.0f},
      {"switch other value counts as on", 1, 2.5f, {"glUniform1iARB", {6, 1}}, 2.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    gl.Reset();
    ShaderPlugin plugin(kNoSpeed);
    Prepare(plugin, {{"level", 5}, {"bright", 6}, {"scale", 7}});
    EXPECT_EQ(plugin.SetParameterFloat(c.index, c.hostValue), 0);
    EXPECT_EQ(plugin.GetParameterFloat(c.index), c.readBack);
    bool found = false;
    for (const GLCall& call : FrameUploads(plugin)) found = found || call == c.sent;
    EXPECT_TRUE(found) << "no " << c.sent << " in\n" << gl.Transcript();
    plugin.StopGL();
  }
}

// Time advances by seconds × 2 × speed, and time and time2 get the same value. For example, 2
// seconds at speed 0.25 gives 1.0. With no speed parameter, time runs as if speed were 0.5, so 2
// seconds gives 2.0.
TEST_F(ShaderPluginTest, TimeRunsAtTwiceTheSpeedValue) {
  struct Case {
    const ShaderPluginDeclaration* declaration;
    float speed;   // set when the declaration has the parameter
    float wanted;  // time after two seconds
  };
  const Case kCases[] = {
      {&kNoSpeed, 0.0f, 2.0f},     {&kDeclaration, 0.5f, 2.0f},  {&kDeclaration, 1.0f, 4.0f},
      {&kDeclaration, 0.0f, 0.0f}, {&kDeclaration, 0.25f, 1.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    gl.Reset();
    ShaderPlugin plugin(*c.declaration);
    // Index 3 is the speed only when the declaration has a label, and it is set before starting.
    if (c.declaration->timeSpeedLabel != nullptr) plugin.SetParameterFloat(3, c.speed);
    Prepare(plugin, {{"time", 3}, {"time2", 4}});
    const std::vector<GLCall> expected = {{"glUniform1fARB", {3, c.wanted}},
                                          {"glUniform1fARB", {4, c.wanted}}};
    EXPECT_EQ(FrameUploads(plugin, 2.0), expected);
    plugin.StopGL();
  }
}

// With no mouse input, the mouse, but1 and iMouse uploads are all zero, alphaMode is 0 and
// inputColour is all ones. They are sent in this order, and only for locations that were answered.
TEST_F(ShaderPluginTest, ConventionValuesWithoutAMouse) {
  ShaderPlugin plugin(kNoSpeed);
  Prepare(plugin, {{"mouse", 1}, {"iMouse", 2}, {"but1", 3}, {"alphaMode", 4}, {"inputColour", 5}});
  const std::vector<GLCall> expected = {{"glUniform2fARB", {1, 0.0f, 0.0f}},
                                        {"glUniform1iARB", {3, 0}},
                                        {"glUniform1fARB", {4, 0.0f}},
                                        {"glUniform4fARB", {2, 0.0f, 0.0f, 0.0f, 0.0f}},
                                        {"glUniform4fARB", {5, 1.0f, 1.0f, 1.0f, 1.0f}}};
  EXPECT_EQ(FrameUploads(plugin), expected);
  plugin.StopGL();
}

}  // namespace

// ISF headers read, refused and turned into host parameters, and ISF programs written out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/IsfEffect.h"
#include "kit/IsfFile.h"

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
// returning void; a parse failure is recorded and the partly filled file is still returned.
IsfFile Parsed(const std::string& text) {
  IsfFile file;
  std::string error;
  EXPECT_TRUE(ParseIsf(text, &file, &error)) << error;
  return file;
}

TEST(IsfFileTest, MalformedHeadersNameTheirLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* said;
  };
  const Case kCases[] = {
      {"no header", "void main() {}", "line 1: no JSON header"},
      {"unclosed comment", "\n/*{ \"INPUTS\": [] }", "line 2: the header comment never ends"},
      {"a missing comma on line 4",
       "/*{\n  \"INPUTS\": [\n    {\"NAME\": \"a\", \"TYPE\": \"float\"}\n    {\"NAME\": \"b\"}\n  "
       "]\n}*/",
       "line 4: the header is not JSON"},
      {"no TYPE", "/*{\"INPUTS\": [{\"NAME\": \"a\"}]}*/", "input \"a\" has no TYPE"},
      {"unknown TYPE", "/*{\"INPUTS\": [{\"NAME\": \"a\", \"TYPE\": \"text\"}]}*/",
       "unknown TYPE \"text\""},
      {"not an object", "/*[1, 2]*/", "not a JSON object"},
      {"an input's fault at its own line",
       "/*{\n  \"INPUTS\": [\n    {\"NAME\": \"a\", \"TYPE\": \"float\"},\n"
       "    {\"NAME\": \"b\", \"TYPE\": \"colour\"}\n  ]\n}*/",
       "line 4: input \"b\" has the unknown TYPE \"colour\""},
  };
  for (const Case& c : kCases) {
    IsfFile file;
    std::string error;
    EXPECT_FALSE(ParseIsf(c.text, &file, &error)) << c.what;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.what << " said: " << error;
  }
}

TEST(IsfFileTest, RefusesWhatAPluginCannotBe) {
  struct Case {
    const char* what;
    const char* header;
    const char* said;  // "" when the file is taken
  };
  // A refusal is a non-empty message. Audio and FFT inputs and any image past the second are
  // refused. Size expressions may use $WIDTH, $HEIGHT and the file's own input names, and passes
  // are numbered from 1 in messages.
  const Case kCases[] = {
      {"audio", R"({"INPUTS": [{"NAME": "sound", "TYPE": "audio"}]})",
       "input \"sound\" is of type audio"},
      {"FFT", R"({"INPUTS": [{"NAME": "bands", "TYPE": "audioFFT"}]})", "of type audioFFT"},
      {"three images",
       R"({"INPUTS": [{"NAME": "a", "TYPE": "image"}, {"NAME": "b", "TYPE": "image"},
                       {"NAME": "c", "TYPE": "image"}]})",
       "input \"c\" is a third image"},
      {"unknown name in a size",
       R"({"PASSES": [{"TARGET": "t", "WIDTH": "$WIDTH * $radius"}, {}]})",
       "pass 1 WIDTH: unknown name $radius"},
      {"an input in a size",
       R"({"INPUTS": [{"NAME": "scale", "TYPE": "float"}],
           "PASSES": [{"TARGET": "t", "HEIGHT": "$HEIGHT * $scale"}, {}]})",
       ""},
      {"two images",
       R"({"INPUTS": [{"NAME": "a", "TYPE": "image"}, {"NAME": "b", "TYPE": "image"}]})", ""},
  };
  for (const Case& c : kCases) {
    // Each header is wrapped in a comment and given a trivial body, so only the header decides.
    const std::string refusal =
        IsfRefusal(Parsed(std::string("/*") + c.header + "*/ void main(){}"));
    // An empty expected message means the file must be taken, checked by exact equality.
    if (c.said[0] == '\0') {
      EXPECT_EQ(refusal, "") << c.what;
    } else {
      EXPECT_NE(refusal.find(c.said), std::string::npos) << c.what << " said: " << refusal;
    }
  }
}

TEST(IsfFileTest, VersionOneBuffersArePersistentPasses) {
  // The PERSISTENT_BUFFERS form: the buffer named there becomes a persistent pass, FLOAT sets
  // floating, WIDTH is kept as unevaluated text, and the header reads as version 1.
  const IsfFile file = Parsed(R"(/*{
    "PERSISTENT_BUFFERS": {"trail": {"WIDTH": "$WIDTH/2", "FLOAT": true}},
    "PASSES": [{"TARGET": "trail"}, {}]
  }*/ void main() {})");
  EXPECT_EQ(file.version, 1);
  ASSERT_EQ(file.passes.size(), 2u);
  EXPECT_EQ(file.passes[0].target, "trail");
  EXPECT_TRUE(file.passes[0].persistent);
  EXPECT_TRUE(file.passes[0].floating);
  EXPECT_EQ(file.passes[0].width, "$WIDTH/2");
  // A pass without TARGET draws the output and has an empty target.
  EXPECT_EQ(file.passes[1].target, "");
  EXPECT_EQ(file.bodyLine, 4);
}

TEST(IsfFileTest, ImageFunctionsBecomeTextureReads) {
  struct Case {
    const char* body;
    const char* wanted;
  };
  // IMG_NORM_PIXEL keeps its coordinate, IMG_PIXEL divides it by the size uniform
  // _isf_size_<name>, and both THIS forms read at isf_FragNormCoord. IMG_SIZE nested in an
  // argument is rewritten too, a comma inside f(a, b) does not split the arguments, and
  // identifiers that merely contain IMG_SIZE are left alone.
  const Case kCases[] = {
      {"IMG_NORM_PIXEL(inputImage, uv)", "texture2D(inputImage,  uv)"},
      {"IMG_PIXEL(inputImage, gl_FragCoord.xy)",
       "texture2D(inputImage, ( gl_FragCoord.xy) / _isf_size_inputImage)"},
      {"IMG_THIS_PIXEL(inputImage)", "texture2D(inputImage, isf_FragNormCoord)"},
      {"IMG_THIS_NORM_PIXEL( inputImage )", "texture2D(inputImage, isf_FragNormCoord)"},
      {"IMG_SIZE(inputImage).x", "_isf_size_inputImage.x"},
      {"IMG_NORM_PIXEL(inputImage, IMG_SIZE(inputImage) * f(a, b))",
       "texture2D(inputImage,  _isf_size_inputImage * f(a, b))"},
      {"MY_IMG_SIZE(x) + IMG_SIZEX", "MY_IMG_SIZE(x) + IMG_SIZEX"},
  };
  for (const Case& c : kCases) {
    const IsfFile file = Parsed(
        std::string(R"(/*{"INPUTS": [{"NAME": "inputImage", "TYPE": "image"}]}*/)") + c.body);
    const std::string program = IsfFragmentProgram(file);
    EXPECT_NE(program.find(c.wanted), std::string::npos) << c.body << " became:\n" << program;
    // The image input is declared as a sampler uniform whatever the body does with it.
    EXPECT_NE(program.find("uniform sampler2D inputImage;"), std::string::npos);
  }
  // A #version line goes first, the declarations after it.
  const IsfFile versioned = Parsed("/*{}*/\n#version 120\nvoid main() {}");
  // rfind with start 0 can only match at position 0, so this checks that the program begins with
  // the #version line, followed at once by the first declaration.
  EXPECT_EQ(IsfFragmentProgram(versioned).rfind("#version 120\nuniform int PASSINDEX;", 0), 0u)
      << IsfFragmentProgram(versioned);
}

// One input of each type. The image gives no parameter but makes the plugin an effect with one
// input.
const char kEveryInput[] = R"(/*{
  "INPUTS": [
    {"NAME": "level", "TYPE": "float", "MIN": -1.0, "MAX": 3.0, "DEFAULT": 1.0, "LABEL": "Level"},
    {"NAME": "tint", "TYPE": "color", "LABEL": "A very long tint name", "DEFAULT": [1.0, 0.5, 0.25, 0.75]},
    {"NAME": "on", "TYPE": "bool", "DEFAULT": true},
    {"NAME": "shape", "TYPE": "long", "VALUES": [2, 4, 8], "LABELS": ["two", "four", "eight"], "DEFAULT": 8},
    {"NAME": "where", "TYPE": "point2D", "DEFAULT": [300, -0.5]},
    {"NAME": "fire", "TYPE": "event"},
    {"NAME": "inputImage", "TYPE": "image"}
  ]
}*/ void main() {})";

TEST(IsfEffectTest, InputsBecomeHostParameters) {
  const IsfEffect effect({"ABCD", "Every", "every", 1, 0}, kEveryInput, "");
  ASSERT_EQ(effect.Error(), "");
  EXPECT_EQ(effect.kind, EffectKind::Effect);
  EXPECT_EQ(effect.maximumInputs, 1);
  struct Case {
    const char* name;
    ParameterKind kind;
    float defaultValue;
    ParameterGroup group;
  };
  // Parameters follow input order, and defaults become slider positions. Level's 1 on -1..3 is 2 /
  // 4 = 0.5. The colour splits into four parameters, its label cut so that 'A very long ti R' is
  // 16 characters. Shape's DEFAULT 8 is the third of three choices, (2 + 0.5) / 3. The point's 300
  // and -0.5 read as 0.5 and 0.25, as ranges widened to 0..600 and -1..1 would place them.
  const Case kCases[] = {
      {"Level", ParameterKind::Standard, 0.5f, ParameterGroup::None},
      {"A very long ti R", ParameterKind::Standard, 1.0f, ParameterGroup::ColorRed},
      {"A very long ti G", ParameterKind::Standard, 0.5f, ParameterGroup::ColorGreen},
      {"A very long ti B", ParameterKind::Standard, 0.25f, ParameterGroup::ColorBlue},
      {"A very long ti A", ParameterKind::Standard, 0.75f, ParameterGroup::ColorAlpha},
      {"on", ParameterKind::Switch, 1.0f, ParameterGroup::None},
      {"shape", ParameterKind::Standard, 2.5f / 3.0f, ParameterGroup::None},
      {"where X", ParameterKind::Standard, 0.5f, ParameterGroup::PointX},
      {"where Y", ParameterKind::Standard, 0.25f, ParameterGroup::PointY},
      {"fire", ParameterKind::Switch, 0.0f, ParameterGroup::None},
  };
  ASSERT_EQ(effect.ParameterCount(), sizeof(kCases) / sizeof(kCases[0]));
  for (uint32_t i = 0; i < effect.ParameterCount(); ++i) {
    const ParameterDeclaration p = effect.Parameter(i);
    const Case& c = kCases[i];
    EXPECT_STREQ(p.name, c.name) << "parameter " << i;
    EXPECT_EQ(p.kind, c.kind) << c.name;
    EXPECT_FLOAT_EQ(p.defaultValue, c.defaultValue) << c.name;
    EXPECT_EQ(p.group, c.group) << c.name;
  }
}

TEST(IsfEffectTest, HostValuesBecomeUniformValues) {
  const IsfEffect effect({"ABCD", "Every", "every", 1, 0}, kEveryInput, "");
  std::unique_ptr<EffectState> state(effect.NewState());
  // Each call reads Values() once, and that read is what consumes an event. The uniforms hold the
  // file's units, so shape sends 8 and where sends 300, not slider positions.
  const auto uniforms = [&] {
    const PatternValues values = state->Values();
    return std::vector<float>(values.namedValues, values.namedValues + effect.ValueCount());
  };
  // level, tint rgba, on, shape, where xy, fire
  EXPECT_EQ(uniforms(), (std::vector<float>{1, 1, 0.5f, 0.25f, 0.75f, 1, 8, 300, -0.5f, 0}));
  state->Set(0, 1.0f);  // level at MAX
  state->Set(6, 0.0f);  // the first choice
  state->Set(7, 0.0f);  // where.x at its low end: 0
  state->Set(8, 1.0f);  // where.y at its high end: 1
  state->Set(9, 1.0f);  // fire
  EXPECT_EQ(uniforms(), (std::vector<float>{3, 1, 0.5f, 0.25f, 0.75f, 1, 2, 0, 1, 1}));
  // The call on the line above already delivered the event, so this one sees 0; reordering these
  // checks changes what they see.
  EXPECT_EQ(uniforms().back(), 0.0f) << "an event lasts one frame";
  // Setting 1 while already at 1 does not fire; only a change from 0 to 1 does.
  state->Set(9, 1.0f);
  EXPECT_EQ(uniforms().back(), 0.0f) << "an event held on fires once";
  state->Set(9, 0.0f);
  state->Set(9, 1.0f);
  EXPECT_EQ(uniforms().back(), 1.0f) << "switched on again, it fires again";
  std::string text;
  ASSERT_TRUE(state->DisplayText(6, &text));
  EXPECT_EQ(text, "two");
  // 0.99 of three choices falls in the last third, index 2.
  state->Set(6, 0.99f);
  ASSERT_TRUE(state->DisplayText(6, &text));
  EXPECT_EQ(text, "eight");
  ASSERT_TRUE(state->DisplayText(0, &text));
  EXPECT_EQ(text, "3") << "a float shows the value its uniform is sent";
  ASSERT_TRUE(state->DisplayText(8, &text));
  EXPECT_EQ(text, "1") << "a point's axis shows its value";
  EXPECT_FALSE(state->DisplayText(5, &text)) << "a switch shows its number";
}

// A float's slider runs over MIN..MAX; a bound the file leaves out is 0 or 1, widened so that
// the default can be reached, and never crosses the bound the file gives.
TEST(IsfEffectTest, AFloatsDefaultIsAlwaysReachable) {
  struct Case {
    const char* input;
    float defaultValue;  // the slider's
    float low;           // the uniform at slider 0
    float high;          // and at 1
  };
  // DEFAULT -2 with no bounds widens the low end to -4, so the slider default is (-2 + 4) / 5 =
  // 0.4. DEFAULT 0.5 under MIN 5 rests at slider 0, with the high end becoming 6. MIN above MAX is
  // kept reversed, so 0.75 sits at (0.75 - 1) / (0 - 1) = 0.25.
  const Case kCases[] = {
      {R"({"NAME": "a", "TYPE": "float", "DEFAULT": 0.25})", 0.25f, 0.0f, 1.0f},
      {R"({"NAME": "a", "TYPE": "float", "DEFAULT": 5})", 0.5f, 0.0f, 10.0f},
      {R"({"NAME": "a", "TYPE": "float", "DEFAULT": -2})", 0.4f, -4.0f, 1.0f},
      {R"({"NAME": "a", "TYPE": "float", "MIN": 5, "DEFAULT": 0.5})", 0.0f, 5.0f, 6.0f},
      {R"({"NAME": "a", "TYPE": "float", "MAX": -5})", 0.0f, -6.0f, -5.0f},
      {R"({"NAME": "a", "TYPE": "float", "MIN": 2, "MAX": 4, "DEFAULT": 3})", 0.5f, 2.0f, 4.0f},
      {R"({"NAME": "a", "TYPE": "float", "MIN": 1, "MAX": 0, "DEFAULT": 0.75})", 0.25f, 1.0f, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    const IsfEffect effect({"ABCD", "F", "f", 1, 0},
                           std::string("/*{\"INPUTS\": [") + c.input + "]}*/ void main() {}", "");
    ASSERT_EQ(effect.Error(), "");
    ASSERT_EQ(effect.ParameterCount(), 1u);
    EXPECT_FLOAT_EQ(effect.Parameter(0).defaultValue, c.defaultValue);
    std::unique_ptr<EffectState> state(effect.NewState());
    state->Set(0, 0.0f);
    EXPECT_FLOAT_EQ(state->Values().namedValues[0], c.low);
    state->Set(0, 1.0f);
    EXPECT_FLOAT_EQ(state->Values().namedValues[0], c.high);
  }
}

TEST(IsfEffectTest, ATransitionTakesTwoInputsInOrder) {
  const IsfEffect effect({"ABCD", "Fade", "fade", 1, 0}, R"(/*{"INPUTS": [
      {"NAME": "progress", "TYPE": "float"},
      {"NAME": "startImage", "TYPE": "image"}, {"NAME": "endImage", "TYPE": "image"}]}*/
      void main() {})",
                         "");
  // A float and two images make a transition: exactly two inputs, sampled in declaration order,
  // and only the float is a parameter.
  EXPECT_EQ(effect.minimumInputs, 2);
  EXPECT_EQ(effect.maximumInputs, 2);
  ASSERT_NE(effect.program.multiPass, nullptr);
  EXPECT_STREQ(effect.program.multiPass->inputSamplers[0], "startImage");
  EXPECT_STREQ(effect.program.multiPass->inputSamplers[1], "endImage");
  EXPECT_EQ(effect.ParameterCount(), 1u);
}

}  // namespace

// Test plugins that show their inputs, built on the effect core like Vantorel: the one-input
// build shows input 0 over the whole picture; the pair build shows input 0 in the left half
// and input 1 in the right half, each squeezed to its half. Both follow the plugin's own
// uniform convention and draw opaque black where an input is missing.
#include <new>

#include "faces/freeframe/FFGLPluginRegistration.h"
#include "faces/freeframe/FreeFrameEffect.h"

namespace {

const char* const kVertexSource =
    "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; gl_TexCoord[0] = "
    "gl_MultiTexCoord0; }";

#ifdef INPUT_PAIR
const char* const kFragmentSource =
    "uniform float time; uniform sampler2D tex0; uniform sampler2D tex1; "
    "void main() { vec2 p = gl_TexCoord[0].st; "
    "gl_FragColor = p.x < 0.5 ? texture2D(tex0, vec2(p.x * 2.0, p.y)) "
    ": texture2D(tex1, vec2(p.x * 2.0 - 1.0, p.y)); }";
constexpr int32_t kMinimumInputs = 0;
constexpr int32_t kMaximumInputs = 2;
const char kId[] = "QTIP";
const char kName[] = "Input Pair";
#else
const char* const kFragmentSource =
    "uniform float time; uniform sampler2D tex0; "
    "void main() { gl_FragColor = texture2D(tex0, gl_TexCoord[0].st); }";
constexpr int32_t kMinimumInputs = 1;
constexpr int32_t kMaximumInputs = 1;
const char kId[] = "QTIV";
const char kName[] = "Input View";
#endif

// No parameters; the values every frame gets.
class NoParameters : public EffectState {
 public:
  int32_t Set(uint32_t, float) override { return -1; }
  float Get(uint32_t) const override { return -1.0f; }
  PatternValues Values() const override {
    return PatternValues{
        {0.0f, 0.0f}, false, {0.0f, 0.0f, 0.0f, 0.0f}, 0, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}};
  }
};

class InputView : public EffectDeclaration {
 public:
  InputView() {
    id = kId;
    name = kName;
    kind = EffectKind::Effect;
    description = "Shows its inputs";
    about = "Host tool tests";
    minimumInputs = kMinimumInputs;
    maximumInputs = kMaximumInputs;
    program = FragmentProgram{kVertexSource, kFragmentSource, 0.0};
  }
  uint32_t ParameterCount() const override { return 0; }
  ParameterDeclaration Parameter(uint32_t) const override { return {}; }
  EffectState* NewState() const override { return new (std::nothrow) NoParameters; }
};

const InputView kDeclaration;

int32_t CreateInstance(CFreeFrameGLPlugin** instance) {
  return FreeFrameEffect::Create(kDeclaration, instance);
}

FFGLPluginRegistration registration(CreateInstance, kId, kName, 1, 6, 1, 0, 0, "Shows its inputs",
                                    "Host tool tests", 0, nullptr);

}  // namespace

#include "effect/ShaderPlugin.h"

#include <new>

#include "effect/FloatConversion.h"
#include "effect/PatternSources.h"

namespace {

// The host has no mouse: the mouse uniforms are 0 (iMouse's z below 0.5 reads as never pressed).
constexpr float kNoMouse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// A neutral colour for a program that multiplies by inputColour.
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

FragmentProgram ProgramOf(const ShaderPluginDeclaration& d) {
  return FragmentProgram{patternVertexSource, d.fragmentSource, 0.0, d.uniforms, d.parameterCount};
}

}  // namespace

ShaderPlugin::ShaderPlugin(const ShaderPluginDeclaration& declared)
    : FragmentEffect(ProgramOf(declared)),
      declaration(declared),
      hostValues(declared.parameterCount, 0.0f),
      uniformValues(declared.parameterCount, 0.0f) {
  SetMinimumInputs(declaration.minimumInputs);
  SetMaximumInputs(declaration.maximumInputs);
  uint32_t index = 0;
  for (; index < declaration.parameterCount; ++index) {
    const ShaderParameter& p = declaration.parameters[index];
    DeclareParameter(index, p.label, IsSwitch(index) ? Boolean : Standard, p.defaultValue);
    SetParameterFloat(index, p.defaultValue);
  }
  if (declaration.timeSpeedLabel != nullptr) {
    DeclareParameter(index, declaration.timeSpeedLabel, Standard, declaration.timeSpeedDefault);
    timeSpeed = declaration.timeSpeedDefault;
  }
}

int32_t ShaderPlugin::Create(const ShaderPluginDeclaration& declaration,
                             CFreeFrameGLPlugin** instance) {
  if (instance == nullptr) return -1;
  ShaderPlugin* made = new (std::nothrow) ShaderPlugin(declaration);
  // An instance with a parameter missing would answer the host wrongly: refuse it.
  if (made != nullptr && made->DeclarationFailed()) {
    delete made;
    made = nullptr;
  }
  *instance = made;
  return made != nullptr ? 0 : -1;
}

int32_t ShaderPlugin::SetParameterFloat(uint32_t index, float value) {
  if (index < declaration.parameterCount) {
    if (IsSwitch(index)) {
      const int32_t flag = TruncateToInt32(value);
      hostValues[index] = static_cast<float>(flag);
      uniformValues[index] = flag != 0 ? 1.0f : 0.0f;
    } else {
      const ShaderParameter& p = declaration.parameters[index];
      hostValues[index] = value;
      uniformValues[index] = p.low + value * (p.high - p.low);
    }
    return 0;
  }
  if (index == declaration.parameterCount && declaration.timeSpeedLabel != nullptr) {
    timeSpeed = value;
    return 0;
  }
  return -1;
}

float ShaderPlugin::GetParameterFloat(uint32_t index) {
  if (index < declaration.parameterCount) return hostValues[index];
  if (index == declaration.parameterCount && declaration.timeSpeedLabel != nullptr) {
    return timeSpeed;
  }
  return -1.0f;
}

// The core advances time by 2 x phaseSpeed per second: the speed value itself is the rate's
// half, and without a speed parameter 0.5 gives one second per second. time2 runs with time.
PatternValues ShaderPlugin::Values() const {
  PatternValues values{{timeSpeed, timeSpeed},
                       false,
                       {kNoMouse[0], kNoMouse[1], kNoMouse[2], kNoMouse[3]},
                       0,
                       0.0f,
                       {kWhite[0], kWhite[1], kWhite[2], kWhite[3]},
                       uniformValues.data()};
  return values;
}

/*
 * Turns a constant kit declaration into an effect. ShaderEffect copies the declaration's identity,
 * builds the program from the shared pattern vertex text, and keeps one explanation per parameter
 * plus one for the speed. Each ShaderState it makes holds what the host sent and the uniform
 * values derived from it. Set maps a host value to its uniform, Get returns the host's value, and
 * Values hands the core the speed and the uniform array. Both classes keep a reference to the
 * declaration, so the declaration must outlive every effect and state made from it.
 */
#include "kit/ShaderPlugin.h"

#include <new>

#include "core/FloatConversion.h"
#include "pattern/PatternSources.h"

namespace {

// The host has no mouse: the mouse uniforms are 0 (iMouse's z below 0.5 reads as never pressed).
constexpr float kNoMouse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// A neutral colour for a program that multiplies by inputColour.
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

ShaderEffect::ShaderEffect(const ShaderPluginDeclaration& d) : declared(d) {
  id = d.id;
  name = d.name;
  moduleName = d.moduleName;
  kind = d.kind;
  versionMajor = d.versionMajor;
  versionMinor = d.versionMinor;
  description = d.description;
  about = d.about;
  minimumInputs = d.minimumInputs;
  maximumInputs = d.maximumInputs;
  program =
      FragmentProgram{patternVertexSource, d.fragmentSource, 0.0, d.uniforms, d.parameterCount};
  // The texts are built once and kept, because Parameter hands out their c_str() pointers: a
  // switch on "invert" reads "Switches the program's invert".
  for (uint32_t i = 0; i < d.parameterCount; ++i) {
    explanations.push_back(std::string(d.uniforms[i].integer ? "Switches" : "Sets") +
                           " the program's " + d.uniforms[i].name);
  }
  // The speed's explanation is added even when no speed is declared. ParameterCount then leaves
  // that index out, and explanations.back() is only read for the speed.
  explanations.push_back("Rate of time: 0.5 is real time");
}

uint32_t ShaderEffect::ParameterCount() const {
  // When a speed is declared, it takes the index just past the declared parameters.
  return declared.parameterCount + (declared.timeSpeedLabel != nullptr ? 1 : 0);
}

ParameterDeclaration ShaderEffect::Parameter(uint32_t index) const {
  if (index < declared.parameterCount) {
    const ShaderParameter& p = declared.parameters[index];
    const bool isSwitch = declared.uniforms[index].integer;
    return {p.label, isSwitch ? ParameterKind::Switch : ParameterKind::Standard, p.defaultValue,
            explanations[index].c_str()};
  }
  return {declared.timeSpeedLabel, ParameterKind::Standard, declared.timeSpeedDefault,
          explanations.back().c_str()};
}

EffectState* ShaderEffect::NewState() const {
  // With nothrow, a failed allocation gives null rather than an exception.
  return new (std::nothrow) ShaderState(declared);
}

ShaderState::ShaderState(const ShaderPluginDeclaration& declared)
    : declaration(declared),
      hostValues(declared.parameterCount, 0.0f),
      uniformValues(declared.parameterCount, 0.0f) {
  // Set runs once per default so the uniform values start mapped: a default of 0.5 with low -1 and
  // high 3 sends 1.
  for (uint32_t index = 0; index < declaration.parameterCount; ++index) {
    Set(index, declaration.parameters[index].defaultValue);
  }
  if (declaration.timeSpeedLabel != nullptr) timeSpeed = declaration.timeSpeedDefault;
}

int32_t ShaderState::Set(uint32_t index, float value) {
  if (index < declaration.parameterCount) {
    if (IsSwitch(index)) {
      // A fractional host value truncates: 0.7 becomes 0 and sends 0, 1.0 sends 1, and -2 is kept
      // as -2 but sends 1.
      const int32_t flag = TruncateToInt32(value);
      hostValues[index] = static_cast<float>(flag);
      uniformValues[index] = flag != 0 ? 1.0f : 0.0f;
    } else {
      const ShaderParameter& p = declaration.parameters[index];
      hostValues[index] = value;
      // The mapping is linear and not clamped: v 0.25 with low 2 and high 10 sends 2 + 0.25 * 8 =
      // 4, and v 1.5 sends 14.
      uniformValues[index] = p.low + value * (p.high - p.low);
    }
    return 0;
  }
  if (index == declaration.parameterCount && declaration.timeSpeedLabel != nullptr) {
    timeSpeed = value;
    return 0;
  }
  // -1 tells the caller the index names no parameter.
  return -1;
}

float ShaderState::Get(uint32_t index) const {
  if (index < declaration.parameterCount) return hostValues[index];
  if (index == declaration.parameterCount && declaration.timeSpeedLabel != nullptr) {
    return timeSpeed;
  }
  return -1.0f;
}

// The core advances time by 2 x phaseSpeed per second: the speed value itself is the rate's
// half, and without a speed parameter 0.5 gives one second per second. time2 runs with time.
PatternValues ShaderState::Values() const {
  // The pointer into uniformValues stays valid while this state lives, because the vector is never
  // resized after construction.
  PatternValues values{{timeSpeed, timeSpeed},
                       false,
                       {kNoMouse[0], kNoMouse[1], kNoMouse[2], kNoMouse[3]},
                       0,
                       0.0f,
                       {kWhite[0], kWhite[1], kWhite[2], kWhite[3]},
                       uniformValues.data()};
  return values;
}

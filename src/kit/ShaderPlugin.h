// A plugin made from one fragment program and a constant declaration of its parameters: what the
// shader kit builds. Each parameter drives a uniform of its own name; time runs at one second per
// second, or at the rate of an optional speed parameter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/EffectDeclaration.h"

// One parameter after the uniform it drives: a Standard parameter's host value v sends
// low + v * (high - low); a switch (a Boolean parameter) sends 0 or 1.
struct ShaderParameter {
  const char* label;   // what the host reads, at most 16 characters
  float defaultValue;  // 0..1
  float low;
  float high;
};

struct ShaderPluginDeclaration {
  const char* fragmentSource;
  // Parallel lists, in host index order: the uniform each parameter drives (an integer one for a
  // switch), and the parameter itself.
  const NamedUniform* uniforms;
  const ShaderParameter* parameters;
  uint32_t parameterCount;
  // A Standard parameter after the others that sets the rate of time, or null for none: time
  // runs at 2 x its value seconds per second, so its default 0.5 is real time.
  const char* timeSpeedLabel;
  float timeSpeedDefault;
  int32_t minimumInputs;
  int32_t maximumInputs;
  // Identity, as hosts read it.
  EffectKind kind = EffectKind::Source;
  const char* id = "";
  const char* name = "";
  uint32_t versionMajor = 1;
  uint32_t versionMinor = 0;
  const char* description = "";
  const char* about = "";
  const char* moduleName = "";
};

// The effect a kit declaration describes, for every face to read. Sources take no input.
class ShaderEffect : public EffectDeclaration {
 public:
  explicit ShaderEffect(const ShaderPluginDeclaration& declaration);

  uint32_t ParameterCount() const override;
  ParameterDeclaration Parameter(uint32_t index) const override;
  EffectState* NewState() const override;

  const ShaderPluginDeclaration& Declared() const { return declared; }

 private:
  const ShaderPluginDeclaration& declared;
  std::vector<std::string> explanations;  // one per parameter, then the speed's
};

// One instance's values of a kit plugin.
class ShaderState : public EffectState {
 public:
  explicit ShaderState(const ShaderPluginDeclaration& declaration);

  int32_t Set(uint32_t index, float value) override;
  float Get(uint32_t index) const override;
  PatternValues Values() const override;

 private:
  bool IsSwitch(uint32_t index) const {
    return index < declaration.parameterCount && declaration.uniforms[index].integer;
  }

  const ShaderPluginDeclaration& declaration;
  std::vector<float> hostValues;     // as the host sent them; switches truncated
  std::vector<float> uniformValues;  // what each parameter's uniform is sent
  float timeSpeed = 0.5f;
};

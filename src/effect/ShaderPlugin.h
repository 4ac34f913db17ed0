// A plugin made from one fragment program and a constant declaration of its parameters: what the
// shader kit builds. Each parameter drives a uniform of its own name; time runs at one second per
// second, or at the rate of an optional speed parameter.
#pragma once

#include <cstdint>
#include <vector>

#include "effect/FragmentEffect.h"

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
};

class ShaderPlugin : public FragmentEffect {
 public:
  explicit ShaderPlugin(const ShaderPluginDeclaration& declaration);
  ~ShaderPlugin() override = default;

  // A registration's factory for the declaration: one new instance into *instance and 0; or
  // null and -1.
  static int32_t Create(const ShaderPluginDeclaration& declaration, CFreeFrameGLPlugin** instance);

  int32_t SetParameterFloat(uint32_t index, float value) override;
  float GetParameterFloat(uint32_t index) override;

 protected:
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

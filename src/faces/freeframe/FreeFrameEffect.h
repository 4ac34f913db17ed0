// The FreeFrame GL face: a declared effect as the plugin base the entry point drives. The host's
// context, viewport and input records go to the effect core; parameters to the plugin's state;
// time comes from the instance's own clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/EffectCore.h"
#include "core/EffectDeclaration.h"
#include "faces/freeframe/SystemTime.h"
#include "framework/CFreeFrameGLPlugin.h"

// The host's parameter type code of a declared kind.
uint32_t FreeFrameParameterType(ParameterKind kind);

class FreeFrameEffect : public CFreeFrameGLPlugin {
 public:
  // Declares the declaration's parameters and inputs; state is owned (null: DeclarationFailed).
  FreeFrameEffect(const EffectDeclaration& declaration, EffectState* state);
  ~FreeFrameEffect() override = default;

  // A registration's factory for a declaration: one new instance into *instance and 0; or null
  // and -1.
  static int32_t Create(const EffectDeclaration& declaration, CFreeFrameGLPlugin** instance);

  int32_t StartGL(const ViewportRecord* viewport) override;
  int32_t StopGL() override;
  int32_t DrawFrame(const ProcessFrameRecord* frame) override;
  int32_t SetParameterFloat(uint32_t index, float value) override;
  float GetParameterFloat(uint32_t index) override;
  // A choice's label where the plugin names its values, else the number as the base shows it.
  const char* FormatParameter(uint32_t index) override;

  // The way tests, tools and fuzzers reach the core: a copy of its state, a program in place
  // of the declared one (as StartGL prepares that; needs a started instance and its context
  // current) and another time source (not owned; time restarts from 0).
  EffectInspection Inspect() const { return core.Inspect(); }
  bool SwapProgram(const std::string& fragmentSource, double phasePeriod = 0.0) {
    return core.SwapProgram(fragmentSource, phasePeriod);
  }
  void UseTimeSource(TimeSource& source) { core.UseTimeSource(source); }
  EffectCore& Core() { return core; }

  // The effect behind an identifier of this library's entry point; null for 0 or another class.
  static FreeFrameEffect* FromInstance(FFInstanceID id);

 protected:
  const EffectState* State() const { return state.get(); }

 private:
  SystemTime systemTime;
  EffectCore core;
  std::unique_ptr<EffectState> state;
  std::string displayText;  // the last label FormatParameter answered
};

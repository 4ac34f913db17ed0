/*
 * Adapts a declared effect to the FreeFrame GL plugin base. Create makes the declaration's state,
 * wraps it with the effect core and refuses an instance whose parameters failed to declare.
 * StartGL and StopGL start and stop the core at the host viewport's size. DrawFrame gathers the
 * input records the program samples into a FrameRequest and draws it with the state's current
 * values. Parameter reads, writes and display texts go to the owned state.
 */
#include "faces/freeframe/FreeFrameEffect.h"

#include <new>

uint32_t FreeFrameParameterType(ParameterKind kind) {
  // Every kind other than Switch is reported as Standard.
  return kind == ParameterKind::Switch ? Boolean : Standard;
}

FreeFrameEffect::FreeFrameEffect(const EffectDeclaration& declaration, EffectState* made)
    : core(declaration.program, systemTime), state(made) {
  SetMinimumInputs(declaration.minimumInputs);
  SetMaximumInputs(declaration.maximumInputs);
  const uint32_t count = declaration.ParameterCount();
  for (uint32_t index = 0; index < count; ++index) {
    const ParameterDeclaration p = declaration.Parameter(index);
    DeclareParameter(index, p.name, FreeFrameParameterType(p.kind), p.defaultValue);
  }
}

int32_t FreeFrameEffect::Create(const EffectDeclaration& declaration,
                                CFreeFrameGLPlugin** instance) {
  if (instance == nullptr) return -1;
  // NewState may return null; then no effect is built and Create answers -1.
  EffectState* state = declaration.NewState();
  FreeFrameEffect* made =
      state != nullptr ? new (std::nothrow) FreeFrameEffect(declaration, state) : nullptr;
  // When the effect cannot be allocated nothing owns the state yet, so it is freed here; deleting
  // null does nothing.
  if (made == nullptr) delete state;
  // An instance with a parameter missing would answer the host wrongly: refuse it.
  if (made != nullptr && made->DeclarationFailed()) {
    delete made;
    made = nullptr;
  }
  *instance = made;
  return made != nullptr ? 0 : -1;
}

int32_t FreeFrameEffect::StartGL(const ViewportRecord* viewport) {
  if (viewport == nullptr) return -1;
  const bool started =
      core.Start(static_cast<float>(viewport->width), static_cast<float>(viewport->height));
  return started ? 0 : -1;
}

int32_t FreeFrameEffect::StopGL() {
  core.Stop();
  return 0;
}

int32_t FreeFrameEffect::DrawFrame(const ProcessFrameRecord* frame) {
  if (!core.Ready()) return 0;
  // Only the records the program samples are read: a host may leave the others dangling.
  TextureInput inputs[2] = {};
  FrameRequest request;
  if (frame != nullptr) {
    request.hostFramebuffer = frame->hostFramebuffer;
    for (uint32_t i = 0; i < 2; ++i) {
      if (!core.SamplesInput(i) || frame->inputCount <= i || frame->inputTextures == nullptr) {
        continue;
      }
      const TextureRecord* record = frame->inputTextures[i];
      if (record == nullptr) continue;
      // The fields are copied out, so the core keeps no pointer into the host's record.
      inputs[i] = TextureInput{record->width, record->height, record->hardwareWidth,
                               record->hardwareHeight, record->handle};
      request.inputs[i] = &inputs[i];
    }
  }
  core.Draw(request, state->Values());
  return 0;
}

int32_t FreeFrameEffect::SetParameterFloat(uint32_t index, float value) {
  return state->Set(index, value);
}

float FreeFrameEffect::GetParameterFloat(uint32_t index) {
  return state->Get(index);
}

FreeFrameEffect* FreeFrameEffect::FromInstance(FFInstanceID id) {
  // The entry point's identifiers are the addresses of the objects it made.
  return dynamic_cast<FreeFrameEffect*>(reinterpret_cast<CFreeFrameGLPlugin*>(id));
}

const char* FreeFrameEffect::FormatParameter(uint32_t index) {
  // Only instances the entry point made have parameterSource set to themselves; any other
  // instance, such as the query instance, gets the base class's numeric text.
  if (parameterSource == this && state->DisplayText(index, &displayText)) {
    return displayText.c_str();
  }
  return CFreeFrameGLPlugin::FormatParameter(index);
}

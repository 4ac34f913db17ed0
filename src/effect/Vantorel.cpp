#include "effect/Vantorel.h"

#include <new>

#include "effect/PatternSources.h"

using Row = ParameterRow<Vantorel>;

// A member, so that the rows may name the private fields.
const Row Vantorel::parameterRows[] = {
    {"Speed", Standard, 0.1f, 0.5f, &Vantorel::speed, nullptr},
    {"Vortex Speed", Standard, 0.0f, 0.5f, &Vantorel::vortexSpeed, nullptr},
    {"Vortex Frequence", Standard, 0.0f, 0.5f, &Vantorel::vortexFrequency, nullptr},
    {"Lines Softness", Standard, 0.0f, 0.5f, &Vantorel::linesSoftness, nullptr},
    {"Circles Softness", Standard, 0.0f, 0.5f, &Vantorel::circlesSoftness, nullptr},
    {"Size", Standard, 0.2f, 0.5f, &Vantorel::size, nullptr},
    {"Even Circles Offset", Standard, 0.5f, 0.5f, &Vantorel::evenCirclesOffset, nullptr},
    {"Odd Circles Offset", Standard, 0.5f, 0.5f, &Vantorel::oddCirclesOffset, nullptr},
    {"Alpha Mode", Standard, 0.0f, 0.0f, &Vantorel::alphaMode, nullptr},
    {"Linear Scale", Boolean, 0.0f, 0.0f, nullptr, &Vantorel::linearScale},
    {"Invert Speed", Boolean, 0.0f, 0.0f, nullptr, &Vantorel::invertSpeed},
};

const ParameterTable<Vantorel> Vantorel::parameters(parameterRows);

Vantorel::Vantorel()
    : FragmentEffect({patternVertexSource, patternFragmentSource, patternPhasePeriod}) {
  SetMinimumInputs(0);
  SetMaximumInputs(2);

  uint32_t index = 0;
  for (const Row& row : parameters) {
    DeclareParameter(index++, row.name, row.type, row.defaultValue);
    parameters.Store(*this, row, row.startValue);
  }

  reset();
}

void Vantorel::reset() {
  parameters.Start(*this);
  mouseZ = 0.5f;
  mouseW = 0.5f;
}

// Speed and Vortex Speed turn the two phases; the rest reach the program as its mouse, but1,
// alphaMode and inputColour.
PatternValues Vantorel::Values() const {
  return PatternValues{{speed, vortexSpeed},
                       invertSpeed != 0,
                       {vortexFrequency, linesSoftness, mouseZ, mouseW},
                       linearScale,
                       alphaMode,
                       {circlesSoftness, size, evenCirclesOffset, oddCirclesOffset}};
}

VantorelFields Vantorel::Fields() const {
  return VantorelFields{
      speed,           vortexSpeed, vortexFrequency,   linesSoftness,    mouseZ,      mouseW,
      circlesSoftness, size,        evenCirclesOffset, oddCirclesOffset, linearScale, invertSpeed,
      alphaMode};
}

int32_t Vantorel::createInstance(CFreeFrameGLPlugin** instance) {
  if (instance == nullptr) return -1;
  Vantorel* made = new (std::nothrow) Vantorel;
  // An instance with a parameter missing would answer the host wrongly: refuse it.
  if (made != nullptr && made->DeclarationFailed()) {
    delete made;
    made = nullptr;
  }
  *instance = made;
  return made != nullptr ? 0 : -1;
}

int32_t Vantorel::SetParameterFloat(uint32_t index, float value) {
  return parameters.Set(*this, index, value);
}

float Vantorel::GetParameterFloat(uint32_t index) {
  return parameters.Get(*this, index);
}

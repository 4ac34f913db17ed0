/*
 * Defines the pattern plugin. A constant row table maps each host parameter index to a field of
 * VantorelFields, and the static ParameterTable built from it serves Set, Get and the start
 * values. The constructor declares every row to the host with its default, then reset seeds the
 * fields from the rows' start values plus fixed mouseZ and mouseW. Values hands the fields to the
 * core as PatternValues, and createInstance is the factory the registration calls.
 */
#include "effect/Vantorel.h"

#include <new>

#include "effect/PatternSources.h"

namespace {

using Row = ParameterRow<VantorelFields>;

// Row order is host index order. Host defaults and start values can differ: Speed starts at 0.5 in
// the field, but the entry point's Instantiate then sends the host default 0.1. Boolean rows have
// a null number and a flag pointer instead.
constexpr Row kParameterRows[] = {
    {"Speed", Standard, 0.1f, 0.5f, &VantorelFields::speed, nullptr},
    {"Vortex Speed", Standard, 0.0f, 0.5f, &VantorelFields::vortexSpeed, nullptr},
    {"Vortex Frequence", Standard, 0.0f, 0.5f, &VantorelFields::vortexFrequency, nullptr},
    {"Lines Softness", Standard, 0.0f, 0.5f, &VantorelFields::linesSoftness, nullptr},
    {"Circles Softness", Standard, 0.0f, 0.5f, &VantorelFields::circlesSoftness, nullptr},
    {"Size", Standard, 0.2f, 0.5f, &VantorelFields::size, nullptr},
    {"Even Circles Offset", Standard, 0.5f, 0.5f, &VantorelFields::evenCirclesOffset, nullptr},
    {"Odd Circles Offset", Standard, 0.5f, 0.5f, &VantorelFields::oddCirclesOffset, nullptr},
    {"Alpha Mode", Standard, 0.0f, 0.0f, &VantorelFields::alphaMode, nullptr},
    {"Linear Scale", Boolean, 0.0f, 0.0f, nullptr, &VantorelFields::linearScale},
    {"Invert Speed", Boolean, 0.0f, 0.0f, nullptr, &VantorelFields::invertSpeed},
};

}  // namespace

const ParameterTable<VantorelFields> Vantorel::parameters(kParameterRows);

Vantorel::Vantorel()
    : FragmentEffect({patternVertexSource, patternFragmentSource, patternPhasePeriod}) {
  SetMinimumInputs(0);
  SetMaximumInputs(2);

  uint32_t index = 0;
  // Counting the rows as they are declared makes each declared index equal to the table position
  // that Set and Get use.
  for (const Row& row : parameters) DeclareParameter(index++, row.name, row.type, row.defaultValue);
  // The start values come from the table, once.
  reset();
}

void Vantorel::reset() {
  parameters.Start(fields);
  // No row points at mouseZ or mouseW, so no parameter changes them; DrawFrame scales each 0.5 by
  // the viewport, giving half its width and half its height.
  fields.mouseZ = 0.5f;
  fields.mouseW = 0.5f;
}

// Speed and Vortex Speed turn the two phases; the rest reach the program as its mouse, but1,
// alphaMode and inputColour.
PatternValues Vantorel::Values() const {
  const VantorelFields& f = fields;
  return PatternValues{{f.speed, f.vortexSpeed},
                       f.invertSpeed != 0,
                       {f.vortexFrequency, f.linesSoftness, f.mouseZ, f.mouseW},
                       f.linearScale,
                       f.alphaMode,
                       {f.circlesSoftness, f.size, f.evenCirclesOffset, f.oddCirclesOffset}};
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
  // 0 is returned with a live instance in *instance, and -1 with null there.
  return made != nullptr ? 0 : -1;
}

int32_t Vantorel::SetParameterFloat(uint32_t index, float value) {
  // Indices from 11 upward are refused with -1; a Boolean row stores the value truncated, so 0.9
  // becomes 0.
  return parameters.Set(fields, index, value);
}

float Vantorel::GetParameterFloat(uint32_t index) {
  return parameters.Get(fields, index);
}

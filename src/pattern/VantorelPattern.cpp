/*
 * Declares the ring-and-spoke pattern as a plugin. A table of eleven rows maps each host index to
 * a field of VantorelFields, and ParameterTable handles start values, setting and getting through
 * it. The Declaration is built on the first call of VantorelDeclaration and describes the plugin
 * and its program. Each VantorelState it makes holds one instance's fields, and Values packs them
 * into the places the fragment program reads: the two phases, mouse, but1, alphaMode and
 * inputColour.
 */
#include "pattern/VantorelPattern.h"

#include <new>

#include "VantorelVersion.h"
#include "core/ParameterTable.h"
#include "pattern/PatternSources.h"

namespace {

using Row = ParameterRow<VantorelFields>;
// These short names keep each row of the table on one line.
constexpr ParameterKind Standard = ParameterKind::Standard;
constexpr ParameterKind Switch = ParameterKind::Switch;

// The eleven parameters in host index order: name, kind, default, start value, field. The start
// values are what an instance holds before a host seeds the defaults.
constexpr Row kParameterRows[] = {
    {"Speed", Standard, 0.1f, 0.5f, &VantorelFields::speed, nullptr,
     "Turning speed of the spokes; alternate rings turn against each other"},
    {"Vortex Speed", Standard, 0.0f, 0.5f, &VantorelFields::vortexSpeed, nullptr,
     "Speed of the ripple that travels along the radius"},
    {"Vortex Frequence", Standard, 0.0f, 0.5f, &VantorelFields::vortexFrequency, nullptr,
     "How many ripples twist the rings"},
    {"Lines Softness", Standard, 0.0f, 0.5f, &VantorelFields::linesSoftness, nullptr,
     "Softness of the spokes' edges"},
    {"Circles Softness", Standard, 0.0f, 0.5f, &VantorelFields::circlesSoftness, nullptr,
     "Softness of the rings' edges"},
    {"Size", Standard, 0.2f, 0.5f, &VantorelFields::size, nullptr,
     "Size of the rings and the number of spokes in each"},
    {"Even Circles Offset", Standard, 0.5f, 0.5f, &VantorelFields::evenCirclesOffset, nullptr,
     "Phase of the spokes in the even rings"},
    {"Odd Circles Offset", Standard, 0.5f, 0.5f, &VantorelFields::oddCirclesOffset, nullptr,
     "Phase of the spokes in the odd rings"},
    {"Alpha Mode", Standard, 0.0f, 0.0f, &VantorelFields::alphaMode, nullptr,
     "Use the pattern as alpha: white opaque, black transparent"},
    {"Linear Scale", Switch, 0.0f, 0.0f, nullptr, &VantorelFields::linearScale,
     "Continuous spoke counts instead of whole ones as Size changes"},
    {"Invert Speed", Switch, 0.0f, 0.0f, nullptr, &VantorelFields::invertSpeed,
     "Run both motions backwards"},
};

// Parameter reads the rows directly, while Set and Get go through this table, so both share the
// rows' order as the host index; moving a row changes both together.
const ParameterTable<VantorelFields> kParameters(kParameterRows);

class Declaration : public EffectDeclaration {
 public:
  Declaration() {
    id = "QTRV";
    name = "Vantorel1";
    moduleName = "vantorel";
    kind = EffectKind::Source;
    versionMajor = VANTOREL_VERSION_MAJOR;
    versionMinor = VANTOREL_VERSION_MINOR;
    description =
        "Generate  a circular black and white checker control rotation, vortex , edge smoothness";
    about =
        "Vantorel: procedural ring-and-spoke pattern generator by the Vantorel project, MIT "
        "License";
    minimumInputs = 0;
    maximumInputs = 2;
    // The phase period is the one the program's phases repeat with (2 pi / 15).
    program = FragmentProgram{patternVertexSource, patternFragmentSource, patternPhasePeriod};
  }

  uint32_t ParameterCount() const override { return kParameters.size(); }
  ParameterDeclaration Parameter(uint32_t index) const override {
    return kParameterRows[index].Declared();
  }
  // With nothrow, a failed allocation gives null rather than an exception.
  EffectState* NewState() const override { return new (std::nothrow) VantorelState; }
};

}  // namespace

VantorelState::VantorelState() {
  // This writes each row's start value, which is 0.5 for most rows and 0 for Alpha Mode and both
  // switches, not the defaults. A host seeds the defaults afterwards through Set.
  kParameters.Start(fields);
  // No parameter drives these two mouse slots, so they stay at 0.5.
  fields.mouseZ = 0.5f;
  fields.mouseW = 0.5f;
}

int32_t VantorelState::Set(uint32_t index, float value) {
  return kParameters.Set(fields, index, value);
}

float VantorelState::Get(uint32_t index) const {
  return kParameters.Get(fields, index);
}

// Speed and Vortex Speed turn the two phases; the rest reach the program as its mouse, but1,
// alphaMode and inputColour.
PatternValues VantorelState::Values() const {
  const VantorelFields& f = fields;
  // Traced through the program: mouse.x is Vortex Frequence and mouse.y is Lines Softness, and
  // inputColour carries circle softness, Size and the two offsets. With Size at its default of
  // 0.2, count = (0.2 + 0.1) * 20 = 6 spokes.
  return PatternValues{{f.speed, f.vortexSpeed},
                       f.invertSpeed != 0,
                       {f.vortexFrequency, f.linesSoftness, f.mouseZ, f.mouseW},
                       f.linearScale,
                       f.alphaMode,
                       {f.circlesSoftness, f.size, f.evenCirclesOffset, f.oddCirclesOffset}};
}

const EffectDeclaration& VantorelDeclaration() {
  // A function-local static is initialised once, on the first call, even when first calls race
  // (C++11).
  static const Declaration declaration;
  return declaration;
}

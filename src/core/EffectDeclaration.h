// What one plugin declares, once, for every face to read: its identity, its inputs, its
// parameters and the program that draws it. The faces turn it into their formats' records.
#pragma once

#include <cstdint>
#include <string>

#include "core/EffectCore.h"

enum class ParameterKind : uint8_t {
  Standard,  // a value from 0 to 1
  Switch,    // off (0) or on (1)
};

// Sliders that together set one value, for hosts that show such a value as one control.
enum class ParameterGroup : uint8_t {
  None,
  ColorRed,
  ColorGreen,
  ColorBlue,
  ColorAlpha,
  PointX,
  PointY
};

struct ParameterDeclaration {
  const char* name;  // what hosts show, at most 16 characters
  ParameterKind kind;
  float defaultValue;       // what a host seeds into a new instance
  const char* explanation;  // one sentence for hosts that show one
  ParameterGroup group = ParameterGroup::None;
  float low = 0.0f;  // what host values 0 and 1 stand for, for a group's one control
  float high = 1.0f;
};

// One instance's parameter values and what they make of a frame.
class EffectState {
 public:
  virtual ~EffectState() = default;
  // 0, or -1 for an undeclared index.
  virtual int32_t Set(uint32_t index, float value) = 0;
  // The value as stored, or -1 for an undeclared index.
  virtual float Get(uint32_t index) const = 0;
  virtual PatternValues Values() const = 0;
  // Text that names the value (a choice's label), or false to show the number.
  virtual bool DisplayText(uint32_t /*index*/, std::string* /*text*/) const { return false; }
};

enum class EffectKind : uint8_t { Source, Effect };

class EffectDeclaration {
 public:
  virtual ~EffectDeclaration() = default;

  // Identity: a 4-character code, a name of at most 16 characters, texts for hosts.
  const char* id = "";
  const char* name = "";
  // The module's file name, lower case and without extension: what frei0r hosts call it.
  const char* moduleName = "";
  EffectKind kind = EffectKind::Source;
  uint32_t versionMajor = 1;
  uint32_t versionMinor = 0;
  const char* description = "";
  const char* about = "";
  int32_t minimumInputs = 0;
  int32_t maximumInputs = 0;
  FragmentProgram program{};

  virtual uint32_t ParameterCount() const = 0;
  // The parameter at index, which is below ParameterCount.
  virtual ParameterDeclaration Parameter(uint32_t index) const = 0;
  // A new instance's values, as the plugin starts them; null when memory ran out.
  virtual EffectState* NewState() const = 0;
};

// The one declaration of a module's plugin: every module defines it once, and each face the
// module carries reads it. Null when the module carries none (a template not yet packed, or one
// whose description is damaged): the faces then register nothing, and *why, when given, says
// which.
const EffectDeclaration* PluginDeclaration(std::string* why = nullptr);

// A plugin's description as a packed module carries it: everything the kit's declaration or an
// ISF file says of a plugin, as bytes. The packer writes it into a template's reserved space and
// the template reads it at load; both go through these two functions, so there is one format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/EffectDeclaration.h"

// What the program text is: a fragment program in the kit's conventions (declared parameters),
// or an ISF file whose own JSON header declares inputs and passes.
enum class DescribedProgram : uint8_t { Plain = 0, Isf = 1 };

struct DescribedParameter {
  std::string uniform;        // the uniform it drives: a float, or a bool/int for a switch
  std::string label;          // what hosts show, 1 to 16 characters
  float defaultValue = 0.0f;  // host value, 0..1
  float low = 0.0f;           // what host values 0 and 1 send
  float high = 1.0f;
  bool isSwitch = false;
};

struct DescribedImage {
  std::string name;  // the name the program samples it by
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width x height pixels, bottom row first
};

struct PluginDescription {
  DescribedProgram program = DescribedProgram::Plain;
  std::string id;          // 4 characters
  std::string name;        // 1 to 16 characters
  std::string moduleName;  // what frei0r hosts call it: lower case, no extension
  uint32_t versionMajor = 1;
  uint32_t versionMinor = 0;
  // Plain programs only; an ISF file declares these itself.
  EffectKind kind = EffectKind::Source;
  int32_t minimumInputs = 0;
  int32_t maximumInputs = 0;
  std::string description;
  std::string about;
  std::vector<DescribedParameter> parameters;
  bool hasTimeSpeed = false;
  std::string timeSpeedLabel;
  float timeSpeedDefault = 0.5f;
  // Program texts; vertex is an ISF file's .vs, or empty.
  std::string fragment;
  std::string vertex;
  std::vector<DescribedImage> images;
};

// The format's version: a reader refuses any other.
constexpr uint32_t kDescriptionVersion = 1;

// The description as bytes (the payload of a template's space).
std::vector<uint8_t> EncodeDescription(const PluginDescription& description);

// Reads bytes that may come from anywhere: every length, count and value is checked. False with
// *why when they are not a whole, valid description.
bool DecodeDescription(const uint8_t* data, size_t size, PluginDescription* out, std::string* why);

// A letter or '_', then letters, digits and '_': 64 characters at most.
bool IsGlslName(const std::string& text);

// Why a description cannot make a plugin ("" when it can): what both the writer and the reader
// check of its values.
std::string DescriptionProblem(const PluginDescription& description);

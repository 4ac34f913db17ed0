// The plugin an ISF file declares: its inputs as host parameters, its pictures as inputs, its
// passes and buffers for the core.
#pragma once

#include <string>
#include <vector>

#include "core/EffectDeclaration.h"
#include "kit/IsfFile.h"

// What a module says of its ISF plugin besides the file.
struct IsfIdentity {
  const char* id;
  const char* name;
  const char* moduleName;
  uint32_t versionMajor;
  uint32_t versionMinor;
  // The pictures the file's IMPORTED names, by those names, as the module carries them.
  const ImportedImage* images = nullptr;
  uint32_t imageCount = 0;
};

// What host values make of an input's uniform, decided once from its TYPE.
enum class IsfValueKind : uint8_t { Float, Switch, Event, Choice, Colour, Point };

// How one ISF input maps onto host parameters and its uniform.
struct IsfParameterMap {
  const IsfInput* input;
  IsfValueKind kind;
  uint32_t firstParameter;
  uint32_t parameterCount;
  uint32_t firstValue;       // into the flattened uniform values
  std::vector<int> choices;  // a long's values
  // What host values 0 and 1 send: a float's range, a point's axes'.
  float low[2] = {0.0f, 0.0f};
  float high[2] = {1.0f, 1.0f};
};

class IsfEffect : public EffectDeclaration {
 public:
  // fragmentText: the .fs file; vertexText: the .vs file beside it, or "". A file that cannot be
  // read makes a declaration whose Error() says why and whose program does not compile.
  IsfEffect(const IsfIdentity& identity, const std::string& fragmentText,
            const std::string& vertexText);

  uint32_t ParameterCount() const override { return static_cast<uint32_t>(parameters_.size()); }
  ParameterDeclaration Parameter(uint32_t index) const override;
  EffectState* NewState() const override;

  const std::string& Error() const { return error_; }
  const IsfFile& File() const { return file_; }
  const std::vector<IsfParameterMap>& Maps() const { return maps_; }
  uint32_t ValueCount() const { return valueCount_; }

 private:
  struct HostParameter {
    std::string name;
    std::string explanation;
    ParameterDeclaration declared;
  };
  void AddParameter(const std::string& name, ParameterKind kind, float defaultValue,
                    const std::string& explanation, ParameterGroup group = ParameterGroup::None,
                    float low = 0.0f, float high = 1.0f);

  std::string error_;
  IsfFile file_;
  std::string fragment_;
  std::string vertex_;
  std::vector<HostParameter> parameters_;
  std::vector<IsfParameterMap> maps_;
  std::vector<NamedUniform> uniforms_;
  std::vector<std::string> uniformNames_;
  std::vector<PassPlan> passes_;
  std::vector<ImportedImage> images_;
  MultiPass multiPass_{};
  uint32_t valueCount_ = 0;
};

// One instance's values of an ISF plugin.
class IsfState : public EffectState {
 public:
  explicit IsfState(const IsfEffect& effect);

  int32_t Set(uint32_t index, float value) override;
  float Get(uint32_t index) const override;
  PatternValues Values() const override;
  bool DisplayText(uint32_t index, std::string* text) const override;

 private:
  void Update(const IsfParameterMap& map);

  const IsfEffect& effect_;
  std::vector<float> hostValues_;
  mutable std::vector<float> uniformValues_;
  // Events fire for the one frame after they are switched on.
  mutable std::vector<bool> eventPending_;
};

// A host value 0..1 of a range low..high, and back.
float IsfSliderValue(double value, double low, double high);

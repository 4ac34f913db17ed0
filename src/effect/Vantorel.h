// The ring-and-spoke pattern generator: the library's one plugin class, a pattern on the
// effect core.
#pragma once

#include <cstdint>

#include "effect/FragmentEffect.h"
#include "effect/ParameterTable.h"

// The pattern's fields as a copy, in declaration order: what tests may see of them.
struct VantorelFields {
  float speed;
  float vortexSpeed;
  float vortexFrequency;
  float linesSoftness;
  float mouseZ;
  float mouseW;
  float circlesSoftness;
  float size;
  float evenCirclesOffset;
  float oddCirclesOffset;
  int32_t linearScale;
  int32_t invertSpeed;
  float alphaMode;
};

class Vantorel : public FragmentEffect {
 public:
  Vantorel();
  ~Vantorel() override = default;

  // The registration's factory: one new instance into *instance, 0; or null and -1.
  static int32_t createInstance(CFreeFrameGLPlugin** instance);

  int32_t SetParameterFloat(uint32_t index, float value) override;
  float GetParameterFloat(uint32_t index) override;

  VantorelFields Fields() const;

 protected:
  PatternValues Values() const override;

 private:
  // The eleven parameters in host index order: name, type, default, start value, field.
  static const ParameterRow<Vantorel> parameterRows[];
  static const ParameterTable<Vantorel> parameters;

  void reset();

  float speed;
  float vortexSpeed;
  float vortexFrequency;
  float linesSoftness;
  float mouseZ;
  float mouseW;
  float circlesSoftness;
  float size;
  float evenCirclesOffset;
  float oddCirclesOffset;
  int32_t linearScale;
  int32_t invertSpeed;
  float alphaMode;
};

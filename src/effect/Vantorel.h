// The ring-and-spoke pattern generator: the library's one plugin class, a pattern on the
// effect core.
#pragma once

#include <cstdint>

#include "effect/FragmentEffect.h"
#include "effect/ParameterTable.h"

// The pattern's state, in declaration order: what the parameters drive.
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

  // A copy of the pattern's state, for tests and tools.
  VantorelFields Fields() const { return fields; }

 protected:
  PatternValues Values() const override;

 private:
  // The eleven parameters in host index order: name, type, default, start value, field.
  static const ParameterTable<VantorelFields> parameters;

  void reset();

  VantorelFields fields;
};

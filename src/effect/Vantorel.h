// The ring-and-spoke pattern generator: the library's one plugin class, a pattern on the
// effect core.
#pragma once

#include <cstdint>

#include "effect/FragmentEffect.h"
#include "effect/ParameterTable.h"

class Vantorel : public FragmentEffect {
 public:
  Vantorel();
  ~Vantorel() override = default;

  // The registration's factory: one new instance into *instance, 0; or null and -1.
  static int32_t createInstance(CFreeFrameGLPlugin** instance);

  int32_t SetParameterFloat(uint32_t index, float value) override;
  float GetParameterFloat(uint32_t index) override;

  // The pattern's state; public so that tests and tools can look at a live instance.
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

 protected:
  PatternValues Values() const override;

 private:
  // The eleven parameters in host index order: name, type, default, start value, field.
  static const ParameterTable<Vantorel> parameters;

  void reset();
};

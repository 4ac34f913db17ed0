// The ring-and-spoke pattern: its eleven parameters, what they make of a frame, and the
// declaration every face reads.
#pragma once

#include <cstdint>

#include "core/EffectDeclaration.h"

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

class VantorelState : public EffectState {
 public:
  VantorelState();

  int32_t Set(uint32_t index, float value) override;
  float Get(uint32_t index) const override;
  PatternValues Values() const override;

  VantorelFields Fields() const { return fields; }

 private:
  VantorelFields fields;
};

// The one declaration of the pattern plugin.
const EffectDeclaration& VantorelDeclaration();

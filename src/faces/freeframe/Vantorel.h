// The ring-and-spoke pattern as the FreeFrame library's plugin class.
#pragma once

#include <cstdint>

#include "faces/freeframe/FreeFrameEffect.h"
#include "pattern/VantorelPattern.h"

class Vantorel : public FreeFrameEffect {
 public:
  Vantorel();
  ~Vantorel() override = default;

  // The registration's factory: one new instance into *instance, 0; or null and -1.
  static int32_t createInstance(CFreeFrameGLPlugin** instance);

  // A copy of the pattern's state, for tests and tools.
  VantorelFields Fields() const { return static_cast<const VantorelState*>(State())->Fields(); }

 private:
  explicit Vantorel(VantorelState* state);
};

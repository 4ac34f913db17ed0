#include "faces/freeframe/Vantorel.h"

#include <new>

Vantorel::Vantorel() : Vantorel(new VantorelState) {}

Vantorel::Vantorel(VantorelState* state) : FreeFrameEffect(VantorelDeclaration(), state) {}

int32_t Vantorel::createInstance(CFreeFrameGLPlugin** instance) {
  if (instance == nullptr) return -1;
  VantorelState* state = new (std::nothrow) VantorelState;
  Vantorel* made = state != nullptr ? new (std::nothrow) Vantorel(state) : nullptr;
  if (made == nullptr) delete state;
  // An instance with a parameter missing would answer the host wrongly: refuse it.
  if (made != nullptr && made->DeclarationFailed()) {
    delete made;
    made = nullptr;
  }
  *instance = made;
  return made != nullptr ? 0 : -1;
}

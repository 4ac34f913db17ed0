// Parameter values cross plugMain as the bit patterns of 32-bit floats.
#pragma once

#include <cstdint>
#include <cstring>

namespace vantorel::host {

inline uint32_t BitsOf(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float FloatOf(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace vantorel::host

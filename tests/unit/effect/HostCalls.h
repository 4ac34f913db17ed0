// plugMain as a host calls it, for the tests that drive the registered Vantorel.
#pragma once

#include <cstdint>

#include "abi/FreeFrame.h"
#include "vantorel/host/EntryPoint.h"

// The registered plugin, linked in.
inline const vantorel::host::EntryPoint& Plugin() {
  static const vantorel::host::EntryPoint entry(&plugMain);
  return entry;
}

inline uint32_t Bits(float value) {
  return vantorel::host::BitsOf(value);
}

inline float FloatOf(uint32_t bits) {
  return vantorel::host::FloatOf(bits);
}

inline FFResult Call(uint32_t code, uint32_t value = 0, FFInstanceID id = 0) {
  return Plugin().Call(code, value, id);
}

inline FFResult CallWith(uint32_t code, const void* record, FFInstanceID id = 0) {
  return Plugin().CallWith(code, record, id);
}

inline FFResult SetParameter(FFInstanceID id, uint32_t index, float value) {
  return Plugin().SetFloat(id, index, value);
}

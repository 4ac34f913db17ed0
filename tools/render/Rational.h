// An exact frame rate as a fraction, for container time bases and timestamps.
#pragma once

#include <cstdint>

namespace vtool {

struct Rational {
  int64_t num = 30;
  int64_t den = 1;
};

// The simplest fraction for a rate given as a decimal: 30 -> 30/1, 29.97 -> 2997/100,
// 29.97002997 -> 30000/1001.
Rational RationalFromDouble(double value);

}  // namespace vtool

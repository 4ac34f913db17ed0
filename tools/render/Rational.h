// An exact frame rate such as 30000/1001.
#pragma once

#include <cstdint>

namespace vtool {

// Both terms positive, in lowest terms and at most 2^31 - 1, as video containers store them.
struct Rational {
  int64_t num = 30;
  int64_t den = 1;
  double Value() const { return static_cast<double>(num) / static_cast<double>(den); }
};

}  // namespace vtool

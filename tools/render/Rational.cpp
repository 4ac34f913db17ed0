#include "Rational.h"

#include <cmath>
#include <numeric>

namespace vtool {

Rational RationalFromDouble(double value) {
  // NTSC-style rates first, then powers of ten, each accepted when it reproduces the value.
  static const int64_t kDenominators[] = {1, 1001, 10, 100, 1000, 10000, 100000, 1000000};
  for (const int64_t den : kDenominators) {
    const double num = std::round(value * static_cast<double>(den));
    if (num >= 1.0 && std::fabs(num / static_cast<double>(den) - value) <= 1e-9 * value) {
      const int64_t whole = static_cast<int64_t>(num);
      const int64_t common = std::gcd(whole, den);
      return Rational{whole / common, den / common};
    }
  }
  const int64_t whole = std::max<int64_t>(1, std::llround(value * 1000000.0));
  const int64_t common = std::gcd(whole, int64_t{1000000});
  return Rational{whole / common, 1000000 / common};
}

}  // namespace vtool

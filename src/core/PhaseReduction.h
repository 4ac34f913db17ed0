// The phase a program is handed, from the phase accumulated in double precision.
#pragma once

#include <cmath>

// Whole turns of this many periods come off a periodic program's phase. Within half a turn either
// way (32 periods) the phase goes out as accumulated; a float spaces values there by under 1e-6.
constexpr double kPeriodsPerTurn = 64.0;

// The phase as a float: unreduced when period is 0 (a program that uses time as time), else less
// the whole turns that bring it nearest to 0, so that a float still resolves one frame's step
// after weeks of running.
inline float ReducedPhase(double phase, double period) {
  if (!(period > 0.0)) return static_cast<float>(phase);
  const double turn = period * kPeriodsPerTurn;
  return static_cast<float>(phase - turn * std::floor(phase / turn + 0.5));
}

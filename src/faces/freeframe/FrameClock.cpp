/*
 * Measures elapsed milliseconds on the platform tick counter, converting ticks with the rate read
 * at start.
 */
#include "faces/freeframe/FrameClock.h"

#include "platform/Platform.h"

void FrameClock::start() {
  ticksPerMs = static_cast<double>(platform::CounterFrequency()) / 1000.0;
  startCount = platform::CounterTicks();
}

double FrameClock::elapsedMs() const {
  return static_cast<double>(platform::CounterTicks() - startCount) / ticksPerMs;
}

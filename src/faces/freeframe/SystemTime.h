// The FreeFrame face's time: the high-resolution clock since the instance started, and the
// local date now. A live host draws in real time.
#pragma once

#include <ctime>

#include "core/TimeSource.h"
#include "faces/freeframe/FrameClock.h"

class SystemTime : public TimeSource {
 public:
  void Start() override { clock.start(); }
  double Seconds() override { return clock.elapsedMs() / 1000.0; }
  void Date(float date[4]) override;

  FrameClock clock;
};

// A local broken-down time as the frame's date: years since 1900, month 1..12, day, seconds since
// midnight.
void FrameDate(const std::tm& local, float date[4]);

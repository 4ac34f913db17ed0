// The frei0r face's time: the host's, set before each frame. The date the frame shows is a
// fixed origin (2000-01-01 00:00:00) plus that time, so each picture depends only on the host's
// time and the values.
#pragma once

#include "core/TimeSource.h"

class HostTime : public TimeSource {
 public:
  void Start() override {}
  double Seconds() override { return seconds_; }
  void Date(float date[4]) override;

  void Set(double seconds) { seconds_ = seconds; }

 private:
  double seconds_ = 0.0;
};

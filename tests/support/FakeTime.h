// A time source that tests set by hand, passed to the instance under test.
#pragma once

#include "core/TimeSource.h"

class FakeTime : public TimeSource {
 public:
  void Start() override {
    started_ = now_;
    ++starts_;
  }
  double Seconds() override {
    ++reads_;
    return now_ - started_;
  }
  void Date(float date[4]) override {
    for (int i = 0; i < 4; ++i) date[i] = date_[i];
  }

  void AdvanceSeconds(double seconds) { now_ += seconds; }
  // Years since 1900, month 1..12, day, seconds since midnight.
  void SetDate(float year, float month, float day, float seconds) {
    date_[0] = year;
    date_[1] = month;
    date_[2] = day;
    date_[3] = seconds;
  }
  // How often the code under test read the time, and started it.
  int Reads() const { return reads_; }
  int Starts() const { return starts_; }

 private:
  double now_ = 0.0;
  double started_ = 0.0;
  int reads_ = 0;
  int starts_ = 0;
  float date_[4] = {126.0f, 12.0f, 11.0f, 43200.0f};
};

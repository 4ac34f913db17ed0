// Where an effect's frames take their time from. Each face passes its own: the FreeFrame face
// its high-resolution clock and the local date, the frei0r face the host's time; tests a
// hand-set one.
#pragma once

class TimeSource {
 public:
  virtual ~TimeSource() = default;

  // Time 0 is now.
  virtual void Start() = 0;
  // Seconds since the last Start.
  virtual double Seconds() = 0;
  // The date the frame shows: years since 1900, month 1..12, day of the month, seconds since
  // midnight.
  virtual void Date(float date[4]) = 0;
};

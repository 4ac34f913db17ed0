// The moment of every frame, kept exact: frame n of a run is at n / fps seconds, computed from
// integers so that a range rendered alone gets the same times as inside a whole run.
#pragma once

#include <cstdint>
#include <string>

#include "PluginClock.h"
#include "Rational.h"

namespace vtool {

// Highest frame number a run may start at.
constexpr int64_t kMaxStartFrame = 100000000;

// "30", "29.97" (up to 9 decimals) or "30000/1001", between 0.01 and 1000 frames per second.
// The decimals of the NTSC rates, 23.976, 29.97, 59.94 and 119.88, mean 24000/1001, 30000/1001,
// 60000/1001 and 120000/1001; other decimals are taken as typed. Throws ToolError.
Rational ParseRate(const std::string& text);

// Seconds as a decimal ("5", "2.25"; up to 9 decimals, 0 to 10^6), in nanoseconds. Throws
// ToolError.
int64_t ParseSeconds(const std::string& text);

// An ISO 8601 date and time: 2026-12-12, 2026-12-12T18:30, 2026-12-12T18:30:00.5, each with
// an optional Z or +HH:MM / -HH:MM offset; without one it is local time. Answers nanoseconds
// since 1970-01-01 UTC. Throws ToolError.
int64_t ParseDate(const std::string& text);

// Latest time a frame may have, about 31 years: its nanoseconds stay far from overflowing.
constexpr int64_t kMaxFrameSeconds = 1000000000;

// Nanoseconds from frame 0 to frame n, rounded down; n / fps at most kMaxFrameSeconds.
int64_t FrameOffsetNs(int64_t n, const Rational& fps);

class FrameTimeline {
 public:
  // The run starts at a frame number...
  static FrameTimeline AtFrame(const Rational& fps, int64_t firstNumber);
  // ...or at a time in nanoseconds, numbered from the nearest frame. Throws ToolError when
  // that number would be too large.
  static FrameTimeline AtTime(const Rational& fps, int64_t startNs);

  // Throws ToolError when the run's frame i would be later than kMaxFrameSeconds.
  void CheckReaches(uint32_t i) const;

  const Rational& fps() const { return fps_; }
  // The number of the run's first frame, for sequence names.
  int64_t FirstNumber() const { return firstNumber_; }
  // The time of the run's frame i (0 for its first), in nanoseconds and in seconds.
  int64_t FrameNs(uint32_t i) const;
  double FrameSeconds(uint32_t i) const;

 private:
  Rational fps_;
  int64_t firstNumber_ = 0;
  int64_t startNs_ = -1;  // -1: frames fall on whole frame numbers
};

}  // namespace vtool

/*
 * Parses the rate, start-second and date options into exact integers and turns frame numbers into
 * times. Rates become reduced fractions, and seconds and dates become nanoseconds. Small readers
 * do the parsing; they advance a shared position and report malformed text by returning false.
 * FrameOffsetNs splits n * den by num into quotient and remainder, so each frame's time follows
 * from its number alone. FrameTimeline uses it either from frame 0 or, when a start time falls
 * between frames, from that start time.
 */
#include "FrameTime.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <numeric>

#include "ToolError.h"

namespace vtool {
namespace {

constexpr int64_t kMaxTerm = 2147483647;  // 2^31 - 1
constexpr int kMaxDecimals = 9;
constexpr int64_t kMaxSeconds = 1000000;

// Reads the digits at text[*at], at most maxDigits of them; false when there are none or more.
bool ReadDigits(const std::string& text, size_t* at, int maxDigits, int64_t* value, int* count) {
  *value = 0;
  *count = 0;
  // Stops at the first non-digit; an empty run or more than maxDigits digits fails, which keeps
  // value below 10^maxDigits.
  while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
    if (*count == maxDigits) return false;
    *value = *value * 10 + (text[*at] - '0');
    ++*count;
    ++*at;
  }
  return *count > 0;
}

// A decimal with up to 9 fraction digits as whole / 10^decimals; false when malformed.
bool ReadDecimal(const std::string& text, size_t* at, int64_t* whole, int* decimals) {
  int64_t integer = 0;
  int digits = 0;
  // Nine whole digits and nine decimals stay below 2^63.
  if (!ReadDigits(text, at, 9, &integer, &digits)) return false;
  *whole = integer;
  *decimals = 0;
  if (*at < text.size() && text[*at] == '.') {
    ++*at;
    int64_t fraction = 0;
    if (!ReadDigits(text, at, kMaxDecimals, &fraction, decimals)) return false;
    // Shifts the integer part by the fraction's digit count: "2.25" gives whole 225 with decimals
    // 2.
    for (int i = 0; i < *decimals; ++i) *whole *= 10;
    *whole += fraction;
  }
  return true;
}

int64_t PowerOfTen(int exponent) {
  int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Years count from March, so February and its leap day end the year, and a 400-year era has
  // 146097 days. For 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080,
  // and 4 * 146097 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int64_t DaysInMonth(int64_t year, int64_t month) {
  static const int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Centuries are leap years only when divisible by 400, so February 2000 has 29 days and February
  // 2100 has 28.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// One fixed-width number field of a date, exactly width digits, with its range.
bool ReadField(const std::string& text, size_t* at, int width, int64_t low, int64_t high,
               int64_t* value) {
  *value = 0;
  // Needs exactly width digits, so a shorter field fails even when its value would be in range.
  for (int i = 0; i < width; ++i, ++*at) {
    if (*at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[*at]))) return false;
    *value = *value * 10 + (text[*at] - '0');
  }
  return *value >= low && *value <= high;
}

bool Expect(const std::string& text, size_t* at, char wanted) {
  if (*at >= text.size() || text[*at] != wanted) return false;
  ++*at;
  return true;
}

[[noreturn]] void BadDate(const std::string& text, const std::string& why) {
  throw ToolError("--date", "\"" + text + "\" " + why +
                                "; give an ISO 8601 date such as 2026-12-12, 2026-12-12T18:30:00 "
                                "or 2026-12-12T18:30:00Z");
}

// Seconds from frame 0 to frame n, whole seconds kept exact.
double SecondsTo(int64_t n, const Rational& fps) {
  // Whole seconds come from integer division and only the remainder becomes a fraction: frame 30
  // at 30000/1001 gives 30030 / 30000, so 1 + 30/30000 = 1.001.
  const int64_t ticks = n * fps.den;
  return static_cast<double>(ticks / fps.num) +
         static_cast<double>(ticks % fps.num) / static_cast<double>(fps.num);
}

}  // namespace

Rational ParseRate(const std::string& text) {
  const auto bad = [&text](const std::string& why) {
    return ToolError("--fps", "\"" + text + "\" " + why);
  };
  size_t at = 0;
  int64_t num = 0;
  int64_t den = 1;
  int decimals = 0;
  if (!ReadDecimal(text, &at, &num, &decimals)) {
    throw bad("is not a rate such as 30, 29.97 or 30000/1001");
  }
  den = PowerOfTen(decimals);
  // A slash is read only after a whole number, so "29.97/2" stops here and fails the end check.
  if (at < text.size() && text[at] == '/' && decimals == 0) {
    ++at;
    int digits = 0;
    if (!ReadDigits(text, &at, 9, &den, &digits)) {
      throw bad("is not a rate such as 30, 29.97 or 30000/1001");
    }
    if (den == 0) throw bad("divides by zero");
  }
  if (at != text.size()) throw bad("is not a rate such as 30, 29.97 or 30000/1001");
  if (num == 0) throw bad("is not above 0");
  // Reducing first lets a typed fraction with a large common factor still pass the 2^31 - 1 limit.
  const int64_t common = std::gcd(num, den);
  num /= common;
  den /= common;
  if (num > kMaxTerm || den > kMaxTerm) throw bad("has terms above 2^31 - 1");
  // The NTSC rates as video people type them mean the exact rates, which no decimal is.
  if (decimals > 0) {
    // Example: "23.976" reduces to 2997/125, and 2997 * 1000 equals 24 * 999 * 125, so it becomes
    // 24000/1001.
    for (const int64_t base : {24, 30, 60, 120}) {
      // base * 1000/1001 to three decimals is base * 0.999: 29.97 for 30.
      if (num * 1000 == base * 999 * den) return Rational{base * 1000, 1001};
    }
  }
  if (num * 100 < den || num > 1000 * den) throw bad("is outside 0.01 to 1000 frames per second");
  return Rational{num, den};
}

int64_t ParseSeconds(const std::string& text) {
  size_t at = 0;
  int64_t whole = 0;
  int decimals = 0;
  // Tested before parsing so that a negative value gets its own message rather than the malformed
  // one.
  if (!text.empty() && text[0] == '-') {
    throw ToolError("--start", "\"" + text + "\" is before 0; it must not be negative");
  }
  if (!ReadDecimal(text, &at, &whole, &decimals) || at != text.size()) {
    throw ToolError("--start", "\"" + text + "\" is not a number of seconds such as 5 or 2.25");
  }
  // Example: "2.25" has whole 225 and decimals 2, so the scale is 10^7 and the result
  // 2,250,000,000 ns.
  const int64_t scale = PowerOfTen(kMaxDecimals - decimals);
  if (whole / PowerOfTen(decimals) > kMaxSeconds) {
    throw ToolError("--start", "\"" + text + "\" is above 1000000 seconds");
  }
  return whole * scale;
}

int64_t ParseDate(const std::string& text) {
  size_t at = 0;
  int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, fractionNs = 0;
  if (!ReadField(text, &at, 4, 1900, 2200, &year) || !Expect(text, &at, '-') ||
      !ReadField(text, &at, 2, 1, 12, &month) || !Expect(text, &at, '-') ||
      !ReadField(text, &at, 2, 1, 31, &day)) {
    BadDate(text, "has no date YYYY-MM-DD (years 1900 to 2200)");
  }
  if (day > DaysInMonth(year, month)) BadDate(text, "names a day the month does not have");
  // The time is optional; without it the date means midnight.
  if (at < text.size() && (text[at] == 'T' || text[at] == 't' || text[at] == ' ')) {
    ++at;
    if (!ReadField(text, &at, 2, 0, 23, &hour) || !Expect(text, &at, ':') ||
        !ReadField(text, &at, 2, 0, 59, &minute)) {
      BadDate(text, "has no time HH:MM");
    }
    if (at < text.size() && text[at] == ':') {
      ++at;
      if (!ReadField(text, &at, 2, 0, 59, &second)) BadDate(text, "has bad seconds");
      if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        int digits = 0;
        if (!ReadDigits(text, &at, kMaxDecimals, &fractionNs, &digits)) {
          BadDate(text, "has a bad fraction of a second");
        }
        // Pads the fraction to nine digits: ".5" reads 5 with one digit and becomes 500,000,000
        // ns.
        fractionNs *= PowerOfTen(kMaxDecimals - digits);
      }
    }
  }
  const int64_t clockSeconds = hour * 3600 + minute * 60 + second;
  if (at == text.size()) {
    // No offset: local time, as the plugin's own clock would show it.
    std::tm local{};
    local.tm_year = static_cast<int>(year - 1900);
    local.tm_mon = static_cast<int>(month - 1);
    local.tm_mday = static_cast<int>(day);
    local.tm_hour = static_cast<int>(hour);
    local.tm_min = static_cast<int>(minute);
    local.tm_sec = static_cast<int>(second);
    // -1 lets mktime decide whether daylight saving applies on that date.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) BadDate(text, "is not a local time here");
    return static_cast<int64_t>(seconds) * kNsPerSecond + fractionNs;
  }
  int64_t offsetSeconds = 0;
  // at is inside the text here, because the branch above returns at its end; a date without a time
  // may still carry an offset.
  if (text[at] == 'Z' || text[at] == 'z') {
    ++at;
  } else if (text[at] == '+' || text[at] == '-') {
    const int64_t sign = text[at] == '-' ? -1 : 1;
    ++at;
    int64_t offsetHours = 0, offsetMinutes = 0;
    if (!ReadField(text, &at, 2, 0, 23, &offsetHours)) BadDate(text, "has a bad offset");
    if (at < text.size()) {
      // The colon is optional: without it the minutes are read at once, so +05:30 and +0530 both
      // parse, and +05 at the end has minutes 0.
      Expect(text, &at, ':');
      if (!ReadField(text, &at, 2, 0, 59, &offsetMinutes)) BadDate(text, "has a bad offset");
    }
    // The offset is subtracted: 18:30 at +02:00 is 16:30 UTC.
    offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
  }
  if (at != text.size()) BadDate(text, "has more after the time");
  const int64_t utcSeconds = DaysFromCivil(year, month, day) * 86400 + clockSeconds - offsetSeconds;
  return utcSeconds * kNsPerSecond + fractionNs;
}

int64_t FrameOffsetNs(int64_t n, const Rational& fps) {
  // n * den stays below 2^63 for n up to 2^32; the remainder times 10^9 below 2^61.
  const int64_t ticks = n * fps.den;
  const int64_t whole = ticks / fps.num;
  const int64_t rest = ticks % fps.num;
  return whole * kNsPerSecond + rest * kNsPerSecond / fps.num;
}

FrameTimeline FrameTimeline::AtFrame(const Rational& fps, int64_t firstNumber) {
  FrameTimeline timeline;
  timeline.fps_ = fps;
  timeline.firstNumber_ = firstNumber;
  return timeline;
}

FrameTimeline FrameTimeline::AtTime(const Rational& fps, int64_t startNs) {
  const double frames = static_cast<double>(startNs) / kNsPerSecond * fps.Value();
  if (frames > static_cast<double>(kMaxStartFrame)) {
    throw ToolError("--start", "more than " + std::to_string(kMaxStartFrame) + " frames in");
  }
  // Rounds to the nearest frame: 2.25 s at 30 fps is 67.5 frames, numbered 68. Since 68/30 s is
  // not 2.25 s, startNs_ is kept. A start of 2 s gives frame 60 exactly and leaves startNs_ at -1.
  FrameTimeline timeline = AtFrame(fps, std::llround(frames));
  // A start on a whole frame is that frame, exactly as a whole run times it.
  if (FrameOffsetNs(timeline.firstNumber_, fps) != startNs) timeline.startNs_ = startNs;
  return timeline;
}

void FrameTimeline::CheckReaches(uint32_t i) const {
  // In start-time mode the run counts from 0 and the start's whole seconds are added; otherwise
  // the frame number itself is timed.
  const int64_t n = startNs_ < 0 ? firstNumber_ + i : int64_t{i};
  const int64_t before = startNs_ < 0 ? 0 : startNs_ / kNsPerSecond;
  if (n * fps_.den / fps_.num + before >= kMaxFrameSeconds) {
    throw ToolError("timing frames", "frame " + std::to_string(firstNumber_ + i) +
                                         " would be more than " + std::to_string(kMaxFrameSeconds) +
                                         " seconds in");
  }
}

int64_t FrameTimeline::FrameNs(uint32_t i) const {
  // Frames on whole numbers are timed from frame 0, so a range gets the same times as inside a
  // whole run.
  if (startNs_ < 0) return FrameOffsetNs(firstNumber_ + i, fps_);
  return startNs_ + FrameOffsetNs(i, fps_);
}

double FrameTimeline::FrameSeconds(uint32_t i) const {
  if (startNs_ >= 0) return static_cast<double>(startNs_) / kNsPerSecond + SecondsTo(i, fps_);
  return SecondsTo(firstNumber_ + i, fps_);
}

}  // namespace vtool

#include "faces/frei0r/HostTime.h"

#include <cmath>
#include <cstdint>

namespace {

// The Gregorian date of a day counted from 1970-01-01 (negative before it).
void CivilFromDays(int64_t days, int64_t* year, int* month, int* day) {
  days += 719468;  // from 0000-03-01, so that the leap day ends each 400-year era's year
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 is March
  *day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  *month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

constexpr int64_t kOriginDays = 10957;  // 2000-01-01 from 1970-01-01

}  // namespace

void HostTime::Date(float date[4]) {
  // Whole seconds, as the FreeFrame face's local date has them; times before 0 count back.
  const double whole = std::floor(std::isfinite(seconds_) ? seconds_ : 0.0);
  // Beyond a float's whole seconds the date means nothing: keep the arithmetic in range.
  const double bounded = std::fmax(std::fmin(whole, 1e15), -1e15);
  const int64_t total = static_cast<int64_t>(bounded);
  int64_t days = total / 86400;
  int64_t secondOfDay = total % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    days -= 1;
  }
  int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(kOriginDays + days, &year, &month, &day);
  date[0] = static_cast<float>(year - 1900);
  date[1] = static_cast<float>(month);
  date[2] = static_cast<float>(day);
  date[3] = static_cast<float>(secondOfDay);
}

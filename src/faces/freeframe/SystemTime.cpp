/*
 * Fills a frame's four-float date from the local clock: the platform breaks the current time down,
 * and FrameDate packs it as year, month, day and seconds.
 */
#include "faces/freeframe/SystemTime.h"

#include <ctime>

#include "platform/Platform.h"

void SystemTime::Date(float date[4]) {
  std::tm local{};
  platform::LocalTime(std::time(nullptr), &local);
  FrameDate(local, date);
}

void FrameDate(const std::tm& local, float date[4]) {
  date[0] = static_cast<float>(local.tm_year);
  date[1] = static_cast<float>(local.tm_mon) + 1.0f;
  date[2] = static_cast<float>(local.tm_mday);
  // For 14:30:05 this gives 14*3600 + 30*60 + 5 = 52205.
  date[3] = static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

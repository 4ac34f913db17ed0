// Reads every clock a plugin may read, each through the module's own imports; every reading
// is answered in nanoseconds.
#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <ctime>

// C linkage and default visibility keep each probe findable by its plain name in the built module.
#define PROBE extern "C" __attribute__((visibility("default")))

namespace {

template <typename Clock>
int64_t Nanoseconds() {
  // Counts from the clock's own epoch, so a steady-clock reading is comparable only with other
  // steady-clock readings.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

}  // namespace

PROBE int64_t ProbeClockGettime(clockid_t id) {
  timespec now{};
  // -1 marks a failed read; seconds are widened before scaling so the product cannot overflow a
  // 32-bit time_t.
  if (clock_gettime(id, &now) != 0) return -1;
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

PROBE int64_t ProbeGettimeofday() {
  timeval now{};
  if (gettimeofday(&now, nullptr) != 0) return -1;
  // Microseconds times 1000 give nanoseconds: 1 s and 500000 us read as 1500000000.
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + int64_t{now.tv_usec} * 1000;
}

PROBE int64_t ProbeTime() {
  // Whole seconds only, so the last nine digits are always zero.
  return static_cast<int64_t>(time(nullptr)) * 1000000000;
}

PROBE int64_t ProbeTimespecGet() {
  timespec now{};
  // timespec_get returns its base on success; any other value counts as failure.
  if (timespec_get(&now, TIME_UTC) != TIME_UTC) return -1;
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

PROBE int64_t ProbeSteadyClock() {
  return Nanoseconds<std::chrono::steady_clock>();
}

PROBE int64_t ProbeSystemClock() {
  return Nanoseconds<std::chrono::system_clock>();
}

PROBE int64_t ProbeHighResolutionClock() {
  return Nanoseconds<std::chrono::high_resolution_clock>();
}

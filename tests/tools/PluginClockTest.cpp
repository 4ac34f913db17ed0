// The clock redirection on a module that reads every clock: its reads follow the virtual time,
// CPU-time clocks and everyone else's reads keep real time, and the module gets its own clock
// back afterwards.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "PluginClock.h"

namespace vtool {
namespace {

using Probe = int64_t (*)();
using IdProbe = int64_t (*)(clockid_t);

// Each test opens the clock-probe module fresh with RTLD_LOCAL and closes it afterwards. Find
// looks up the module's probe functions by name.
class PluginClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An assertion failing in SetUp keeps the test body from running.
    module_ = dlopen(CLOCK_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (module_ != nullptr) dlclose(module_);
  }

  template <typename Function>
  Function Find(const char* name) {
    void* address = dlsym(module_, name);
    EXPECT_NE(address, nullptr) << name;
    // The caller must name a function with exactly the signature it asks for.
    return reinterpret_cast<Function>(address);
  }

  void* module_ = nullptr;
};

constexpr int64_t kMonotonic = 1234567890123;   // about 20 minutes
constexpr int64_t kReal = 1797093000123456789;  // 2026-12-12T16:30:00.123456789Z

TEST_F(PluginClockTest, TheModulesReadsAnswerTheVirtualTime) {
  PluginClock clock(module_);
  ASSERT_TRUE(clock.Redirected()) << clock.Reason();
  const char* kFunctions[] = {"clock_gettime",
                              "gettimeofday",
                              "time",
                              "timespec_get",
                              "std::chrono::steady_clock",
                              "std::chrono::system_clock"};
  for (const char* function : kFunctions) {
    EXPECT_NE(std::find(clock.Functions().begin(), clock.Functions().end(), function),
              clock.Functions().end())
        << function << " was not rebound";
  }
  // The time is set through the class rather than the instance: the monotonic value first, then
  // the real one, in nanoseconds.
  PluginClock::SetNow({kMonotonic, kReal});

  struct Case {
    const char* probe;
    int64_t wanted;
  };
  // Expected values are cut to each function's resolution. gettimeofday keeps microseconds, so
  // ...456789 becomes ...456000, and time keeps whole seconds. The probes appear to report
  // nanoseconds.
  const Case kCases[] = {
      {"ProbeGettimeofday", kReal / 1000 * 1000},
      {"ProbeTime", kReal / 1000000000 * 1000000000},
      {"ProbeTimespecGet", kReal},
      {"ProbeSteadyClock", kMonotonic},
      {"ProbeSystemClock", kReal},
      {"ProbeHighResolutionClock", kReal},
  };
  for (const Case& c : kCases) EXPECT_EQ(Find<Probe>(c.probe)(), c.wanted) << c.probe;

  struct IdCase {
    clockid_t id;
    const char* name;
    int64_t wanted;
  };
  // Every monotonic-family id, boot time included, answers the virtual monotonic value, and both
  // real-time ids answer the virtual real value.
  const IdCase kIds[] = {
      {CLOCK_MONOTONIC, "CLOCK_MONOTONIC", kMonotonic},
      {CLOCK_MONOTONIC_RAW, "CLOCK_MONOTONIC_RAW", kMonotonic},
      {CLOCK_MONOTONIC_COARSE, "CLOCK_MONOTONIC_COARSE", kMonotonic},
      {CLOCK_BOOTTIME, "CLOCK_BOOTTIME", kMonotonic},
      {CLOCK_REALTIME, "CLOCK_REALTIME", kReal},
      {CLOCK_REALTIME_COARSE, "CLOCK_REALTIME_COARSE", kReal},
  };
  const auto probe = Find<IdProbe>("ProbeClockGettime");
  for (const IdCase& c : kIds) EXPECT_EQ(probe(c.id), c.wanted) << c.name;

  // Time before 1970 rounds down, as the real functions do.
  PluginClock::SetNow({kMonotonic, -1500000000});
  // -1.5 s floors to -2 s in whole seconds. In microseconds, -1500000000 ns is exact.
  EXPECT_EQ(Find<Probe>("ProbeTime")(), -2000000000);
  EXPECT_EQ(Find<Probe>("ProbeGettimeofday")(), -1500000000);
}

TEST_F(PluginClockTest, CpuTimeAndEveryoneElsesClocksStayReal) {
  PluginClock clock(module_);
  ASSERT_TRUE(clock.Redirected()) << clock.Reason();
  PluginClock::SetNow({kMonotonic, kReal});
  const auto probe = Find<IdProbe>("ProbeClockGettime");

  // CPU time passes through: the module reads what this process reads, between two readings.
  const clockid_t kCpuClocks[] = {CLOCK_PROCESS_CPUTIME_ID, CLOCK_THREAD_CPUTIME_ID};
  // Each CPU clock is read in this thread just before and just after the probe, so a value passed
  // straight through must fall between the two readings.
  for (const clockid_t id : kCpuClocks) {
    timespec before{}, after{};
    clock_gettime(id, &before);
    const int64_t read = probe(id);
    clock_gettime(id, &after);
    EXPECT_GE(read, before.tv_sec * 1000000000 + before.tv_nsec) << "clock id " << id;
    EXPECT_LE(read, after.tv_sec * 1000000000 + after.tv_nsec) << "clock id " << id;
  }

  // This program's own clocks are not redirected: they move, and show this century.
  const auto first = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GT(std::chrono::steady_clock::now(), first);
  // The host's own steady and system clocks are checked to be moving and to differ from the
  // virtual values.
  EXPECT_NE(first.time_since_epoch().count(), kMonotonic);
  const int64_t wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  EXPECT_NE(wall / 1000000000, kReal / 1000000000);
  // time here is this program's own real seconds counter, checked only to be past a fixed bound.
  EXPECT_GT(time(nullptr), 1700000000);
}

TEST_F(PluginClockTest, TheModuleGetsItsClockBackAfterwards) {
  { PluginClock clock(module_); }
  const auto steady = Find<Probe>("ProbeSteadyClock");
  const int64_t first = steady();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Over a 2 ms sleep, the module's steady clock must advance by more than 1000000 ns.
  EXPECT_GT(steady(), first + 1000000) << "the steady clock stands still";
  EXPECT_GT(Find<Probe>("ProbeTime")() / 1000000000, 1700000000);
}

TEST(PluginClockReasonTest, SaysWhyNothingWasRebound) {
  // This module is expected to import no clock functions, so nothing can be rebound.
  void* module = dlopen(FAKE_SOURCE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  {
    PluginClock clock(module);
    EXPECT_FALSE(clock.Redirected());
    EXPECT_NE(clock.Reason().find("imports none of clock_gettime"), std::string::npos)
        << clock.Reason();
  }
  // Closed only after the inner block has destroyed the clock that used it.
  dlclose(module);
  // A null handle gives a clock that is not redirected, with a reason mentioning the link map.
  PluginClock none(nullptr);
  EXPECT_FALSE(none.Redirected());
  EXPECT_NE(none.Reason().find("link map"), std::string::npos) << none.Reason();
}

}  // namespace
}  // namespace vtool

// The texts of --fps, --start and --date, and the exact time of every frame.
#include <gtest/gtest.h>

#include <string>

#include "FrameTime.h"
#include "ToolError.h"

namespace vtool {
namespace {

TEST(ParseRateTest, KeepsRatesExact) {
  struct Case {
    const char* text;
    int64_t num;
    int64_t den;
  };
  // Rates are reduced to lowest terms: 23.98 is 2398/100, which is 1199/50, and 60/2 becomes 30/1.
  const Case kCases[] = {
      {"30", 30, 1},
      {"30000/1001", 30000, 1001},
      {"24000/1001", 24000, 1001},
      // The decimals video people type for the NTSC rates mean them.
      {"29.97", 30000, 1001},
      {"23.976", 24000, 1001},
      {"59.94", 60000, 1001},
      {"119.88", 120000, 1001},
      {"29.970", 30000, 1001},
      // Other decimals stay as typed.
      {"29.971", 29971, 1000},
      {"23.98", 1199, 50},
      {"2997/100", 2997, 100},
      {"25.0", 25, 1},
      {"60/2", 30, 1},
      {"0.01", 1, 100},
      {"1000", 1000, 1},
      {"1001/30000", 1001, 30000},
      {"12.5", 25, 2},
      {"0.000000001", 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    if (c.den == 0) {
      EXPECT_THROW(ParseRate(c.text), ToolError) << "below 0.01";
      continue;
    }
    const Rational rate = ParseRate(c.text);
    EXPECT_EQ(rate.num, c.num);
    EXPECT_EQ(rate.den, c.den);
  }
}

TEST(ParseRateTest, RejectsWhatIsNotARate) {
  const char* kCases[] = {"",
                          "abc",
                          "0",
                          "0/5",
                          "-30",
                          "+30",
                          "30/0",
                          "30/",
                          "/1001",
                          "29.97/2",
                          "30/1.5",
                          "1e3",
                          " 30",
                          "30 ",
                          "30fps",
                          "29.",
                          ".5",
                          "1/1000",
                          "1000.001",
                          "2001/2",
                          "30.0000000001",
                          "3000000000/3000000001",
                          "99999999999"};
  for (const char* text : kCases) {
    try {
      const Rational rate = ParseRate(text);
      ADD_FAILURE() << "\"" << text << "\" gave " << rate.num << "/" << rate.den;
    } catch (const ToolError& error) {
      // Every rejection must quote the text after "--fps: ", so the user sees which option and
      // value failed.
      EXPECT_NE(std::string(error.what()).find("--fps: \"" + std::string(text) + "\""),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(ParseSecondsTest, ReadsDecimalsToTheNanosecond) {
  struct Case {
    const char* text;
    int64_t ns;  // -1: rejected
  };
  // One nanosecond is the finest step accepted and 1000000 s the largest, so one digit finer or
  // one second more is rejected.
  const Case kCases[] = {
      {"5", 5000000000},
      {"2.25", 2250000000},
      {"0", 0},
      {"0.000000001", 1},
      {"1000000", 1000000000000000},
      {"1000001", -1},
      {"-1", -1},
      {"1e3", -1},
      {"", -1},
      {"0.0000000001", -1},
      {"5s", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    if (c.ns < 0) {
      EXPECT_THROW(ParseSeconds(c.text), ToolError);
    } else {
      EXPECT_EQ(ParseSeconds(c.text), c.ns);
    }
  }
}

TEST(ParseDateTest, ReadsIso8601WithOffsets) {
  constexpr int64_t kSecond = kNsPerSecond;
  struct Case {
    const char* text;
    int64_t ns;
  };
  // Each offset form, and a lowercase t and z or a space for T, lands on the same instant; seconds
  // may be left out and a fraction is kept to the nanosecond.
  const Case kCases[] = {
      {"2026-12-12T18:30:00Z", 1797100200 * kSecond},
      {"2026-12-12T18:30Z", 1797100200 * kSecond},
      {"2026-12-12t18:30:00z", 1797100200 * kSecond},
      {"2026-12-12 18:30:00Z", 1797100200 * kSecond},
      {"2026-12-12T19:30:00+01:00", 1797100200 * kSecond},
      {"2026-12-12T13:00:00-0530", 1797100200 * kSecond},
      {"2026-12-12T20:30:00+02", 1797100200 * kSecond},
      {"2026-12-12T18:30:00.25Z", 1797100200 * kSecond + 250000000},
      {"2026-12-12T00:00:00Z", 1797033600 * kSecond},
      {"2000-02-29T00:00:00Z", 951782400 * kSecond},
      {"1969-07-20T20:17:40Z", -14182940 * kSecond},
  };
  for (const Case& c : kCases) EXPECT_EQ(ParseDate(c.text), c.ns) << c.text;
  // Without an offset the time is local: a day later is 86400 s later, whatever the zone.
  EXPECT_EQ(ParseDate("2026-12-13T12:00:00") - ParseDate("2026-12-12T12:00:00"), 86400 * kSecond);
  // A date alone means its midnight, so adding 12 h gives noon.
  EXPECT_EQ(ParseDate("2026-12-12T12:00"), ParseDate("2026-12-12") + 12 * 3600 * kSecond);
}

TEST(ParseDateTest, RejectsWhatIsNotADate) {
  const char* kCases[] = {"",
                          "today",
                          "2026-12",
                          "2026-13-01",
                          "2026-02-29",
                          "2026-04-31",
                          "2026-12-00",
                          "26-12-12",
                          "2026/12/12",
                          "2026-12-12T24:00",
                          "2026-12-12T18",
                          "2026-12-12T18:60",
                          "2026-12-12T18:30:61",
                          "2026-12-12T18:30:00.Z",
                          "2026-12-12T18:30:00+25:00",
                          "2026-12-12T18:30:00+01:",
                          "2026-12-12T18:30:00 UTC",
                          "2026-12-12T18:30:00ZZ",
                          "1899-12-31",
                          "2201-01-01"};
  for (const char* text : kCases) {
    try {
      const int64_t ns = ParseDate(text);
      ADD_FAILURE() << "\"" << text << "\" gave " << ns;
    } catch (const ToolError& error) {
      EXPECT_NE(std::string(error.what()).find("--date: \"" + std::string(text) + "\""),
                std::string::npos)
          << error.what();
    }
  }
}

TEST(FrameTimelineTest, ARangeHasTheTimesOfTheWholeRun) {
  // The last rate is 1/20 fps, 20 s a frame, so large frame numbers reach far into the timeline.
  const Rational kRates[] = {{30, 1}, {30000, 1001}, {24000, 1001}, {2997, 100}, {1, 20}};
  for (const Rational& fps : kRates) {
    SCOPED_TRACE(std::to_string(fps.num) + "/" + std::to_string(fps.den));
    const FrameTimeline whole = FrameTimeline::AtFrame(fps, 0);
    const FrameTimeline range = FrameTimeline::AtFrame(fps, 1234567);
    const FrameTimeline byTime =
        FrameTimeline::AtTime(fps, FrameOffsetNs(1234567, fps));  // the same frame by time
    EXPECT_EQ(range.FirstNumber(), 1234567);
    EXPECT_EQ(byTime.FirstNumber(), 1234567);
    for (uint32_t i : {0u, 1u, 999u}) {
      // A range must reproduce the whole run's times exactly, not just approximately.
      EXPECT_EQ(range.FrameNs(i), whole.FrameNs(1234567 + i)) << "frame " << i;
      EXPECT_EQ(byTime.FrameNs(i), whole.FrameNs(1234567 + i)) << "frame " << i;
      EXPECT_DOUBLE_EQ(range.FrameSeconds(i), whole.FrameSeconds(1234567 + i));
    }
  }
}

TEST(FrameTimelineTest, FramesAreAtExactMoments) {
  const FrameTimeline ntsc = FrameTimeline::AtFrame({30000, 1001}, 0);
  EXPECT_EQ(ntsc.FrameNs(30000), 1001 * kNsPerSecond) << "30000 frames last 1001 s";
  // 1001/30000 s is 33366666.67 ns, kept as 33366666.
  EXPECT_EQ(ntsc.FrameNs(1), 33366666) << "1001/30000 s, rounded down";
  EXPECT_EQ(ntsc.FrameSeconds(30000), 1001.0);
  const FrameTimeline thirty = FrameTimeline::AtFrame({30, 1}, 0);
  // 29/30 s is 966666666.67 ns, also rounded down.
  EXPECT_EQ(thirty.FrameNs(29), 966666666);
  // The latest frame allowed, and the first one too late.
  const FrameTimeline slow = FrameTimeline::AtFrame({1, 100}, 0);
  EXPECT_NO_THROW(slow.CheckReaches(9999999));
  // At 1/100 fps each frame is 100 s later, so frame 9999999 is 100 s before the limit and frame
  // 10000000 reaches the limit itself, which is rejected.
  EXPECT_EQ(slow.FrameNs(9999999), (kMaxFrameSeconds - 100) * kNsPerSecond);
  EXPECT_THROW(slow.CheckReaches(10000000), ToolError);

  // A start between frames keeps its time; its number is the nearest frame's.
  const FrameTimeline between = FrameTimeline::AtTime({30000, 1001}, 5 * kNsPerSecond);
  // 5 s at 30000/1001 fps is 149.85 frames, and the nearest frame is 150.
  EXPECT_EQ(between.FirstNumber(), 150);  // 149.85 frames in
  EXPECT_EQ(between.FrameNs(0), 5 * kNsPerSecond);
  // Two frames later is 2002/30000 s, 66733333.3 ns, counted from the start's own time, not from
  // frame 150.
  EXPECT_EQ(between.FrameNs(2), 5 * kNsPerSecond + 66733333);
  EXPECT_DOUBLE_EQ(between.FrameSeconds(0), 5.0);
  // 1000000 s is the largest start that parses, yet at 1000 fps this start is still rejected.
  EXPECT_THROW(FrameTimeline::AtTime({1000, 1}, 1000000 * kNsPerSecond), ToolError);
}

}  // namespace
}  // namespace vtool

// The viewer's steering of the plugin's time, with a clock that records what it was told.
#include <gtest/gtest.h>

#include <vector>

#include "Timeline.h"

namespace vtool {
namespace {

class RecordingClock : public PluginClock {
 public:
  explicit RecordingClock(bool redirected) : redirected_(redirected) {}
  bool Redirected() const override { return redirected_; }
  void SetNow(double seconds) override { told.push_back(seconds); }
  std::vector<double> told;

 private:
  bool redirected_;
};

TEST(TimelineTest, RunsPausesAndStepsAFrameAtATime) {
  RecordingClock clock(true);
  Timeline timeline(clock);
  timeline.Start(std::nullopt);
  EXPECT_FALSE(timeline.Paused());
  timeline.Advance(0.5);
  timeline.TogglePause();
  timeline.Advance(10.0);  // paused: real time passing changes nothing
  EXPECT_EQ(clock.told, (std::vector<double>{0.5, 0.5}));
  timeline.Step(3);
  EXPECT_DOUBLE_EQ(timeline.Now(), 0.5 + 3 * Timeline::kStepSeconds);
  timeline.Step(-100);
  EXPECT_EQ(timeline.Now(), 0.0) << "stepped before the origin";
  ASSERT_TRUE(timeline.Moment().has_value());
  EXPECT_EQ(*timeline.Moment(), 0.0);
}

TEST(TimelineTest, AStartFromAPresetShowsThatMomentPaused) {
  RecordingClock clock(true);
  Timeline timeline(clock);
  timeline.Start(2.5);
  timeline.Advance(1.0);
  EXPECT_TRUE(timeline.Paused());
  EXPECT_EQ(clock.told, std::vector<double>{2.5});
}

TEST(TimelineTest, APluginInRealTimeIsLeftAloneAndRecordsNoMoment) {
  RecordingClock clock(false);
  Timeline timeline(clock);
  timeline.Start(2.5);
  EXPECT_FALSE(timeline.Paused());
  timeline.TogglePause();
  timeline.Step(1);
  EXPECT_FALSE(timeline.Paused());
  timeline.Advance(1.0);
  EXPECT_DOUBLE_EQ(timeline.Now(), 3.5);  // shown, but not what the plugin drew at
  EXPECT_FALSE(timeline.Moment().has_value());
}

}  // namespace
}  // namespace vtool

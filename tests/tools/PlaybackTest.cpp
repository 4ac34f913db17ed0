// The viewer's steering of the plugin's time, with a clock that records what it was told.
#include <gtest/gtest.h>

#include <vector>

#include "Playback.h"

namespace vtool {
namespace {

class RecordingTime : public PluginTime {
 public:
  explicit RecordingTime(bool redirected) : redirected_(redirected) {}
  bool Redirected() const override { return redirected_; }
  void SetNow(double seconds) override { told.push_back(seconds); }
  std::vector<double> told;

 private:
  bool redirected_;
};

TEST(PlaybackTest, RunsPausesAndStepsAFrameAtATime) {
  RecordingTime time(true);
  Playback playback(time);
  playback.Start(std::nullopt);
  EXPECT_FALSE(playback.Paused());
  playback.Advance(0.5);
  playback.TogglePause();
  playback.Advance(10.0);  // paused: real time passing changes nothing
  EXPECT_EQ(time.told, (std::vector<double>{0.5, 0.5}));
  playback.Step(3);
  EXPECT_DOUBLE_EQ(playback.Now(), 0.5 + 3 * Playback::kStepSeconds);
  playback.Step(-100);
  EXPECT_EQ(playback.Now(), 0.0) << "stepped before the origin";
  ASSERT_TRUE(playback.Moment().has_value());
  EXPECT_EQ(*playback.Moment(), 0.0);
}

TEST(PlaybackTest, AStartFromAPresetShowsThatMomentPaused) {
  RecordingTime time(true);
  Playback playback(time);
  playback.Start(2.5);
  playback.Advance(1.0);
  EXPECT_TRUE(playback.Paused());
  EXPECT_EQ(time.told, std::vector<double>{2.5});
}

TEST(PlaybackTest, APluginInRealTimeIsLeftAloneAndRecordsNoMoment) {
  RecordingTime time(false);
  Playback playback(time);
  playback.Start(2.5);
  EXPECT_FALSE(playback.Paused());
  playback.TogglePause();
  playback.Step(1);
  EXPECT_FALSE(playback.Paused());
  playback.Advance(1.0);
  EXPECT_DOUBLE_EQ(playback.Now(), 3.5);  // shown, but not what the plugin drew at
  EXPECT_FALSE(playback.Moment().has_value());
}

}  // namespace
}  // namespace vtool

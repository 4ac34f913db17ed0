// The frei0r module driven by hand, for what real hosts do not show: threads, instances that are
// never drawn, NULL instances, unloading, and many instances made and freed.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Frei0rModule.h"
#include "PatternReference.h"

namespace {

// Small frames keep the per-pixel checks quick; Draw and Grey index every frame as y * kWidth + x,
// so frames of other sizes cannot go through them.
constexpr unsigned kWidth = 64;
constexpr unsigned kHeight = 48;
// What the module names each instance's thread.
const char kInstanceThread[] = "vantorel-frei0r";

// Counts this process's open descriptors by listing /proc/self/fd, skipping the dot entries, and
// answers 0 if the directory cannot be opened. The listing's own descriptor is counted too, so a
// count is only compared with another count.
int OpenFileCount() {
  int count = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(fds)) {
      if (entry->d_name[0] != '.') ++count;
    }
    closedir(fds);
  }
  return count;
}

using Frame = std::vector<uint32_t>;

class Frei0rFaceTest : public ::testing::Test {
 protected:
  // Each test gets a freshly loaded module that init accepted with 1; a failed load stops the test
  // and shows the dlopen or dlsym message from Error().
  void SetUp() override {
    module_ = std::make_unique<Frei0rModule>(VANTOREL_FREI0R_MODULE);
    ASSERT_TRUE(module_->Loaded()) << module_->Error();
    ASSERT_EQ(module_->init(), 1);
  }

  Frei0rModule& M() { return *module_; }

  // The frame is filled with one fixed word first, so pixels the module never writes stay apart
  // from drawn ones. No input is passed, as a source is called.
  Frame Draw(f0r_instance_t instance, double seconds) {
    Frame out(kWidth * kHeight, 0xDEADBEEFu);
    M().update(instance, seconds, nullptr, out.data());
    return out;
  }

  // Grey of pixel (x, y), y from the top, as the host got it.
  static int Grey(const Frame& frame, unsigned x, unsigned y) {
    // Only the lowest byte of the packed pixel is read; it is the value compared with
    // ReferenceGrey.
    return static_cast<int>(frame[y * kWidth + x] & 0xFFu);
  }

  std::unique_ptr<Frei0rModule> module_;
};

// Checks the plugin info, then the name, type, an explanation and the default a new instance
// reports for eight of the eleven parameters. Indices 3, 4 and 7 are not checked here.
TEST_F(Frei0rFaceTest, DeclaresTheElevenParametersOfTheFreeFrameBuild) {
  f0r_plugin_info_t info{};
  M().getPluginInfo(&info);
  EXPECT_STREQ(info.name, "vantorel");
  EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_SOURCE);
  EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
  EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
  ASSERT_EQ(info.num_params, 11);
  struct Case {
    int index;
    const char* name;
    int type;
    double defaultValue;
  };
  const Case kCases[] = {
      {0, "Speed", F0R_PARAM_DOUBLE, 0.1},
      {1, "Vortex Speed", F0R_PARAM_DOUBLE, 0.0},
      {2, "Vortex Frequence", F0R_PARAM_DOUBLE, 0.0},
      {5, "Size", F0R_PARAM_DOUBLE, 0.2},
      {6, "Even Circles Offset", F0R_PARAM_DOUBLE, 0.5},
      {8, "Alpha Mode", F0R_PARAM_DOUBLE, 0.0},
      {9, "Linear Scale", F0R_PARAM_BOOL, 0.0},
      {10, "Invert Speed", F0R_PARAM_BOOL, 0.0},
  };
  f0r_instance_t instance = M().construct(kWidth, kHeight);
  ASSERT_NE(instance, nullptr);
  for (const Case& c : kCases) {
    f0r_param_info_t param{};
    M().getParamInfo(&param, c.index);
    EXPECT_STREQ(param.name, c.name) << "parameter " << c.index;
    EXPECT_EQ(param.type, c.type) << c.name;
    ASSERT_NE(param.explanation, nullptr) << c.name;
    // An explanation of ten characters or fewer counts as missing.
    EXPECT_GT(std::string(param.explanation).size(), 10u) << c.name;
    // Hosts read the defaults from a new instance.
    double value = -1.0;
    M().getParamValue(instance, &value, c.index);
    // Compared at float precision, so a default held in single precision still matches 0.1.
    EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.defaultValue)) << c.name;
  }
  M().destruct(instance);
}

TEST_F(Frei0rFaceTest, SwitchesAreOnFromHalfAndValuesAreStoredAsGiven) {
  f0r_instance_t instance = M().construct(kWidth, kHeight);
  struct Case {
    int index;
    double set;
    double readBack;
  };
  // Switches read back 1.0 from 0.5 up, so 0.7 gives 1.0 and 0.4 gives 0.0. Doubles come back
  // unclamped, so 1.5 stays 1.5. Indices 11 and -1 lie outside the eleven parameters: the set is
  // ignored and the read gives 0.0.
  const Case kCases[] = {{10, 0.7, 1.0}, {10, 0.4, 0.0}, {9, 1.0, 1.0}, {0, 0.375, 0.375},
                         {0, 1.5, 1.5},  {11, 0.5, 0.0}, {-1, 0.5, 0.0}};
  for (const Case& c : kCases) {
    double value = c.set;
    M().setParamValue(instance, &value, c.index);
    double got = -1.0;
    M().getParamValue(instance, &got, c.index);
    EXPECT_DOUBLE_EQ(got, c.readBack) << "parameter " << c.index << " set to " << c.set;
  }
  M().destruct(instance);
}

// Passes NULL for each instance and info argument, then NULL value and output pointers on a live
// instance. Passing means no crash, and the frame must still hold its fill word.
TEST_F(Frei0rFaceTest, EveryEntryPointTakesANullInstance) {
  double value = 0.5;
  Frame out(kWidth * kHeight, 0x12345678u);
  M().setParamValue(nullptr, &value, 0);
  M().getParamValue(nullptr, &value, 0);
  M().update(nullptr, 1.0, nullptr, out.data());
  M().update2(nullptr, 1.0, nullptr, nullptr, nullptr, out.data());
  M().destruct(nullptr);
  M().getPluginInfo(nullptr);
  M().getParamInfo(nullptr, 0);
  f0r_instance_t instance = M().construct(kWidth, kHeight);
  M().setParamValue(instance, nullptr, 0);
  M().getParamValue(instance, nullptr, 0);
  M().update(instance, 1.0, nullptr, nullptr);
  M().destruct(instance);
  EXPECT_EQ(out[0], 0x12345678u) << "a NULL instance wrote the frame";
}

// Over 1000 instances of 640 x 480, neither construct nor destruct may change the thread count at
// any point. The drawing thread seen in the unload test may therefore only start once an instance
// draws.
TEST_F(Frei0rFaceTest, ConstructionStartsNoThreadAndDestructionLeavesNone) {
  const int before = ThreadCount();
  // As GStreamer does while it scans plugins: instances made and dropped, never drawn.
  for (int i = 0; i < 1000; ++i) {
    f0r_instance_t instance = M().construct(640, 480);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(ThreadCount(), before) << "construct started a thread";
    M().destruct(instance);
  }
  EXPECT_EQ(ThreadCount(), before);
}

TEST_F(Frei0rFaceTest, DrawsTheReferenceFromAnyThreadAndIgnoresASourcesInput) {
  f0r_instance_t instance = M().construct(kWidth, kHeight);
  double speed = 0.25;
  M().setParamValue(instance, &speed, 0);
  // Drawn from a thread other than the constructing one, with a bogus input as MLT passes.
  Frame first(kWidth * kHeight, 0u);
  std::thread([&] {
    M().update(instance, 2.0, reinterpret_cast<const uint32_t*>(0x1c200), first.data());
  }).join();
  PatternParams params;
  // The reference time is seconds times Speed times 2: 2.0 * 0.25 * 2.0 = 1.0.
  params.time = static_cast<float>(2.0 * 0.25 * 2.0);
  int beyond = 0;
  for (unsigned y = 0; y < kHeight; ++y) {
    for (unsigned x = 0; x < kWidth; ++x) {
      // Frame row 0 is the top, while the reference counts rows from the bottom, so y = 0 is
      // compared with reference row 47.
      const int want = ReferenceGrey(params, static_cast<int>(x), static_cast<int>(kHeight - 1 - y),
                                     kWidth, kHeight);
      // A pixel is off only when its grey differs by more than 3. Up to 1 percent of the 3072
      // pixels, 30 of them, may be off.
      if (std::abs(Grey(first, x, y) - want) > 3) ++beyond;
      // Alpha, the top byte, must be 0xFF on every pixel, not only on most.
      EXPECT_EQ(first[y * kWidth + x] >> 24, 0xFFu) << "alpha at " << x << ", " << y;
    }
  }
  EXPECT_LE(beyond, static_cast<int>(kWidth * kHeight / 100)) << "pixels off the reference";
  // The same moment again, on this thread: the same picture.
  EXPECT_EQ(Draw(instance, 2.0), first);
  // Destroyed on a third thread, as GStreamer does.
  std::thread([&] { M().destruct(instance); }).join();
}

// Draws late, then early, then late again. Equal late frames show that a picture depends on time
// and parameters only, not on earlier draws. A second instance with the same Vortex Speed must
// then draw that same picture.
TEST_F(Frei0rFaceTest, PicturesDependOnlyOnTimeWhateverTheOrder) {
  f0r_instance_t instance = M().construct(kWidth, kHeight);
  double speed = 0.6;
  M().setParamValue(instance, &speed, 1);  // Vortex Speed
  const Frame late = Draw(instance, 7.25);
  const Frame early = Draw(instance, 0.5);
  const Frame lateAgain = Draw(instance, 7.25);
  EXPECT_EQ(late, lateAgain) << "a frame drawn after an earlier one differs";
  EXPECT_NE(late, early);
  f0r_instance_t other = M().construct(kWidth, kHeight);
  M().setParamValue(other, &speed, 1);
  EXPECT_EQ(Draw(other, 7.25), late) << "another instance draws another picture";
  M().destruct(other);
  M().destruct(instance);
}

// Four threads draw the same instance ten times each, at once. Every result must equal the frame
// drawn alone first, so concurrent calls may not mix their output or their state.
TEST_F(Frei0rFaceTest, CallsFromSeveralThreadsAtOnceAreServedInTurn) {
  f0r_instance_t instance = M().construct(kWidth, kHeight);
  const Frame wanted = Draw(instance, 1.5);
  std::vector<Frame> frames(4, Frame(kWidth * kHeight, 0u));
  std::vector<std::thread> threads;
  for (Frame& frame : frames) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10; ++i) M().update(instance, 1.5, nullptr, frame.data());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Frame& frame : frames) EXPECT_EQ(frame, wanted);
  M().destruct(instance);
}

// The warm-up draw comes before the file count, so anything the driver opens on first use is
// already in the baseline. After 1000 instances, each drawn once at times from 0 to 33.3 s, the
// count must match and no thread may keep the instance name.
TEST_F(Frei0rFaceTest, InstancesDrawnAndFreedLeaveNoThreadOrFile) {
  // One drawn instance first: the driver's own files and threads, opened once, stay.
  f0r_instance_t warm = M().construct(kWidth, kHeight);
  Draw(warm, 0.0);
  M().destruct(warm);
  const int files = OpenFileCount();
  for (int i = 0; i < 1000; ++i) {
    f0r_instance_t instance = M().construct(kWidth, kHeight);
    Draw(instance, i / 30.0);
    M().destruct(instance);
  }
  // The driver's pools may grow under load; the instances' own threads must all be gone.
  EXPECT_EQ(SettledThreadCount(kInstanceThread, 0), 0);
  EXPECT_EQ(OpenFileCount(), files);
}

// One draw must leave exactly one thread with the instance name. After destruct and deinit, that
// thread must be gone within SettledThreadCount's wait, and closing the library must remove its
// mapping from the process.
TEST_F(Frei0rFaceTest, UnloadsAfterDestructWithNoThreadLeft) {
  f0r_instance_t instance = M().construct(kWidth, kHeight);
  Draw(instance, 1.0);
  EXPECT_EQ(ThreadCount(kInstanceThread), 1) << "drawing runs on a thread of the instance";
  M().destruct(instance);
  M().deinit();
  EXPECT_EQ(SettledThreadCount(kInstanceThread, 0), 0) << "destruct left the instance's thread";
  EXPECT_TRUE(M().Unload()) << "the module is still mapped after dlclose";
}

}  // namespace

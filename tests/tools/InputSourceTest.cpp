// Which frame of a clip an input shows at a moment: the last one due, counted from the first
// frame, starting over at the end, whatever order the moments come in.
#include <gtest/gtest.h>

#include <string>

#include "InputSource.h"
#include "Pictures.h"
#include "PngFile.h"
#include "ToolError.h"
#include "ToolRun.h"

namespace {

// The clip frame a flat grey picture shows; -1 for any other level.
int FrameShown(const vantorel::host::PictureRows& rows) {
  for (int frame = 0; frame < 16; ++frame) {
    if (rows.rgba[0] == GreyClipLevel(frame)) return frame;
  }
  return -1;
}

TEST(InputSourceTest, EachMomentShowsTheLastFrameDueAndTheClipLoops) {
  ScratchFolder scratch;
  const std::string clip = scratch.File("grey.y4m");
  ASSERT_TRUE(WriteGreyClip(clip, "30:1", 5));  // frame i at i/30 s, 1/6 s long
  vtool::InputSource source(clip);
  EXPECT_FALSE(source.still());
  struct Case {
    int64_t ns;
    int frame;
  };
  // In this order: on, back, around the frame and loop boundaries.
  const Case kCases[] = {
      {0, 0},          {33333332, 0},
      {33333333, 1},  // 1/30 s in whole nanoseconds, as the renderer's clock counts it
      {66666666, 2},   {100000000, 3},
      {166666665, 4},  {166666666, 0},   // 5/30 s: the clip starts over
      {200000000, 1},  {50000000, 1},    // back again
      {-20, 0},        {1666666666, 0},  // ten loops on
      {1799999999, 3},  // 1.8 s less 1 ns: frame 4 of the tenth loop is not due yet
      {1800000000, 4}, {33333333, 1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(FrameShown(source.PictureAt(c.ns).rows), c.frame) << "at " << c.ns << " ns";
  }
}

TEST(InputSourceTest, PicturesAndSingleFramesAreStills) {
  ScratchFolder scratch;
  const uint8_t pixel[4] = {10, 20, 30, 255};
  const std::string png = scratch.File("one.png");
  vtool::SavePng(png, 1, 1, pixel);
  const std::string single = scratch.File("single.y4m");
  ASSERT_TRUE(WriteGreyClip(single, "30:1", 1));
  for (const std::string& path : {png, single}) {
    SCOPED_TRACE(path);
    vtool::InputSource source(path);
    EXPECT_TRUE(source.still());
    const vtool::InputPicture first = source.PictureAt(0);
    const vtool::InputPicture later = source.PictureAt(123456789);
    EXPECT_EQ(later.version, first.version) << "a still was converted again";
    EXPECT_EQ(later.rows.rgba[0], first.rows.rgba[0]);
  }
}

}  // namespace

// The renderer's pure parts: option texts, output names, parameter assignments, frame rates
// and the frame filters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LoopCrossfade.h"
#include "OutputPlan.h"
#include "ParameterAssignment.h"
#include "Rational.h"
#include "StagedFile.h"
#include "Supersample.h"
#include "ToolError.h"
#include "VideoFormats.h"

namespace vtool {
namespace {

// Parameters 3 and 4 make "Mix=Ratio" ambiguous on purpose. Read whole, the trimmed name is
// parameter 3's "Mix=Ratio". Read only up to the first '=', it names "Mix", the text parameter 4,
// with "Ratio" as its value.
std::vector<ParameterInfo> SomeParameters() {
  std::vector<ParameterInfo> parameters(5);
  parameters[0] = {0, "Speed", FF_TYPE_STANDARD, 0.1f, ""};
  parameters[1] = {1, "Even Circles Off", FF_TYPE_STANDARD, 0.5f, ""};
  parameters[2] = {2, "Caption", FF_TYPE_TEXT, 0.0f, "hello"};
  // Host name fields are fixed-width and may carry blanks; a name may hold '=' itself.
  parameters[3] = {3, " Mix=Ratio  ", FF_TYPE_STANDARD, 0.5f, ""};
  parameters[4] = {4, "Mix", FF_TYPE_TEXT, 0.0f, ""};
  return parameters;
}

// Digits before '=' are taken as an index: "1=0.75" sets parameter 1. Tracing the split for
// "Mix=Ratio=0.25": "Mix=Ratio" is the longest text before an '=' that is a name, so it goes to
// index 3 with 0.25. For plain "Mix=Ratio" the only '=' leaves "Mix", so it goes to index 4 with
// the text "Ratio".
TEST(ParseAssignmentTest, ResolvesNamesIndicesAndValues) {
  struct Case {
    const char* text;
    uint32_t index;
    float number;
    const char* words;
  };
  const Case kCases[] = {
      {"Speed=0.25", 0, 0.25f, ""},
      {"SPEED=-1e-3", 0, -1e-3f, ""},
      {"even circles off=1", 1, 1.0f, ""},
      {"1=0.75", 1, 0.75f, ""},
      {"0=3", 0, 3.0f, ""},
      {"Caption=some text", 2, 0.0f, "some text"},
      // Spaces around '=' and at the ends are layout, in --set as in a preset.
      {"Speed = 0.3", 0, 0.3f, ""},
      {" Even Circles Off\t= 1 ", 1, 1.0f, ""},
      {"Speed= 1", 0, 1.0f, ""},
      {"Caption = some text ", 2, 0.0f, "some text"},
      // A text value may hold '=': the split is where a parameter's name ends.
      {"Caption=a=b", 2, 0.0f, "a=b"},
      {"Caption = x = 1 ", 2, 0.0f, "x = 1"},
      // Names are matched trimmed; the longest that is a name wins.
      {"Mix=Ratio=0.25", 3, 0.25f, ""},
      {"mix=ratio = 1", 3, 1.0f, ""},
      {"Mix=Ratio", 4, 0.0f, "Ratio"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const ParameterAssignment got = ParseAssignment(c.text, SomeParameters());
    // A standard parameter's text stays empty and a text parameter's number stays 0, so every case
    // checks all three fields.
    EXPECT_EQ(got.index, c.index);
    EXPECT_FLOAT_EQ(got.value.number, c.number);
    EXPECT_EQ(got.value.text, c.words);
  }
}

// Each text must throw ToolError. "9" and "-1" fall outside indices 0 to 4, and "99999999999999"
// does not fit an index. "1e99" is beyond a float, "inf" is not finite, "1,5" uses a comma, and
// "Speed= " has an empty value after trimming. Only the ends of a name are trimmed, so "Sp eed" is
// unknown. "Sped=a=b" fails because no '=' ends a known name.
TEST(ParseAssignmentTest, RejectsWhatItCannotResolve) {
  const char* kCases[] = {"Speed",     "Sped=1",     "Even Circles Offset=1",
                          "9=1",       "=1",         "Speed=",
                          "Speed= ",   "Sp eed=1",   "Speed=1,5",
                          "Speed=inf", "Speed=1e99", "99999999999999=1",
                          "-1=0",      "Sped=a=b"};
  for (const char* text : kCases) {
    EXPECT_THROW(ParseAssignment(text, SomeParameters()), ToolError) << text;
  }
}

// Either 'x' or 'X' separates the sides. Unlike an assignment, no blank is trimmed here.
// 4294967296 is one more than the largest 32-bit value, so it must be rejected rather than wrap to
// 0.
TEST(ParseSizeTest, AcceptsOnlyPositiveWholeSides) {
  const Size size = ParseSize("640x360");
  EXPECT_EQ(size.width, 640u);
  EXPECT_EQ(size.height, 360u);
  EXPECT_EQ(ParseSize("1X1").height, 1u);
  const char* kBad[] = {"",      "x",    "0x1",          "1x0",   "12",   "12x", "x12",
                        "1.5x2", "-1x2", "4294967296x1", "1x2x3", " 1x2", "0x0"};
  for (const char* text : kBad) EXPECT_THROW(ParseSize(text), ToolError) << "\"" << text << "\"";
}

// With "auto", the extension decides the kind, in any letter case. One number field such as %04d
// makes a sequence, while "%%" is a literal percent, so "100%%.png" stays a single PNG. An
// explicit format overrides the name: "clip.y4m" with y4m444 gives kY4m444. "-" works only with a
// streamable format.
TEST(OutputPlanTest, ChoosesTheKindFromNameAndFormat) {
  struct Case {
    const char* path;
    const char* format;
    OutputKind kind;
  };
  const Case kCases[] = {
      {"a.png", "auto", OutputKind::kPng},
      {"dir/A.PNG", "auto", OutputKind::kPng},
      {"out_%04d.png", "auto", OutputKind::kPngSequence},
      {"100%%_%d.png", "auto", OutputKind::kPngSequence},
      {"100%%.png", "auto", OutputKind::kPng},
      {"clip.gif", "auto", OutputKind::kGif},
      {"clip.y4m", "auto", OutputKind::kY4m},
      {"clip.rgba", "auto", OutputKind::kRaw},
      {"-", "y4m", OutputKind::kY4m},
      {"-", "raw", OutputKind::kRaw},
      {"picture", "png", OutputKind::kPng},
      {"frames_%03d", "png", OutputKind::kPngSequence},
      {"-", "y4m444", OutputKind::kY4m444},
      {"clip.y4m", "y4m444", OutputKind::kY4m444},
      {"clip.mp4", "auto", OutputKind::kVideo},
      {"Clip.MKV", "auto", OutputKind::kVideo},
      {"clip", "webm", OutputKind::kVideo},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.format);
    const OutputPlan plan = PlanOutput(c.path, c.format);
    EXPECT_EQ(plan.kind, c.kind);
    // toStdout holds exactly when the path is "-".
    EXPECT_EQ(plan.toStdout, std::string(c.path) == "-");
  }
}

// The rejected cases cover several rules. Stdout fails with "auto", png, gif or mp4. Unknown
// extensions and formats fail. A pattern fails with two fields, a non-integer field, a bare '%' or
// a width of 99. A field in a gif or mp4 name fails. "a.mp4.tmp" fails because only its last
// extension counts.
TEST(OutputPlanTest, RejectsNamesItCannotWrite) {
  struct Case {
    const char* path;
    const char* format;
  };
  const Case kCases[] = {
      {"", "auto"},         {"-", "auto"},           {"-", "png"},           {"-", "gif"},
      {"a.bmp", "auto"},    {"a_%d_%d.png", "auto"}, {"a_%s.png", "auto"},   {"a_%.png", "auto"},
      {"a_%d.gif", "auto"}, {"a.png", "tiff"},       {"a_%99d.png", "auto"}, {"a_%", "png"},
      {"-", "mp4"},         {"a_%d.mp4", "auto"},    {"a.mp4.tmp", "auto"},
  };
  for (const Case& c : kCases) {
    EXPECT_THROW(PlanOutput(c.path, c.format), ToolError) << c.path << " " << c.format;
  }
}

// "auto" picks each container's default codec. A named codec must be one that container holds,
// otherwise PlanOutput throws a one-line ToolError, as it also does for a codec given with a png
// output.
TEST(OutputPlanTest, ChoosesTheCodecTheContainerHolds) {
  const struct {
    const char* path;
    const char* codec;
    const char* chosen;  // nullptr: a one-line error
  } kCases[] = {
      {"a.mp4", "auto", "h264"},     {"a.mov", "auto", "prores4444"}, {"a.mov", "hap-q", "hap-q"},
      {"a.mov", "prores", "prores"}, {"a.webm", "auto", "vp9"},       {"a.mkv", "auto", "ffv1"},
      {"a.mkv", "h264", "h264"},     {"a.mp4", "prores", nullptr},    {"a.webm", "h264", nullptr},
      {"a.mov", "ffv1", nullptr},    {"a.mp4", "x265", nullptr},      {"a.png", "h264", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.path) + " --codec " + c.codec);
    if (c.chosen == nullptr) {
      EXPECT_THROW(PlanOutput(c.path, "auto", c.codec), ToolError);
      continue;
    }
    const OutputPlan plan = PlanOutput(c.path, "auto", c.codec);
    ASSERT_NE(plan.codec, nullptr);
    EXPECT_STREQ(plan.codec->name, c.chosen);
  }
  // The message names the container, the codec it holds and the rejected name in quotes.
  try {
    PlanOutput("a.webm", "auto", "h264");
  } catch (const ToolError& error) {
    EXPECT_STREQ(error.what(), "choosing codec: .webm holds vp9, not \"h264\"");
  }
}

// A format that contradicts the extension warns. Agreeing pairs do not warn, such as y4m444 for
// .y4m, raw for .bin and y4m for "-". "a_%%_%d.png" warns even though "a_%d.png" does not.
TEST(OutputPlanTest, WarnsWhenTheNameAndTheFormatDisagree) {
  const struct {
    const char* path;
    const char* format;
    bool warned;
  } kCases[] = {
      {"a.png", "gif", true},      {"a.gif", "png", true},   {"a.mp4", "mkv", true},
      {"a.y4m", "y4m444", false},  {"a.png", "png", false},  {"a.bin", "raw", false},
      {"-", "y4m", false},         {"a.mkv", "auto", false}, {"a_%%_%d.png", "auto", true},
      {"a_%d.png", "auto", false},
  };
  for (const auto& c : kCases) {
    const OutputPlan plan = PlanOutput(c.path, c.format);
    EXPECT_EQ(!plan.warnings.empty(), c.warned)
        << c.path << " --format " << c.format << ": " << ::testing::PrintToString(plan.warnings);
  }
}

// The buffers are RGBA at 4 bytes a pixel; per the comment below, the call filters by 2 down to
// 2x1. Tracing the right block: its four samples are 255, 0, 255, 0, with a mean of 127.5 that
// becomes 128. Alpha is 255 throughout and stays 255.
TEST(FrameFilterTest, BoxFilterKeepsFlatAreasAndAveragesEdges) {
  // A 4x2 picture filtered by 2 into 2x1: a flat left block and a half-white right block.
  std::vector<uint8_t> big(4 * 2 * 4, 0);
  // Writes a grey level into R, G and B at row-major offset (y * 4 + x) * 4 for a width of 4, with
  // opaque alpha.
  const auto set = [&big](int x, int y, uint8_t level) {
    uint8_t* pixel = &big[static_cast<size_t>((y * 4 + x) * 4)];
    pixel[0] = pixel[1] = pixel[2] = level;
    pixel[3] = 255;
  };
  set(0, 0, 100), set(1, 0, 100), set(0, 1, 100), set(1, 1, 100);
  set(2, 0, 255), set(3, 0, 0), set(2, 1, 255), set(3, 1, 0);
  uint8_t small[2 * 4] = {};
  BoxFilterDown(big.data(), 2, 1, 2, small);
  EXPECT_EQ(small[0], 100) << "a flat area stays exact";
  EXPECT_EQ(small[3], 255);
  EXPECT_EQ(small[4], 128) << "an edge gets the mean, 127.5 rounded up";
  EXPECT_EQ(small[7], 255);
}

// The third argument weights head by that many quarters. Tracing at 1: 200 * 3/4 = 150, then 200/4
// = 50, and 10 * 0.75 + 20 * 0.25 = 12.5, which becomes 13. At 3 the last channel gives 17.5,
// which becomes 18. A step of 0 copies tail unchanged.
TEST(FrameFilterTest, CrossfadeWeightsAndCounts) {
  const uint8_t tail[] = {200, 0, 255, 10};
  const uint8_t head[] = {0, 200, 255, 20};
  uint8_t out[4] = {};
  MixFrames(tail, head, 0, 4, 4, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(tail, tail + 4));
  MixFrames(tail, head, 1, 4, 4, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{150, 50, 255, 13}));
  MixFrames(tail, head, 3, 4, 4, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{50, 150, 255, 18}));
  // Ten output frames with a fade of three: 13 drawn; the first three drawn are held back.
  const uint32_t kDrawn[] = {0, 3, 4, 10, 13, 20};
  // Each output count equals drawn minus the fade of 3, clamped to the range 0 to 10. So 3 drawn
  // gives 0, 4 gives 1, and both 13 and 20 give 10.
  const uint32_t kOutput[] = {0, 0, 1, 7, 10, 10};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(CrossfadeOutputFrames(kDrawn[i], 10, 3), kOutput[i]) << kDrawn[i] << " drawn";
  }
}

TEST(SequenceNameTest, FillsTheNumber) {
  struct Case {
    const char* pattern;
    uint32_t number;
    const char* name;
  };
  const Case kCases[] = {
      {"out_%04d.png", 7, "out_0007.png"},    {"out_%04d.png", 12345, "out_12345.png"},
      {"out_%d.png", 0, "out_0.png"},         {"%3d.png", 5, "  5.png"},
      {"50%%/f_%02d.png", 3, "50%/f_03.png"},
  };
  // The field works like printf. A width is a minimum, so 12345 is not cut, "%3d" pads with
  // spaces, and "%%" becomes a single '%'.
  for (const Case& c : kCases) EXPECT_EQ(SequenceName(c.pattern, c.number), c.name);
}

// Renaming a staged file over a device or pipe would replace the node itself (run as root,
// "-o /dev/null" would have replaced the device); such outputs are written in place.
TEST(StagedFileTest, WritesAPipeInPlaceAndLeavesItAPipe) {
  // mkdtemp replaces the XXXXXX suffix in place, giving the FIFO a folder of its own.
  char folder[] = "/tmp/staged-fifo-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/pipe";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // A reader must be open for the writer's open not to block.
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    // An empty stagedPath means the bytes go straight into the pipe, with no hidden file to rename
    // over it.
    StagedFile file(path);
    EXPECT_TRUE(file.stagedPath().empty()) << "a pipe was staged under " << file.stagedPath();
    ASSERT_GE(std::fputs("frame", file.stream()), 0);
    file.Commit();
  }
  char got[8] = {};
  // The reader stays open throughout, so the five bytes wait in the pipe buffer after the scope
  // closes and come back in one non-blocking read.
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  EXPECT_STREQ(got, "frame");
  close(reader);
  // stat follows the path again after the write, to show the node is still a FIFO and was not
  // replaced by a regular file.
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_TRUE(S_ISFIFO(after.st_mode)) << path << " is no longer a pipe";
  // The FIFO must be unlinked before rmdir, which only removes an empty folder.
  unlink(path.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace vtool

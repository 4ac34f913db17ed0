// Presets, the PNG text chunk that carries them, and saving under names that never replace a
// file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "NumberedFile.h"
#include "PngFile.h"
#include "Preset.h"
#include "ToolError.h"
#include "ToolRun.h"

namespace vtool {
namespace {

// Four parameters, one of each kind the tests use: two standard numbers, a boolean and a text.
// Each index equals its position, so "3=" and "Caption=" name the same parameter, and the value
// vectors given to FormatPreset line up with them by position.
std::vector<ParameterInfo> SomeParameters() {
  std::vector<ParameterInfo> parameters(4);
  parameters[0] = {0, "Speed", FF_TYPE_STANDARD, 0.1f, ""};
  parameters[1] = {1, "Even Circles Off", FF_TYPE_STANDARD, 0.5f, ""};
  parameters[2] = {2, "Linear Scale", FF_TYPE_BOOLEAN, 0.0f, ""};
  parameters[3] = {3, "Caption", FF_TYPE_TEXT, 0.0f, "hello"};
  return parameters;
}

// FormatPreset writes its section line from this identity. The tests that format text and then
// Parse it rely on this id matching the "QTRV" that Parse expects.
PluginIdentity SomeIdentity() {
  PluginIdentity identity;
  identity.uniqueId = "QTRV";
  identity.name = "Vantorel1";
  return identity;
}

// Reads the text as if from a file named "look.preset", which is why every expected refusal begins
// "look.preset:LINE:". It reads for plugin "QTRV" with the four parameters above.
Preset Parse(const std::string& text) {
  return ParsePreset(text, "look.preset", "QTRV", SomeParameters());
}

// The message of the refusal, or "" when the text was accepted.
std::string Refusal(const std::string& text) {
  // Only ToolError is caught here; any other exception leaves the helper and fails the test that
  // called it.
  try {
    Parse(text);
  } catch (const ToolError& error) {
    return error.what();
  }
  return "";
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode writes the bytes unchanged, which the truncated and edited PNG copies below depend
  // on. Inside this void helper, a failed ASSERT returns only from the helper, not from the test.
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

TEST(PresetTest, ReadsValuesCommentsAndTheMoment) {
  // One text covers several forms at once: a comment, a blank line, a section line ending in CRLF
  // and an indented comment. It also names parameters three ways: "speed" in another case, "Linear
  // Scale" with a space, and "3" by index. A "time" line is read apart from the parameters.
  const Preset preset = Parse(
      "# a look\n"
      "\n"
      "[QTRV]\r\n"
      "  # indented comment\n"
      "speed=0.25\n"
      "Linear Scale=1\n"
      "3=two words\n"
      "time=2.5\n");
  // Three assignments, not four: the time line is kept in preset.time and is not counted as an
  // assignment.
  ASSERT_EQ(preset.assignments.size(), 3u);
  EXPECT_EQ(preset.assignments[0].index, 0u);
  EXPECT_FLOAT_EQ(preset.assignments[0].value.number, 0.25f);
  // "Linear Scale" resolves to index 2, its position in SomeParameters.
  EXPECT_EQ(preset.assignments[1].index, 2u);
  EXPECT_FLOAT_EQ(preset.assignments[1].value.number, 1.0f);
  EXPECT_EQ(preset.assignments[2].value.text, "two words");
  ASSERT_TRUE(preset.time.has_value());
  EXPECT_DOUBLE_EQ(*preset.time, 2.5);
  // With no time line the moment stays empty rather than defaulting to 0.
  EXPECT_FALSE(Parse("[QTRV]\n").time.has_value());
}

TEST(PresetTest, RefusesWithTheLineAndTheReason) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case kCases[] = {
      {"[ABCD]\nSpeed=1\n", "look.preset:1: a preset for plugin \"ABCD\", not for this one"},
      {"# nothing\nSpeed=1\n", "look.preset:2: a value before the section line"},
      {"", "look.preset:1: no section line [QTRV]"},
      {"# only words\n\n", "look.preset:2: no section line [QTRV]"},
      {"[QTRV]\n[QTRV]\n", "look.preset:2: a second section line (the first is on line 1)"},
      {"[QTRV\n", "look.preset:1: section line \"[QTRV\" lacks its ]"},
      {"[QTRV]\nNothing=1\n", "look.preset:2: unknown parameter \"Nothing\""},
      {"[QTRV]\nSpeed=fast\n", "look.preset:2: value \"fast\" for \"Speed\" is not a number"},
      {"[QTRV]\nSpeed\n", "look.preset:2: \"Speed\" is not NAME=VALUE"},
      {"[QTRV]\nSpeed=1\n#\nSPEED=0\n", "look.preset:4: \"Speed\" set again (first on line 2)"},
      {"[QTRV]\n1=0\nEven Circles Off=1\n", "look.preset:3: \"Even Circles Off\" set again"},
      {"[QTRV]\ntime=-1\n", "look.preset:2: time \"-1\" is not a number of seconds from 0 on"},
      {"[QTRV]\ntime=soon\n", "look.preset:2: time \"soon\" is not a number"},
      {"[QTRV]\ntime=1e99\n", "look.preset:2: time \"1e99\" is not a number"},
      {"[QTRV]\ntime=1\ntime=2\n", "look.preset:3: time given again (first on line 2)"},
  };
  for (const Case& c : kCases) {
    const std::string message = Refusal(c.text);
    // rfind(prefix, 0) == 0 is a starts-with test. Text may follow the expected message, such as
    // the other plugin's id shown in the renderer's own refusal.
    EXPECT_EQ(message.rfind(std::string("reading preset: ") + c.message, 0), 0u)
        << "preset:\n"
        << c.text << "\ngave: " << message;
  }
}

TEST(PresetTest, SpacesAroundEqualsAndAtLineEndsAreLayout) {
  // As INI files are written by hand: aligned, indented, with stray blanks at the ends.
  const Preset preset = Parse(
      "  [QTRV]  \n"
      "Speed = 0.25\n"
      "\tLinear Scale\t=\t1 \r\n"
      "Caption =  two words  \n"
      "time = 2.5 \n");
  ASSERT_EQ(preset.assignments.size(), 3u);
  EXPECT_EQ(preset.assignments[0].index, 0u);
  EXPECT_FLOAT_EQ(preset.assignments[0].value.number, 0.25f);
  EXPECT_EQ(preset.assignments[1].index, 2u);
  EXPECT_FLOAT_EQ(preset.assignments[1].value.number, 1.0f);
  EXPECT_EQ(preset.assignments[2].value.text, "two words");
  ASSERT_TRUE(preset.time.has_value());
  EXPECT_DOUBLE_EQ(*preset.time, 2.5);
}

TEST(PresetTest, WhatIsWrittenReadsBackExactly) {
  // 0.33f checks that the short form "0.33" is written, not a long float expansion. 1/3 checks
  // that a value with no short decimal still comes back bit for bit. The fourth value is text
  // containing a quote.
  const std::vector<ParameterValue> values = {
      {0.33f, ""}, {1.0f / 3.0f, ""}, {1.0f, ""}, {0.0f, "it's here"}};
  const std::string text = FormatPreset(SomeIdentity(), SomeParameters(), values, 1.0 / 3.0);
  // A leading newline is included in each search, so the match must be a whole line, not the tail
  // of another line.
  EXPECT_NE(text.find("\nSpeed=0.33\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nLinear Scale=1\n"), std::string::npos) << text;
  const Preset preset = Parse(text);
  ASSERT_EQ(preset.assignments.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(preset.assignments[i].index, i);
    // Exact equality, not FLOAT_EQ: formatting then parsing has to give back the same float.
    EXPECT_EQ(preset.assignments[i].value.number, values[i].number) << "parameter " << i;
    EXPECT_EQ(preset.assignments[i].value.text, values[i].text);
  }
  ASSERT_TRUE(preset.time.has_value());
  // The moment survives only to the nanosecond: 1/3 s is written as 0.333333333, so both sides are
  // rounded to 333333333 ns before comparing.
  EXPECT_EQ(std::llround(*preset.time * 1e9), std::llround(1e9 / 3.0));
}

TEST(PresetTest, TheMomentIsTheShortestDecimalOfItsNanosecond) {
  struct Case {
    double seconds;
    const char* written;
  };
  // A real-time clock's reading carries noise below the nanosecond that the tools never use.
  const Case kCases[] = {
      {0.5717418120000001, "0.571741812"},
      {1.0 / 3.0, "0.333333333"},
      {2.5, "2.5"},
      {0.0, "0"},
      {12.0, "12"},
      {86399.123456789, "86399.123456789"},
      {1e-10, "0"},
      {7.0000000004, "7"},
  };
  for (const Case& c : kCases) {
    // An empty value list is passed, so the text carries only the section and the time. The search
    // below checks the time line alone.
    const std::string text = FormatPreset(SomeIdentity(), SomeParameters(), {}, c.seconds);
    EXPECT_NE(text.find(std::string("\ntime=") + c.written + "\n"), std::string::npos)
        << c.seconds << " gave:\n"
        << text;
    const Preset preset = Parse(text);
    ASSERT_TRUE(preset.time.has_value());
    // Reading back is compared at nanosecond precision, the most the written decimal keeps.
    EXPECT_EQ(std::llround(*preset.time * 1e9), std::llround(c.seconds * 1e9)) << c.written;
  }
}

TEST(PresetTest, NumbersAreShortAndExact) {
  // The values range from zero, through a tiny negative with an exponent, up to 3.4e38f near the
  // float maximum. Each must read back exactly and fit in 15 characters.
  const float kValues[] = {0.0f, 0.1f, 0.33f, 1.0f, 1.0f / 3.0f, -2.5e-7f, 3.4e38f};
  for (float value : kValues) {
    const std::string text = FormatNumber(value);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    EXPECT_LE(text.size(), 15u) << text;
  }
  EXPECT_EQ(FormatNumber(0.1f), "0.1");
  EXPECT_EQ(FormatNumber(1.0f), "1");
}

TEST(PresetTest, SetArgumentsAreQuotedForTheShell) {
  const std::vector<ParameterValue> values = {{0.25f, ""}, {0.5f, ""}, {1.0f, ""}, {0, "it's"}};
  // Each argument is wrapped in single quotes. A quote inside a value closes the quoting, adds an
  // escaped quote, and reopens it, so "it's" becomes 'Caption=it'\''s'. The text parameter prints
  // its text; the others print their short number.
  EXPECT_EQ(FormatSetArguments(SomeParameters(), values),
            "--set 'Speed=0.25' --set 'Even Circles Off=0.5' --set 'Linear Scale=1' "
            "--set 'Caption=it'\\''s'");
}

TEST(PngTextTest, ChunkRoundTripsAndIsOptional) {
  ScratchFolder scratch;
  // A 2x2 RGBA picture, four bytes per pixel, with distinct colours.
  const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9};
  // The non-ASCII comment checks that the chunk hands the text back byte for byte.
  const std::string text = "[QTRV]\nSpeed=0.5\n# ünïcode\n";
  SavePng(scratch.File("with.png"), 2, 2, pixels, PngText{kPresetPngKeyword, text});
  SavePng(scratch.File("without.png"), 2, 2, pixels);

  std::string read;
  // Lookup is by keyword. Another keyword, or a picture saved without text, gives false rather
  // than an error.
  EXPECT_TRUE(ReadPngText(scratch.File("with.png"), kPresetPngKeyword, &read));
  EXPECT_EQ(read, text);
  EXPECT_FALSE(ReadPngText(scratch.File("with.png"), "Other", &read));
  EXPECT_FALSE(ReadPngText(scratch.File("without.png"), kPresetPngKeyword, &read));

  // Only the first 40 bytes of a valid file are kept, so reading stops partway through. That case,
  // a non-PNG file and a missing file must all throw ToolError instead of returning false.
  WriteFile(scratch.File("broken.png"), ReadWholeFile(scratch.File("with.png")).substr(0, 40));
  WriteFile(scratch.File("words.png"), "not a picture");
  for (const char* name : {"broken.png", "words.png", "missing.png"}) {
    EXPECT_THROW(ReadPngText(scratch.File(name), kPresetPngKeyword, &read), ToolError) << name;
  }
}

TEST(PngTextTest, AChunkLongerThanTheFileIsRefusedBeforeItIsAllocated) {
  // The fuzzer's find: a 60-byte picture whose text chunk declares 620 MB, which libpng would
  // allocate before finding the bytes missing.
  ScratchFolder scratch;
  // The pixels are zeros; only the chunk matters here.
  const uint8_t pixels[2 * 2 * 4] = {};
  SavePng(scratch.File("look.png"), 2, 2, pixels, PngText{kPresetPngKeyword, "[QTRV]\n"});
  std::string bytes = ReadWholeFile(scratch.File("look.png"));
  // The first chunk after the header (8 bytes of signature, 25 of IHDR) is the text.
  ASSERT_EQ(bytes.substr(37, 4), "iTXt");
  // Only the length field is replaced, with a value far beyond the file's size. The expected
  // message gives that value in decimal.
  bytes.replace(33, 4, std::string("\x25\x00\x00\x87", 4));
  WriteFile(scratch.File("damaged.png"), bytes);
  std::string read;
  try {
    ReadPngText(scratch.File("damaged.png"), kPresetPngKeyword, &read);
    // Reached only if no exception was thrown.
    ADD_FAILURE() << "a damaged picture was read";
  } catch (const ToolError& error) {
    EXPECT_NE(std::string(error.what()).find("its iTXt chunk declares 620757127 bytes"),
              std::string::npos)
        << error.what();
  }
}

TEST(NumberedFileTest, NumbersFollowTheHighestAndNeverReplace) {
  ScratchFolder scratch;
  // Only "shot-1" and "shot-3" count toward the highest number, which is 3. "shot-07" is excluded
  // by its leading zero, "shot-x" is not a number, "shot-9.txt" has another suffix and "other-12"
  // has another prefix.
  for (const char* name :
       {"shot-1.png", "shot-3.png", "shot-07.png", "shot-x.png", "shot-9.txt", "other-12.png"}) {
    WriteFile(scratch.File(name), "kept");
  }
  // The callback is given the open stream and a string it ignores, and writes "new".
  const auto write = [](FILE* stream, const std::string&) { fputs("new", stream); };
  EXPECT_EQ(HighestNumber(scratch.path(), "shot-", ".png"), 3u);
  // Each save takes the highest existing number plus one, so the next two are 4 and then 5. No
  // existing file is written over, and the ones checked below still read "kept".
  EXPECT_EQ(SaveNumbered(scratch.path(), "shot-", ".png", write), scratch.File("shot-4.png"));
  EXPECT_EQ(SaveNumbered(scratch.path(), "shot-", ".png", write), scratch.File("shot-5.png"));
  EXPECT_EQ(ReadWholeFile(scratch.File("shot-5.png")), "new");
  for (const char* name : {"shot-1.png", "shot-3.png", "shot-07.png"}) {
    EXPECT_EQ(ReadWholeFile(scratch.File(name)), "kept") << name;
  }

  // A name given by the user is kept unless overwriting is asked for.
  EXPECT_THROW(SaveNamed(scratch.File("shot-1.png"), false, write), ToolError);
  EXPECT_EQ(ReadWholeFile(scratch.File("shot-1.png")), "kept");
  // With overwrite set to true, the existing file's contents are replaced.
  SaveNamed(scratch.File("shot-1.png"), true, write);
  EXPECT_EQ(ReadWholeFile(scratch.File("shot-1.png")), "new");
  SaveNamed(scratch.File("fresh.png"), false, write);
  EXPECT_EQ(ReadWholeFile(scratch.File("fresh.png")), "new");
  // Nothing staged is left behind.
  for (const std::string& entry : scratch.Entries()) {
    // A staged file would contain ".part-" in its name.
    EXPECT_EQ(entry.find(".part-"), std::string::npos) << entry;
  }
}

}  // namespace
}  // namespace vtool

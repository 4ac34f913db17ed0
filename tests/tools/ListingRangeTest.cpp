// What --list says a Standard parameter's values stand for, from the plugin's display texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "ParameterListing.h"

namespace {

// Each case pairs the text the probe gives back for a value with the range text --list should show
// for parameter 0. A plain "%f" number is expected to show nothing. A linear map 2 + v * 38 is
// expected to show its ends: v = 0 gives "2" and v = 1 gives "40".
TEST(ListingRangeTest, ReadsRangesAndStepsFromDisplayTexts) {
  struct Case {
    const char* what;
    std::function<std::string(float)> display;
    const char* shown;
  };
  const Case kCases[] = {
      {"the base's plain number",
       [](float v) {
         char text[64];
         std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
         return std::string(text);
       },
       ""},
      {"a range in the file's units",
       [](float v) { return std::to_string(static_cast<int>(2 + v * 38)); }, "2 to 40"},
      {"three named choices",
       [](float v) {
         // The thirds split the values into three bands, and the expected listing names each
         // distinct text once, lowest first.
         return std::string(v < 1.0f / 3 ? "none" : v < 2.0f / 3 ? "one" : "two");
       },
       "steps: none, one, two"},
  };
  for (const Case& c : kCases) {
    // The lambda captures the case by reference, which holds only because the probe is used within
    // this iteration.
    const vtool::DisplayProbe probe = [&](uint32_t, float value, std::string* text) {
      *text = c.display(value);
      return true;
    };
    EXPECT_EQ(vtool::ShownRange(0, probe), c.shown) << c.what;
  }
  // A default-constructed DisplayProbe is an empty std::function, which stands for having no
  // plugin instance to ask.
  EXPECT_EQ(vtool::ShownRange(0, vtool::DisplayProbe()), "") << "without an instance";
  const vtool::DisplayProbe refusing = [](uint32_t, float, std::string*) { return false; };
  EXPECT_EQ(vtool::ShownRange(0, refusing), "") << "a plugin that gives no text";
}

}  // namespace

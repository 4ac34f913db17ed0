// The viewer shows a plugin's display text only where it says more than the control.
#include <gtest/gtest.h>

#include "DisplayText.h"

namespace vtool {
namespace {

TEST(DisplayTextTest, ShownOnlyWhereItSaysMore) {
  const ParameterInfo number{0, "Size", FF_TYPE_STANDARD, 0.2f, ""};
  const ParameterInfo onOff{1, "Linear Scale", FF_TYPE_BOOLEAN, 0.0f, ""};
  const ParameterInfo words{2, "Caption", FF_TYPE_TEXT, 0.0f, ""};
  struct Case {
    const ParameterInfo* parameter;
    ParameterValue value;
    const char* display;
    bool saysNoMore;
  };
  // A number shown in the default six-decimal form, or not shown at all, adds nothing, while a
  // different number or words do; booleans follow the same rule, and a text parameter adds nothing
  // only when its display matches the text exactly, case included.
  const Case kCases[] = {
      {&number, {0.1f, ""}, "0.100000", true},
      {&number, {0.33f, ""}, "0.330000", true},
      {&number, {1234.5f, ""}, "1234.500000", true},
      {&number, {0.5f, ""}, "", true},
      {&number, {0.5f, ""}, "0.250000", false},  // the plugin maps the value
      {&number, {0.5f, ""}, "12 rings", false},
      {&onOff, {1.0f, ""}, "1.000000", true},
      {&onOff, {0.0f, ""}, "Off", false},
      {&words, {0.0f, "hello"}, "hello", true},
      {&words, {0.0f, "hello"}, "HELLO", false},
  };
  for (const Case& c : kCases) {
    // The message names parameter, value and display, so a failing row can be told apart from the
    // others.
    EXPECT_EQ(DisplaySaysNoMore(*c.parameter, c.value, c.display), c.saysNoMore)
        << c.parameter->name << " at " << c.value.number << " shown as \"" << c.display << "\"";
  }
}

}  // namespace
}  // namespace vtool

// Pass sizes as ISF files write them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/Expression.h"

namespace {

TEST(ExpressionTest, EvaluatesWhatFilesWrite) {
  const std::map<std::string, double> names = {{"WIDTH", 1280}, {"HEIGHT", 720}, {"blur", 0.25}};
  // Answers only the three names in the map, keyed without the '$' the text writes; any other name
  // returns false, which the evaluator must then report.
  const ExpressionLookup lookup = [&](const std::string& name, double* value) {
    const auto found = names.find(name);
    if (found == names.end()) return false;
    *value = found->second;
    return true;
  };
  struct Case {
    const char* text;
    double value;
  };
  // Several cases pin down rules: floor and ceil of 720 / 7 = 102.86 give 102 and 103; 2 ^ 3 ^ 2
  // is 512, so ^ groups from the right (from the left it would be 64); round(2.5) is 3 and
  // trunc(-1.5) is -1, so 3 - 1 + 2 = 4; clamp(0.25 * 8 = 2, 0, 1) is 1.
  const Case kCases[] = {
      {"$WIDTH", 1280},
      {"$WIDTH / 2", 640},
      {"floor($HEIGHT / 7)", 102},
      {"ceil($HEIGHT/7)", 103},
      {"max(1, $WIDTH * $blur)", 320},
      {"min($WIDTH, $HEIGHT) - 20", 700},
      {"2 ^ 3 ^ 2", 512},
      {"-(3 + 4) * 2", -14},
      {"$WIDTH % 300", 80},
      {"round(2.5) + trunc(-1.5) + abs(-2)", 4},
      {"clamp($blur * 8, 0, 1)", 1},
      {"pow(2, 10)", 1024},
      {" 1e2 + .5 ", 100.5},
  };
  for (const Case& c : kCases) {
    double value = 0.0;
    std::string error;
    ASSERT_TRUE(EvaluateExpression(c.text, lookup, &value, &error)) << c.text << ": " << error;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

TEST(ExpressionTest, SaysWhatIsWrongAndWhere) {
  const ExpressionLookup none = [](const std::string&, double*) { return false; };
  struct Case {
    const char* text;
    const char* said;
  };
  // Only a part of each message is matched; empty text fails the same way as a trailing operator.
  const Case kCases[] = {
      {"$radius * 2", "unknown name $radius at column 8"},
      {"(1 + 2", "missing ')'"},
      {"1 +", "missing a value"},
      {"frob(2)", "unknown function frob"},
      {"min(1)", "min takes two arguments"},
      {"2 3", "unexpected '3'"},
      {"", "missing a value"},
  };
  for (const Case& c : kCases) {
    double value = 0.0;
    std::string error;
    EXPECT_FALSE(EvaluateExpression(c.text, none, &value, &error)) << c.text;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.text << " said: " << error;
  }
}

// A file's WIDTH is untrusted: nesting deep enough to run the stack out is refused instead.
TEST(ExpressionTest, DeepNestingIsRefusedNotFollowed) {
  const ExpressionLookup none = [](const std::string&, double*) { return false; };
  // Parentheses and unary minus both count as nesting; 200000 of either must be refused with a
  // message, not followed until the stack runs out.
  const std::string kDeep[] = {std::string(200000, '(') + "1" + std::string(200000, ')'),
                               std::string(200000, '-') + "1"};
  double value = 0.0;
  std::string error;
  for (const std::string& text : kDeep) {
    EXPECT_FALSE(EvaluateExpression(text, none, &value, &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error.substr(0, 80);
  }
  // A long chain of powers is no nesting, and nesting as files write it still works.
  std::string powers = "2";
  // 2^1^1... groups from the right, yet it must not count as nesting; its value is 2 ^ 1 = 2.
  for (int i = 0; i < 200000; ++i) powers += "^1";
  EXPECT_TRUE(EvaluateExpression(powers, none, &value, &error)) << error.substr(0, 80);
  EXPECT_EQ(value, 2.0);
  // Fifty levels must still be accepted, so the depth limit lies somewhere between 50 and 200000.
  EXPECT_TRUE(
      EvaluateExpression(std::string(50, '(') + "3" + std::string(50, ')'), none, &value, &error))
      << error;
  EXPECT_EQ(value, 3.0);
}

}  // namespace

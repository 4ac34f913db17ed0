// The parameter list, the settings and the base operations, called directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "CountingAllocator.h"
#include "framework/CFreeFrameGLPlugin.h"
#include "vantorel/host/FloatBits.h"

namespace {

// Float bits as the host sends and reads them.
constexpr auto& Bits = vantorel::host::BitsOf;

// Opens the protected declarations to the tests; overrides nothing.
class Declarer : public CFreeFrameGLPlugin {
 public:
  using CFFGLPluginManager::DeclareBooleanParameter;
  using CFFGLPluginManager::DeclareParameter;
  using CFFGLPluginManager::DeclareTextParameter;
  using CFFGLPluginManager::SetAcceptsHostTime;
  using CFFGLPluginManager::SetMaximumInputs;
  using CFFGLPluginManager::SetMinimumInputs;
};

// Answers a fixed float for every index, as a plugin with its own values would.
class FixedValue : public Declarer {
 public:
  // Each index answers the same value, so a test can change what FormatParameter prints by
  // assigning value between calls, with no declaration involved.
  float GetParameterFloat(uint32_t) override { return value; }
  float value = 0.5f;
};

// Copies exactly 16 bytes so padding and embedded zero bytes are compared too; a null name becomes
// the text "(null)" so a failed lookup shows in the message instead of being read as 16 bytes.
std::string NameField(const CFFGLPluginManager& manager, uint32_t index) {
  const uint8_t* name = manager.GetParameterName(index);
  return name == nullptr ? "(null)" : std::string(reinterpret_cast<const char*>(name), 16);
}

// Declares one Standard parameter per case at indexes 0 to 6 and reads each default back as raw
// float bits. Values above 1 and +infinity become 1, values below 0 and -infinity become 0, and
// values already in the range keep their own bits. For example, 1.5f declared at index 0 makes
// GetParameterDefault(0) answer Bits(1.0f).
TEST(ParameterManager, DefaultsAreClampedIntoTheUnitRange) {
  struct Case {
    float declared;
    uint32_t storedBits;
  };
  const Case kCases[] = {
      {1.5f, Bits(1.0f)},
      {-0.25f, Bits(0.0f)},
      {0.2f, 0x3E4CCCCDu},
      {1.0f, Bits(1.0f)},
      {0.0f, Bits(0.0f)},
      {std::numeric_limits<float>::infinity(), Bits(1.0f)},
      {-std::numeric_limits<float>::infinity(), Bits(0.0f)},
  };
  Declarer manager;
  uint32_t index = 0;
  // index counts the declarations, so after this loop it is one past the last case and is reused
  // below for the NaN declaration.
  for (const Case& c : kCases) manager.DeclareParameter(index++, "p", Standard, c.declared);
  for (uint32_t i = 0; i < index; ++i) {
    EXPECT_EQ(manager.GetParameterDefault(i), kCases[i].storedBits)
        << "declared " << kCases[i].declared;
  }
  // NaN is checked apart from the table because its bit pattern is not fixed; the test only needs
  // the stored value to still be a NaN, not clamped to 0 or 1.
  manager.DeclareParameter(index, "nan", Standard, std::numeric_limits<float>::quiet_NaN());
  float stored = 0.0f;
  // The default comes back as an FFResult; the cast keeps the low 32 bits and memcpy reinterprets
  // them as a float.
  const uint32_t bits = static_cast<uint32_t>(manager.GetParameterDefault(index));
  std::memcpy(&stored, &bits, sizeof stored);
  EXPECT_TRUE(std::isnan(stored)) << "a NaN default is stored unchanged";
}

// Short names are padded with zero bytes to 16, long ones are cut to their first 16 characters
// with no terminator, and an empty or null name gives 16 zero bytes.
TEST(ParameterManager, NamesFillSixteenBytes) {
  // A zero byte follows "ab", so the case shows that copying stops at the first zero and the rest
  // of the field is zero, not the bytes after it.
  const char kEmbedded[] = "ab\0XYZXYZXYZXYZXYZ";
  struct Case {
    const char* name;
    std::string stored;
  };
  const Case kCases[] = {
      {"Speed", std::string("Speed\0\0\0\0\0\0\0\0\0\0\0", 16)},
      {"ExactlySixteen!!", "ExactlySixteen!!"},
      {"Twenty characters!!!", "Twenty character"},
      {"", std::string(16, '\0')},
      {kEmbedded, std::string("ab\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16)},
      {nullptr, std::string(16, '\0')},
  };
  Declarer manager;
  uint32_t index = 0;
  for (const Case& c : kCases) manager.DeclareParameter(index++, c.name, Standard, 0.0f);
  for (uint32_t i = 0; i < index; ++i) {
    EXPECT_EQ(NameField(manager, i), kCases[i].stored) << "declared name #" << i;
  }
}

// The type number is stored as given, so 42, which is neither Standard, Boolean nor Text, comes
// back unchanged, and a float declared with it keeps its bits.
TEST(ParameterManager, DeclarationsKeepTypesAndOrder) {
  Declarer manager;
  // A boolean default is stored as float bits: true as those of 1 and false as 0, as the checks
  // below show.
  manager.DeclareBooleanParameter(0, "on", Boolean, true);
  manager.DeclareBooleanParameter(1, "off", Boolean, false);
  const char kCaption[] = "caption";
  manager.DeclareTextParameter(2, "text", Text, kCaption);
  // A null text default is allowed; its default then answers 0.
  manager.DeclareTextParameter(3, "no text", Text, nullptr);
  manager.DeclareParameter(4, "odd", 42, 0.75f);
  manager.DeclareParameter(0, "again", Standard,
                           0.25f);  // duplicates count; lookups find the first
  // Index 0 is declared twice and both declarations count, giving six entries for five distinct
  // indexes.
  EXPECT_EQ(manager.GetParameterCount(), 6u);
  // The first declaration of index 0 wins, so both default and type are those of "on" rather than
  // "again".
  EXPECT_EQ(manager.GetParameterDefault(0), 0x3F800000u);
  EXPECT_EQ(manager.GetParameterType(0), static_cast<uint32_t>(Boolean));
  EXPECT_EQ(manager.GetParameterDefault(1), 0u);
  // A text default is answered as the address of the manager's own copy, carried in the result
  // word.
  const char* text = reinterpret_cast<const char*>(manager.GetParameterDefault(2));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "caption");
  EXPECT_NE(text, kCaption) << "the manager keeps its own copy";
  EXPECT_EQ(manager.GetParameterDefault(3), 0u);
  EXPECT_EQ(manager.GetParameterType(4), 42u);
  EXPECT_EQ(manager.GetParameterDefault(4), Bits(0.75f));
  // No allocation failed here, so the failure flag stays clear.
  EXPECT_FALSE(manager.DeclarationFailed());
}

// With nothing declared, each lookup fails in its own way: a null name, an all-ones type and
// FF_FAIL for the default, even for the largest index.
TEST(ParameterManager, EmptyManagerFailsEveryLookup) {
  Declarer manager;
  EXPECT_EQ(manager.GetParameterCount(), 0u);
  for (uint32_t index : {0u, 1u, 0xFFFFFFFFu}) {
    EXPECT_EQ(manager.GetParameterName(index), nullptr);
    EXPECT_EQ(manager.GetParameterType(index), 0xFFFFFFFFu);
    EXPECT_EQ(manager.GetParameterDefault(index), FF_FAIL);
  }
  EXPECT_EQ(manager.GetMinimumInputs(), 0);
  EXPECT_EQ(manager.GetMaximumInputs(), 0);
  EXPECT_FALSE(manager.GetAcceptsHostTime());
}

// Four declarations leave seven live blocks: one record each plus a text copy for every
// DeclareTextParameter, including the one declared with type Standard. Leaving the scope must
// bring the count back.
TEST(ParameterManager, DestructionFreesEveryRecordAndText) {
  const size_t before = counting_allocator::LiveBlocks();
  {
    Declarer manager;
    manager.DeclareTextParameter(0, "a", Text, "first");
    manager.DeclareTextParameter(1, "b", Text, "second");
    manager.DeclareTextParameter(2, "c", Standard, "kept by a float record");
    manager.DeclareParameter(3, "d", Standard, 0.5f);
    EXPECT_EQ(counting_allocator::LiveBlocks(), before + 7);
  }
  EXPECT_EQ(counting_allocator::LiveBlocks(), before) << "records or texts leaked";
}

// FailAfter(n) lets n allocations succeed and fails the rest. With 0 no record is made, so the
// count is 0 and the default lookup fails. With 1 the record exists but its text copy does not, so
// the count is 1 and the default answers 0. Both cases set DeclarationFailed and leak nothing.
TEST(ParameterManager, FailedAllocationsAreReported) {
  struct Case {
    const char* what;
    size_t successes;
    uint32_t expectedCount;
    FFResult expectedDefault;
  };
  const Case kCases[] = {
      {"record", 0, 0, FF_FAIL},
      {"text copy", 1, 1, 0},
  };
  for (const Case& c : kCases) {
    const size_t before = counting_allocator::LiveBlocks();
    {
      Declarer manager;
      counting_allocator::FailAfter(c.successes);
      manager.DeclareTextParameter(0, "t", Text, "text");
      // Injection is switched off at once so that the checks and the destructor below allocate
      // normally.
      counting_allocator::StopFailing();
      EXPECT_TRUE(manager.DeclarationFailed()) << c.what;
      EXPECT_EQ(manager.GetParameterCount(), c.expectedCount) << c.what;
      EXPECT_EQ(manager.GetParameterDefault(0), c.expectedDefault) << c.what;
    }
    EXPECT_EQ(counting_allocator::LiveBlocks(), before) << c.what;
  }
}

// A plugin that overrides no operation: StartGL and StopGL answer 0, both setters, DrawFrame and
// SetHostTime answer -1, the float getter 0 and the text getter kNoText.
TEST(PluginBase, BaseOperationsAnswerTheirDefaults) {
  Declarer plugin;
  ViewportRecord viewport{0, 0, 16, 16};
  ProcessFrameRecord frame{};
  EXPECT_EQ(plugin.StartGL(&viewport), 0);
  EXPECT_EQ(plugin.StopGL(), 0);
  EXPECT_EQ(plugin.SetParameterFloat(0, 0.5f), -1);
  EXPECT_EQ(plugin.SetParameterText(0, "x"), -1);
  EXPECT_EQ(plugin.GetParameterFloat(0), 0.0f);
  EXPECT_EQ(plugin.GetParameterText(0), kNoText);
  EXPECT_EQ(plugin.DrawFrame(&frame), -1);
  EXPECT_EQ(plugin.SetHostTime(1.0), -1);
}

// GetInputState answers 1 for an input below the maximum and -1 otherwise. With maximum 2, inputs
// 0 and 1 answer 1 and input 2 answers -1. A zero or negative maximum answers -1 for every input,
// even one near the top of the unsigned range.
TEST(PluginBase, InputStateFollowsTheMaximum) {
  struct Case {
    int32_t maximum;
    uint32_t input;
    int32_t expected;
  };
  const Case kCases[] = {
      {2, 0, 1},
      {2, 1, 1},
      {2, 2, -1},
      {2, 0xFFFFFFFFu, -1},
      {0, 0, -1},
      {-1, 0, -1},
      {-1, 0xFFFFFFFEu, -1},  // a negative maximum means no inputs
  };
  for (const Case& c : kCases) {
    Declarer plugin;
    plugin.SetMaximumInputs(c.maximum);
    EXPECT_EQ(plugin.GetInputState(c.input), c.expected)
        << "maximum " << c.maximum << " input " << c.input;
  }
}

// FormatParameter reads declarations and values through parameterSource. With no source it answers
// null. Float and boolean values print with six decimals, a text parameter answers the source's
// text getter (kNoText here), and an undeclared index answers null.
TEST(PluginBase, FormatParameterDescribesTheSource) {
  FixedValue plugin;
  plugin.DeclareParameter(0, "float", Standard, 0.0f);
  plugin.DeclareBooleanParameter(1, "switch", Boolean, false);
  plugin.DeclareTextParameter(2, "text", Text, "t");
  EXPECT_EQ(plugin.FormatParameter(0), nullptr) << "no parameterSource yet";
  plugin.parameterSource = &plugin;
  EXPECT_STREQ(plugin.FormatParameter(0), "0.500000");
  // Only the value changes, and the boolean at index 1 is formatted through the same float getter.
  plugin.value = 1.0f;
  EXPECT_STREQ(plugin.FormatParameter(1), "1.000000");
  EXPECT_EQ(plugin.FormatParameter(2), kNoText) << "the base text operation has no text";
  EXPECT_EQ(plugin.FormatParameter(3), nullptr) << "undeclared index";

  // The source's parameters and values are described, not the caller's.
  FixedValue source;
  // The source declares only index 7, so index 7 prints the source's value, and index 0, declared
  // only on plugin, answers null.
  source.DeclareParameter(7, "other", Standard, 0.0f);
  source.value = -1.0f;
  plugin.parameterSource = &source;
  EXPECT_STREQ(plugin.FormatParameter(7), "-1.000000");
  EXPECT_EQ(plugin.FormatParameter(0), nullptr);
}

}  // namespace

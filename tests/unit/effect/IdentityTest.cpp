// The plugin's identity and parameter list as a host reads them through plugMain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HostCalls.h"
#include "RecordingGL.h"

namespace {

// Every test runs FF_DEINITIALISE both before and after its body, so it starts and ends in the
// same state. The recorder is reset before that first call, so a printed transcript holds only
// this test's GL calls.
class IdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingGL::Instance().Reset();
    Call(FF_DEINITIALISE);
  }
  void TearDown() override { Call(FF_DEINITIALISE); }
};

TEST_F(IdentityTest, InfoRecordNamesTheSourcePlugin) {
  // FF_GETINFO returns the record's address inside the FFResult, and the cast reads it back as a
  // pointer. A zero result therefore means no record at all.
  const auto* info = reinterpret_cast<const PluginInfoRecord*>(Call(FF_GETINFO));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->apiMajorVersion, 1u);
  EXPECT_EQ(info->apiMinorVersion, 6u);
  // The unique id is four bytes with no terminator, so the string is built from exactly four
  // characters.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info->uniqueId), 4), "QTRV");
  // Array elements that are not listed are zero. The 16-byte name field must therefore hold the
  // nine letters followed by zero padding, and memcmp checks all sixteen bytes.
  const uint8_t name[16] = {'V', 'a', 'n', 't', 'o', 'r', 'e', 'l', '1'};
  EXPECT_EQ(std::memcmp(info->name, name, 16), 0) << "name is not \"Vantorel1\" and 7 zeros";
  EXPECT_EQ(info->pluginType, 1u) << "not a source";
}

TEST_F(IdentityTest, ExtendedInfoCarriesVersionAndTexts) {
  const auto* extended = reinterpret_cast<const ExtendedInfoRecord*>(Call(FF_GETEXTENDEDINFO));
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(extended->pluginMajorVersion, 1u);
  EXPECT_EQ(extended->pluginMinorVersion, 4u);
  ASSERT_NE(extended->description, nullptr);
  const std::string description = extended->description;
  EXPECT_EQ(description,
            "Generate  a circular black and white checker control rotation, vortex , edge "
            "smoothness");
  // The length check pins the exact text, including its doubled space and the space before the
  // comma.
  EXPECT_EQ(description.size(), 87u);
  ASSERT_NE(extended->about, nullptr);
  EXPECT_STREQ(extended->about,
               "Vantorel: procedural ring-and-spoke pattern generator by the Vantorel project, "
               "MIT License");
  // No extended data is offered: the size is zero and the pointer is null.
  EXPECT_EQ(extended->extendedDataSize, 0u);
  EXPECT_EQ(extended->extendedData, nullptr);
}

TEST_F(IdentityTest, CapabilitiesSayOpenGlNoHostTimeZeroToTwoInputs) {
  struct Case {
    uint32_t capability;
    FFResult answer;
  };
  // Each capability code goes through FF_GETPLUGINCAPS with the code as the value. OpenGL answers
  // 1, host time answers 0, and the input range is 0 to 2.
  const Case kCases[] = {{FF_CAP_OPENGL, 1},
                         {FF_CAP_SETTIME, 0},
                         {FF_CAP_MINIMUMINPUTFRAMES, 0},
                         {FF_CAP_MAXIMUMINPUTFRAMES, 2}};
  for (const Case& c : kCases) {
    EXPECT_EQ(Call(FF_GETPLUGINCAPS, c.capability), c.answer) << "capability " << c.capability;
  }
}

// There is one row per declared parameter. defaultBits is the float's bit pattern as
// FF_GETPARAMETERDEFAULT returns it, so defaults are compared exactly as integers.
struct ParameterCase {
  uint32_t index;
  const char* hostReads;  // the 16-byte field's text, without the zero padding
  uint32_t type;
  uint32_t defaultBits;
};

// Rows are in index order, 0 to 10. "Vortex Frequence", "Circles Softness", "Even Circles Off" and
// "Odd Circles Offs" are each exactly 16 characters, so they fill their field with no zero byte
// left.
const ParameterCase kParameters[] = {
    {0, "Speed", FF_TYPE_STANDARD, 0x3DCCCCCDu},
    {1, "Vortex Speed", FF_TYPE_STANDARD, 0x00000000u},
    {2, "Vortex Frequence", FF_TYPE_STANDARD, 0x00000000u},
    {3, "Lines Softness", FF_TYPE_STANDARD, 0x00000000u},
    {4, "Circles Softness", FF_TYPE_STANDARD, 0x00000000u},
    {5, "Size", FF_TYPE_STANDARD, 0x3E4CCCCDu},
    {6, "Even Circles Off", FF_TYPE_STANDARD, 0x3F000000u},
    {7, "Odd Circles Offs", FF_TYPE_STANDARD, 0x3F000000u},
    {8, "Alpha Mode", FF_TYPE_STANDARD, 0x00000000u},
    {9, "Linear Scale", FF_TYPE_BOOLEAN, 0x00000000u},
    {10, "Invert Speed", FF_TYPE_BOOLEAN, 0x00000000u},
};

TEST_F(IdentityTest, ElevenParametersWithNamesTypesAndDefaults) {
  ASSERT_EQ(Call(FF_GETNUMPARAMETERS), 11u);
  for (const ParameterCase& p : kParameters) {
    SCOPED_TRACE("parameter " + std::to_string(p.index));
    const auto* field = reinterpret_cast<const uint8_t*>(Call(FF_GETPARAMETERNAME, p.index));
    ASSERT_NE(field, nullptr);
    // The expected field starts all zero, and only strlen bytes are copied into it. A 16-character
    // name therefore has no terminator, which matches the field the plugin returns.
    uint8_t expected[16] = {};
    std::memcpy(expected, p.hostReads, std::strlen(p.hostReads));
    EXPECT_EQ(std::memcmp(field, expected, 16), 0)
        << "name field reads \"" << std::string(reinterpret_cast<const char*>(field), 16)
        << "\", wanted \"" << p.hostReads << "\"";
    EXPECT_EQ(Call(FF_GETPARAMETERTYPE, p.index), p.type);
    EXPECT_EQ(Call(FF_GETPARAMETERDEFAULT, p.index), p.defaultBits);
  }
  // Index 11 is one past the last parameter. The name call answers 0 (no address), and the type
  // call answers FF_FAIL.
  EXPECT_EQ(Call(FF_GETPARAMETERNAME, 11), 0u);
  EXPECT_EQ(Call(FF_GETPARAMETERTYPE, 11), FF_FAIL);
}

// A bare Vantorel holds values that differ from several declared defaults. Matching the defaults
// here shows that FF_INSTANTIATEGL writes them into the new instance.
TEST_F(IdentityTest, NewInstanceStartsWithTheDefaultsAndTwoInputs) {
  const ViewportRecord viewport{0, 0, 64, 48};
  // The returned FFResult is the instance id that every later call for this instance passes.
  const FFResult id = CallWith(FF_INSTANTIATEGL, &viewport);
  ASSERT_NE(id, FF_FAIL) << RecordingGL::Instance().Transcript();
  for (const ParameterCase& p : kParameters) {
    EXPECT_EQ(Call(FF_GETPARAMETER, p.index, id), p.defaultBits) << "parameter " << p.index;
  }
  // Inputs 0 and 1 each report status 1. Index 2 is past the maximum of two inputs and fails.
  EXPECT_EQ(Call(FF_GETINPUTSTATUS, 0, id), 1u);
  EXPECT_EQ(Call(FF_GETINPUTSTATUS, 1, id), 1u);
  EXPECT_EQ(Call(FF_GETINPUTSTATUS, 2, id), FF_FAIL);
  double hostTime = 1.0;
  // SETTIME is refused, which agrees with the FF_CAP_SETTIME answer of 0.
  EXPECT_EQ(CallWith(FF_SETTIME, &hostTime, id), FF_FAIL) << "the clock is the plugin's own";
  EXPECT_EQ(Call(FF_DEINSTANTIATEGL, 0, id), 0u);
}

TEST_F(IdentityTest, SetThenGetThroughPlugMainKeepsTheFloatBits) {
  const ViewportRecord viewport{0, 0, 64, 48};
  const FFResult id = CallWith(FF_INSTANTIATEGL, &viewport);
  ASSERT_NE(id, FF_FAIL);
  // SetParameter sends the float's bits through SetFloat. FF_GETPARAMETER returns those same bits,
  // including for a boolean parameter.
  EXPECT_EQ(SetParameter(id, 0, 0.75f), 0u);
  EXPECT_EQ(Call(FF_GETPARAMETER, 0, id), Bits(0.75f));
  EXPECT_EQ(SetParameter(id, 9, 1.0f), 0u);
  EXPECT_EQ(Call(FF_GETPARAMETER, 9, id), Bits(1.0f));
  // A refused write to index 11 returns FF_FAIL. Reading it answers the bit pattern of -1.0f.
  EXPECT_EQ(SetParameter(id, 11, 1.0f), FF_FAIL);
  EXPECT_EQ(Call(FF_GETPARAMETER, 11, id), Bits(-1.0f));
  Call(FF_DEINSTANTIATEGL, 0, id);
}

}  // namespace

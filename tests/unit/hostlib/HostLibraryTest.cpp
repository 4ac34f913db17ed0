/*
 * Tests the host library against a scripted plugin entry function that logs every call in gCalls
 * and answers from fixed records. Each test drives EntryPoint, Describe, Instance, Module or
 * CopyRowsFlipped, then checks the logged codes, values and instance IDs, or the values copied
 * into gLastPair, gLastTime and gLastFrame. The fixture's SetUp empties the call log before each
 * test, so Codes() lists only that test's calls. The last-value globals are not reset, so a test
 * reads them only after making the call that sets them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "vantorel/host/Description.h"
#include "vantorel/host/Instance.h"
#include "vantorel/host/Module.h"
#include "vantorel/host/RowFlip.h"

namespace vantorel::host {
namespace {

// A plugin in this test: it records every call and answers from a small script.
struct Call {
  uint32_t code;
  uint32_t value;
  // value and record are the same FFMixed argument read as a number and as a pointer; each test
  // checks whichever one its call code carries.
  const void* record;
  FFInstanceID id;
};
// Calls are appended in the order they arrive, so tests can compare the whole sequence of codes as
// well as single entries.
std::vector<Call> gCalls;
// The pointed-to pair, time and frame are copied out during the call, so tests can still read them
// after the caller's storage is gone.
ParameterPair gLastPair;
double gLastTime;
ProcessFrameRecord gLastFrame;

// The 16-character name has no terminating zero, so the reader has to stop at 16 bytes; the
// Describe test expects exactly "Abcdefghijklmnop".
PluginInfoRecord gInfo{
    1,
    6,
    {'T', 'E', 'S', 'T'},
    {'A', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'},
    1};
char gDescription[] = "scripted";
char gAbout[] = "about";
// Describe is checked to take pluginMajor 2 and the about text from this record.
ExtendedInfoRecord gExtended{2, 3, gDescription, gAbout, 0, nullptr};
// Two parameters: a full 16-byte name with no terminator, and a switch.
uint8_t gNames[2][16] = {
    {'S', 'p', 'e', 'e', 'd', ' ', 'O', 'f', ' ', 'T', 'h', 'e', ' ', 'R', 'i', 'm'},
    {'I', 'n', 'v', 'e', 'r', 't'}};
// A successful instantiate returns this ID, and the typed calls are checked to forward it
// unchanged.
constexpr FFInstanceID kId = 0x1234;

// The call is logged before the switch, so refused codes and out-of-range indexes also appear in
// gCalls.
FFResult FF_CALL ScriptedPlugMain(uint32_t code, FFMixed input, FFInstanceID id) {
  gCalls.push_back(Call{code, input.UIntValue, input.PointerValue, id});
  switch (code) {
    case FF_GETINFO:
      return reinterpret_cast<FFResult>(&gInfo);
    case FF_GETEXTENDEDINFO:
      return reinterpret_cast<FFResult>(&gExtended);
    case FF_GETNUMPARAMETERS:
      return 2;
    case FF_GETPARAMETERNAME:
      // Only indexes 0 and 1 have names; any other index gets a null answer.
      return input.UIntValue < 2 ? reinterpret_cast<FFResult>(gNames[input.UIntValue]) : 0;
    case FF_GETPARAMETERTYPE:
      if (input.UIntValue == 0) return FF_TYPE_STANDARD;
      return input.UIntValue == 1 ? static_cast<FFResult>(FF_TYPE_BOOLEAN) : FF_FAIL;
    case FF_GETPARAMETERDEFAULT:
      // Only parameter 0 has a default. Parameter 1 gets FF_FAIL, which Describe is expected to
      // read as 0.0f.
      return input.UIntValue == 0 ? BitsOf(0.25f) : FF_FAIL;
    case FF_GETPLUGINCAPS:
      // OpenGL support answers 1 and the input maximum answers 2; every other capability answers
      // 0.
      return input.UIntValue == FF_CAP_OPENGL               ? 1
             : input.UIntValue == FF_CAP_MAXIMUMINPUTFRAMES ? 2
                                                            : 0;
    case FF_INSTANTIATEGL:
      // A zero-width viewport is refused, which lets the Instance test build one instance that
      // never becomes valid.
      return static_cast<const ViewportRecord*>(input.PointerValue)->width == 0 ? FF_FAIL : kId;
    case FF_SETPARAMETER:
      gLastPair = *static_cast<const ParameterPair*>(input.PointerValue);
      return 0;
    case FF_GETPARAMETER:
      return BitsOf(0.5f);
    case FF_SETTIME:
      gLastTime = *static_cast<const double*>(input.PointerValue);
      // The plugin refuses on purpose, so the test can see SetTime pass the plugin's result
      // straight back.
      return FF_FAIL;
    case FF_PROCESSOPENGL:
      gLastFrame = *static_cast<const ProcessFrameRecord*>(input.PointerValue);
      return 0;
    case FF_GETPARAMETERDISPLAY:
      return 0;
    default:
      // Initialise, deinitialise and deinstantiate succeed; any other code not listed above fails.
      return code == FF_INITIALISE || code == FF_DEINITIALISE || code == FF_DEINSTANTIATEGL
                 ? 0
                 : FF_FAIL;
  }
}

class HostLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls.clear(); }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const Call& call : gCalls) codes.push_back(call.code);
    return codes;
  }
  // Every fixture test talks to the scripted plugin through this one entry point.
  EntryPoint entry{&ScriptedPlugMain};
};

TEST_F(HostLibraryTest, FloatBitsRoundTripExactly) {
  // EXPECT_EQ treats -0.0f as equal to 0.0f, which is why the signbit check follows. 1e-38f lies
  // below FLT_MIN, so it is subnormal, and 3.4e38f is close to FLT_MAX.
  const float kValues[] = {0.0f, -0.0f, 0.5f, 1.0f, 1e-38f, 3.4e38f};
  for (float value : kValues) {
    EXPECT_EQ(FloatOf(BitsOf(value)), value) << value;
    EXPECT_EQ(std::signbit(FloatOf(BitsOf(value))), std::signbit(value)) << value;
  }
  // 0x3F000000 is the IEEE single-precision bit pattern of 0.5, so BitsOf keeps the float's raw
  // bits rather than converting its value.
  EXPECT_EQ(BitsOf(0.5f), 0x3F000000u);
}

TEST_F(HostLibraryTest, TypedCallsSendTheirCodeValueAndInstance) {
  struct Case {
    const char* what;
    FFResult (*call)(const EntryPoint&);
    uint32_t code;
    uint32_t value;
    FFInstanceID id;
  };
  // The lambdas capture nothing, so they convert to plain function pointers; kId can be used
  // without capture because it is a namespace-scope constexpr.
  const Case kCases[] = {
      {"initialise", [](const EntryPoint& e) { return e.Initialise(); }, 1, 0, 0},
      {"deinitialise", [](const EntryPoint& e) { return e.Deinitialise(); }, 2, 0, 0},
      {"count", [](const EntryPoint& e) { return e.ParameterCount(); }, 4, 0, 0},
      {"default", [](const EntryPoint& e) { return e.ParameterDefault(3); }, 6, 3, 0},
      {"get", [](const EntryPoint& e) { return e.GetParameter(kId, 4); }, 9, 4, kId},
      {"capability", [](const EntryPoint& e) { return e.Capability(11); }, 10, 11, 0},
      {"type", [](const EntryPoint& e) { return e.ParameterType(5); }, 15, 5, 0},
      {"input status", [](const EntryPoint& e) { return e.InputStatus(kId, 1); }, 16, 1, kId},
      {"deinstantiate", [](const EntryPoint& e) { return e.Deinstantiate(kId); }, 19, 0, kId},
  };
  for (const Case& c : kCases) {
    // The log is cleared for each case, so exactly one logged call proves the wrapper makes a
    // single call.
    gCalls.clear();
    c.call(entry);
    ASSERT_EQ(gCalls.size(), 1u) << c.what;
    EXPECT_EQ(gCalls[0].code, c.code) << c.what;
    EXPECT_EQ(gCalls[0].value, c.value) << c.what;
    EXPECT_EQ(gCalls[0].id, c.id) << c.what;
  }
}

TEST_F(HostLibraryTest, RecordsCarryTheirValues) {
  EXPECT_EQ(entry.SetFloat(kId, 7, 0.75f), FF_SUCCESS);
  EXPECT_EQ(gLastPair.index, 7u);
  EXPECT_EQ(gLastPair.value.UIntValue, BitsOf(0.75f));
  const char text[] = "hello";
  entry.SetText(kId, 2, text);
  // The plugin receives the caller's own pointer, so the text has to outlive the call.
  EXPECT_EQ(gLastPair.value.PointerValue, text);
  EXPECT_EQ(entry.GetFloat(kId, 0), 0.5f);
  EXPECT_EQ(entry.SetTime(kId, 2.5), FF_FAIL);
  EXPECT_EQ(gLastTime, 2.5);
  TextureRecord input{3, 4, 4, 4, 9};
  TextureRecord* inputs[] = {&input, nullptr};
  // The null second entry still counts toward the input count of 2; the record carries the
  // caller's array pointer as it is.
  entry.ProcessFrame(kId, 6, inputs, 2);
  EXPECT_EQ(gLastFrame.inputCount, 2u);
  EXPECT_EQ(gLastFrame.inputTextures, inputs);
  EXPECT_EQ(gLastFrame.hostFramebuffer, 6u);
  // The plugin answers 0 to the display query, and that comes back as a null text.
  EXPECT_EQ(entry.DisplayText(kId, 0), nullptr);
}

TEST_F(HostLibraryTest, DescribeReadsIdentityBeforeInitialiseThenParameters) {
  PluginDescription description;
  HostError error;
  ASSERT_TRUE(Describe(entry, &description, &error)) << error.step << ": " << error.reason;
  // Codes 0 and 13 come before Initialise (1). Then come the count (4), then codes 5, 15 and 6 for
  // each of the two parameters, then four capability queries (10).
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{0, 13, 1, 4, 5, 15, 6, 5, 15, 6, 10, 10, 10, 10}));
  EXPECT_EQ(description.identity.uniqueId, "TEST");
  EXPECT_EQ(description.identity.name, "Abcdefghijklmnop");
  EXPECT_EQ(description.identity.pluginMajor, 2u);
  EXPECT_EQ(description.identity.about, "about");
  ASSERT_EQ(description.parameters.size(), 2u);
  EXPECT_EQ(description.parameters[0].name, "Speed Of The Rim");
  EXPECT_EQ(description.parameters[0].defaultValue, 0.25f);
  EXPECT_TRUE(description.parameters[1].IsSwitch());
  EXPECT_EQ(description.parameters[1].defaultValue, 0.0f) << "a refused default reads as 0";
  EXPECT_TRUE(description.capabilities.openGL);
  EXPECT_EQ(description.capabilities.maximumInputs, 2u);
}

TEST_F(HostLibraryTest, ParametersAreFoundByNameIgnoringCaseAndByIndex) {
  PluginDescription description;
  ASSERT_TRUE(Describe(entry, &description, nullptr));
  // The match ignores case but must be exact otherwise: a trailing space or an extra character
  // finds nothing.
  ASSERT_NE(description.Find("speed of the RIM"), nullptr);
  EXPECT_EQ(description.Find("speed of the RIM")->index, 0u);
  EXPECT_EQ(description.Find("invert")->index, 1u);
  EXPECT_EQ(description.Find("Invert "), nullptr);
  EXPECT_EQ(description.Find("Speed Of The Rim2"), nullptr);
  EXPECT_EQ(description.At(1)->name, "Invert");
  EXPECT_EQ(description.At(2), nullptr);
}

// Every code gets the answer 0, so the very first identity read receives a null record and
// Describe stops at that step.
FFResult FF_CALL NoIdentity(uint32_t, FFMixed, FFInstanceID) {
  return 0;
}

TEST_F(HostLibraryTest, DescribeReportsWhatFailed) {
  PluginDescription description;
  HostError error;
  EXPECT_FALSE(Describe(EntryPoint(&NoIdentity), &description, &error));
  EXPECT_EQ(error.step, "reading plugin identity");
  EXPECT_EQ(error.reason, "code 0 answered no record");
}

TEST_F(HostLibraryTest, InstanceEndsItselfOnceAndMoves) {
  {
    // The width-0 viewport is refused, so this instance holds no ID and never deinstantiates.
    Instance refused(entry, 0, 0);
    EXPECT_FALSE(refused.valid());
    Instance first(entry, 16, 8);
    ASSERT_TRUE(first.valid());
    EXPECT_EQ(first.id(), kId);
    // After the move, only second owns kId; first becomes invalid and ends nothing.
    Instance second = std::move(first);
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(second.id(), kId);
  }
  // There are two instantiate calls (the refused one and first) but only one deinstantiate, made
  // for kId when second goes out of scope.
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{18, 18, 19}));
  EXPECT_EQ(gCalls[2].id, kId);
}

TEST_F(HostLibraryTest, ModuleReportsAFileThatCannotBeLoaded) {
  Module module;
  std::string error;
  // The message has to name the path, and after a failed open the entry point reads as false.
  EXPECT_FALSE(module.Open("/nonexistent/plugin.so", &error));
  EXPECT_NE(error.find("/nonexistent/plugin.so"), std::string::npos) << error;
  EXPECT_FALSE(module.entry());
}

TEST(RowFlipTest, ReversesRowsAndKeepsEachRowsBytes) {
  const uint8_t picture[] = {1, 2, 3, 4, 5, 6};  // three rows of two bytes
  uint8_t flipped[6] = {};
  // Each row is 2 bytes and there are 3 rows, so row 2 (5,6) becomes row 0 while each row keeps
  // its byte order.
  CopyRowsFlipped(picture, flipped, 2, 3);
  EXPECT_EQ(std::vector<uint8_t>(flipped, flipped + 6), (std::vector<uint8_t>{5, 6, 3, 4, 1, 2}));
  uint8_t untouched = 9;
  // With zero rows the destination is never written, so a one-byte target is enough.
  CopyRowsFlipped(picture, &untouched, 2, 0);
  EXPECT_EQ(untouched, 9) << "no rows, no bytes written";
}

}  // namespace
}  // namespace vantorel::host

// Drives plugMain as a host would, with the probe plugin registered in this program.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CountingAllocator.h"
#include "ProbePlugin.h"
#include "abi/FreeFrame.h"
#include "vantorel/host/FloatBits.h"

namespace {

// Float bits as the host sends and reads them.
constexpr auto& Bits = vantorel::host::BitsOf;

// An input word whose bits above the low 32 are set, so a read of the whole word shows.
FFMixed Value(uint32_t value) {
  // The all-ones pointer is written first so that the later 32-bit write leaves the upper bits
  // set, as the comment above requires.
  FFMixed input;
  input.PointerValue = reinterpret_cast<void*>(~uintptr_t{0});
  input.UIntValue = value;
  return input;
}

// const is cast away only to fit the pointer field; the records passed here are locals owned by
// the test.
FFMixed AddressOf(const void* record) {
  FFMixed input;
  input.PointerValue = const_cast<void*>(record);
  return input;
}

FFResult Call(uint32_t code, uint32_t value = 0, FFInstanceID id = 0) {
  return plugMain(code, Value(value), id);
}

FFResult CallWith(uint32_t code, const void* record, FFInstanceID id = 0) {
  return plugMain(code, AddressOf(record), id);
}

const char* AsText(FFResult answer) {
  return reinterpret_cast<const char*>(answer);
}

// Each call is bracketed, so a whole sequence such as "[float 0 0.5][start 640x480]" compares as
// one string and prints readably on failure.
std::string Joined(const std::vector<std::string>& calls) {
  std::string joined;
  for (const std::string& call : calls) joined += "[" + call + "]";
  return joined;
}

// Each test starts with no query instance and a fresh ProbeControl. TearDown deinstantiates
// whatever Instantiate recorded, deinitialises, then requires that no probe object is alive and
// that the block count is back at its baseline.
class PlugMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Any query instance left over is deleted before the probe is reset and the baseline taken, so
    // the new probe counts from zero live objects.
    plugMain(FF_DEINITIALISE, Value(0), 0);
    probe = ProbeControl{};
    baselineBlocks = counting_allocator::LiveBlocks();
  }

  void TearDown() override {
    // Injection is stopped first, so a test that ended early through ASSERT while failures were
    // armed does not make the cleanup allocations fail.
    counting_allocator::StopFailing();
    // Instances go before the query instance, which keeps the live count check below meaningful.
    for (FFInstanceID id : instances) Call(FF_DEINSTANTIATEGL, 0, id);
    Call(FF_DEINITIALISE);
    EXPECT_EQ(probe.live, 0) << "plugin objects left alive";
    EXPECT_EQ(counting_allocator::LiveBlocks(), baselineBlocks) << "blocks leaked";
  }

  // A live instance made through code 18; deinstantiated by TearDown.
  FFInstanceID Instantiate() {
    // Code 18 takes the fixture's 640x480 viewport; a failed or zero identifier is not recorded,
    // and 0 is returned instead.
    const FFResult id = CallWith(FF_INSTANTIATEGL, &viewport);
    EXPECT_NE(id, FF_FAIL) << "code 18 failed";
    EXPECT_NE(id, 0u);
    if (id != FF_FAIL && id != 0) instances.push_back(id);
    return id == FF_FAIL ? 0 : id;
  }

  // Builds the pair a host sends for a float: PointerValue is nulled first so that no bits outside
  // the 32-bit value are set, then the float's bits are written.
  FFResult SetFloat(FFInstanceID id, uint32_t index, float value) {
    ParameterPair pair{};
    pair.index = index;
    pair.value.PointerValue = nullptr;
    pair.value.UIntValue = Bits(value);
    return CallWith(FF_SETPARAMETER, &pair, id);
  }

  // A text travels as an address in the same value field that carries a float's bits.
  FFResult SetText(FFInstanceID id, uint32_t index, const char* text) {
    ParameterPair pair{};
    pair.index = index;
    pair.value.PointerValue = const_cast<char*>(text);
    return CallWith(FF_SETPARAMETER, &pair, id);
  }

  ViewportRecord viewport{0, 0, 640, 480};
  std::vector<FFInstanceID> instances;
  size_t baselineBlocks = 0;
};

// These codes take no instance identifier. Each case deinitialises first, so the answer must come
// from a query instance the code makes for itself. Index 9 is undeclared and fails, and a name
// lookup answers null. The capability code answers 1 for OpenGL, the probe's maximum of 2 for
// maximum input frames, its minimum 0, and 0 for any unknown capability, including all ones.
TEST_F(PlugMainTest, QuestionsWithoutAnInstanceAnswerFromTheQueryInstance) {
  struct Case {
    uint32_t code;
    uint32_t value;
    FFResult expected;
  };
  const Case kCases[] = {
      {FF_GETNUMPARAMETERS, 0, kProbeParameterCount},
      {FF_GETPARAMETERTYPE, kLevel, Standard},
      {FF_GETPARAMETERTYPE, kEnabled, Boolean},
      {FF_GETPARAMETERTYPE, kCaption, Text},
      {FF_GETPARAMETERTYPE, 9, FF_FAIL},
      {FF_GETPARAMETERDEFAULT, kLevel, Bits(0.5f)},
      {FF_GETPARAMETERDEFAULT, kEnabled, Bits(1.0f)},
      {FF_GETPARAMETERDEFAULT, kGain, Bits(1.0f)},
      {FF_GETPARAMETERDEFAULT, 9, FF_FAIL},
      {FF_GETPARAMETERNAME, 9, 0},
      {FF_GETPLUGINCAPS, 0, 0},
      {FF_GETPLUGINCAPS, 3, 0},
      {FF_GETPLUGINCAPS, FF_CAP_OPENGL, 1},
      {FF_GETPLUGINCAPS, FF_CAP_SETTIME, 0},
      {FF_GETPLUGINCAPS, 6, 0},
      {FF_GETPLUGINCAPS, FF_CAP_MINIMUMINPUTFRAMES, 0},
      {FF_GETPLUGINCAPS, FF_CAP_MAXIMUMINPUTFRAMES, 2},
      {FF_GETPLUGINCAPS, 15, 0},
      {FF_GETPLUGINCAPS, 0xFFFFFFFFu, 0},
  };
  for (const Case& c : kCases) {
    // Each question makes the query instance itself when there is none.
    Call(FF_DEINITIALISE);
    EXPECT_EQ(Call(c.code, c.value), c.expected) << "code " << c.code << " value " << c.value;
  }
  // The caption's default is the address of its text rather than float bits.
  EXPECT_STREQ(AsText(Call(FF_GETPARAMETERDEFAULT, kCaption)), "hello");
}

// A name is answered as the address of the 16-byte field, which is padded with zeros or filled to
// the end with no terminator, so exactly 16 bytes are compared.
TEST_F(PlugMainTest, ParameterNamesAreTheSixteenByteFields) {
  const FFResult level = Call(FF_GETPARAMETERNAME, kLevel);
  ASSERT_NE(level, 0u);
  EXPECT_EQ(std::string(AsText(level), 16), std::string("Level\0\0\0\0\0\0\0\0\0\0\0", 16));
  const FFResult gain = Call(FF_GETPARAMETERNAME, kGain);
  ASSERT_NE(gain, 0u);
  EXPECT_EQ(std::string(AsText(gain), 16), "Overdriven gain ");
  // The addresses stay the same while the query instance lives.
  EXPECT_EQ(Call(FF_GETPARAMETERNAME, kLevel), level);
}

// The probe settings are taken by the query instance made after they are set, so each case
// deinitialises first and the next capability question builds a fresh instance.
TEST_F(PlugMainTest, CapabilitiesFollowTheQueryInstanceSettings) {
  struct Case {
    int32_t minimum;
    int32_t maximum;
    bool hostTime;
    FFResult minimumAnswer;
    FFResult maximumAnswer;
    FFResult timeAnswer;
  };
  const Case kCases[] = {
      {0, 2, false, 0, 2, 0},
      {1, 4, true, 1, 4, 1},
      {-3, -1, false, 0, 0, 0},  // negative counts answer 0
  };
  for (const Case& c : kCases) {
    Call(FF_DEINITIALISE);
    probe.minimumInputs = c.minimum;
    probe.maximumInputs = c.maximum;
    probe.acceptsHostTime = c.hostTime;
    EXPECT_EQ(Call(FF_GETPLUGINCAPS, FF_CAP_MINIMUMINPUTFRAMES), c.minimumAnswer) << c.minimum;
    EXPECT_EQ(Call(FF_GETPLUGINCAPS, FF_CAP_MAXIMUMINPUTFRAMES), c.maximumAnswer) << c.maximum;
    EXPECT_EQ(Call(FF_GETPLUGINCAPS, FF_CAP_SETTIME), c.timeAnswer) << c.hostTime;
  }
}

// The factory count shows that unhandled codes are refused before any query instance is made.
TEST_F(PlugMainTest, UnhandledCodesFail) {
  for (uint32_t code : {3u, 11u, 12u, 14u, 21u, 22u, 100u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Call(code), FF_FAIL) << "code " << code;
  }
  EXPECT_EQ(probe.factoryCalls, 0) << "an unhandled code made a plugin object";
}

// A second initialise reuses the existing query instance. Deinitialise succeeds whether or not one
// exists, and a later question makes a new instance, which raises the factory count to 2.
TEST_F(PlugMainTest, InitialiseMakesOneQueryInstanceAndDeinitialiseDeletesIt) {
  EXPECT_EQ(Call(FF_INITIALISE), FF_SUCCESS);
  EXPECT_EQ(Call(FF_INITIALISE), FF_SUCCESS);
  EXPECT_EQ(Call(FF_GETNUMPARAMETERS), kProbeParameterCount);
  EXPECT_EQ(probe.factoryCalls, 1);
  EXPECT_EQ(probe.live, 1);
  EXPECT_EQ(Call(FF_DEINITIALISE), FF_SUCCESS);
  EXPECT_EQ(probe.live, 0);
  EXPECT_EQ(Call(FF_DEINITIALISE), FF_SUCCESS) << "a second code 2 must succeed too";
  EXPECT_EQ(Call(FF_GETNUMPARAMETERS), kProbeParameterCount);
  EXPECT_EQ(probe.factoryCalls, 2) << "code 4 after code 2 makes a new query instance";
}

// The info answers are the addresses of records owned by the static registration, so the same
// addresses come back after a query instance has been made and deleted.
TEST_F(PlugMainTest, IdentityCodesAnswerTheRegistrationRecords) {
  const FFResult info = Call(FF_GETINFO);
  const FFResult extended = Call(FF_GETEXTENDEDINFO);
  ASSERT_NE(info, 0u);
  ASSERT_NE(extended, 0u);
  const auto* record = reinterpret_cast<const PluginInfoRecord*>(info);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->uniqueId), 4), "PRB1");
  EXPECT_EQ(record->apiMinorVersion, 6u);
  const auto* extendedRecord = reinterpret_cast<const ExtendedInfoRecord*>(extended);
  EXPECT_STREQ(extendedRecord->description, "A plugin that records its calls");
  Call(FF_INITIALISE);
  Call(FF_DEINITIALISE);
  EXPECT_EQ(Call(FF_GETINFO), info);
  EXPECT_EQ(Call(FF_GETEXTENDEDINFO), extended);
}

// Instantiate sets every default in index order through the instance's own setters: floats as
// values, the boolean as 1 and the text as "hello". Only then is StartGL called with the viewport
// size. The query instance made on the way is the second live object.
TEST_F(PlugMainTest, InstantiateSeedsDefaultsInIndexOrderBeforeStartGL) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Joined(probe.calls),
            "[float 0 0.5][float 1 1][text 2 hello][float 3 1][start 640x480]");
  EXPECT_EQ(probe.live, 2) << "the query instance and the new instance";
  EXPECT_EQ(Call(FF_GETPARAMETER, kLevel, id), Bits(0.5f));
  EXPECT_STREQ(AsText(Call(FF_GETPARAMETER, kCaption, id)), "hello");
  EXPECT_EQ(Call(FF_DEINSTANTIATEGL, 0, id), FF_SUCCESS);
  // The instance is already gone, so it is dropped from the list and TearDown does not
  // deinstantiate it twice.
  instances.clear();
  EXPECT_EQ(probe.calls.back(), "stop");
  EXPECT_EQ(probe.live, 1);
}

// Factory failures make no calls at all. A refused default ends the seeding at that index with no
// StopGL, since StartGL was never reached. Once StartGL has run, any answer other than 0,
// including 1 or a throw, is followed by StopGL. In every case the new object is deleted and code
// 18 answers FF_FAIL.
TEST_F(PlugMainTest, InstantiateFailuresDeleteTheNewInstance) {
  struct Case {
    const char* what;
    ProbeControl::Factory factory;
    uint32_t refusedIndex;
    int32_t startResult;
    bool startThrows;
    const char* expectedCalls;
  };
  const Case kCases[] = {
      {"factory refuses", ProbeControl::Factory::Refuse, 0xFFFFFFFFu, 0, false, ""},
      {"factory leaves null", ProbeControl::Factory::LeaveNull, 0xFFFFFFFFu, 0, false, ""},
      {"factory throws", ProbeControl::Factory::Throw, 0xFFFFFFFFu, 0, false, ""},
      {"float default refused", ProbeControl::Factory::Make, kLevel, 0, false, "[float 0 0.5]"},
      {"text default refused", ProbeControl::Factory::Make, kCaption, 0, false,
       "[float 0 0.5][float 1 1][text 2 hello]"},
      {"StartGL fails", ProbeControl::Factory::Make, 0xFFFFFFFFu, -1, false,
       "[float 0 0.5][float 1 1][text 2 hello][float 3 1][start 640x480][stop]"},
      {"StartGL answers 1", ProbeControl::Factory::Make, 0xFFFFFFFFu, 1, false,
       "[float 0 0.5][float 1 1][text 2 hello][float 3 1][start 640x480][stop]"},
      {"StartGL throws", ProbeControl::Factory::Make, 0xFFFFFFFFu, 0, true,
       "[float 0 0.5][float 1 1][text 2 hello][float 3 1][start 640x480][stop]"},
  };
  for (const Case& c : kCases) {
    // The query instance is made with the default probe before the failure mode is set, so it is
    // the one live object each case may leave.
    ASSERT_EQ(Call(FF_INITIALISE), FF_SUCCESS);
    probe.calls.clear();
    probe.factory = c.factory;
    probe.refusedIndex = c.refusedIndex;
    probe.startResult = c.startResult;
    probe.startThrows = c.startThrows;
    EXPECT_EQ(CallWith(FF_INSTANTIATEGL, &viewport), FF_FAIL) << c.what;
    EXPECT_EQ(Joined(probe.calls), c.expectedCalls) << c.what;
    EXPECT_EQ(probe.live, 1) << c.what << ": only the query instance may be left";
    // The live counter lives in ProbeControl, so after the reset it is set back to 1 for the query
    // instance that still exists.
    probe = ProbeControl{};
    probe.live = 1;
  }
}

// With each failing factory mode, every code that needs the query instance answers its own failure
// value: FF_FAIL, or null for a name. Deinitialise still succeeds, code 18 fails, and no object
// stays alive.
TEST_F(PlugMainTest, QueryInstanceFailureAnswers) {
  struct Case {
    uint32_t code;
    uint32_t value;
    FFResult expected;
  };
  const Case kCases[] = {
      {FF_INITIALISE, 0, FF_FAIL},
      {FF_GETNUMPARAMETERS, 0, FF_FAIL},
      {FF_GETPARAMETERNAME, 0, 0},
      {FF_GETPARAMETERDEFAULT, 0, FF_FAIL},
      {FF_GETPLUGINCAPS, FF_CAP_OPENGL, FF_FAIL},
      {FF_GETPARAMETERTYPE, 0, FF_FAIL},
      {FF_DEINITIALISE, 0, FF_SUCCESS},
  };
  for (ProbeControl::Factory factory :
       {ProbeControl::Factory::Refuse, ProbeControl::Factory::LeaveNull,
        ProbeControl::Factory::Throw}) {
    probe.factory = factory;
    for (const Case& c : kCases) {
      EXPECT_EQ(Call(c.code, c.value), c.expected)
          << "code " << c.code << " with factory mode " << static_cast<int>(factory);
    }
    EXPECT_EQ(CallWith(FF_INSTANTIATEGL, &viewport), FF_FAIL);
    EXPECT_EQ(probe.live, 0);
  }
}

// Values are passed through without clamping: -1 for the gain and 7.5 for the level come back with
// exactly the bits that were sent.
TEST_F(PlugMainTest, SetAndGetParameterRoundTrip) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  struct Case {
    uint32_t index;
    float value;
  };
  const Case kCases[] = {{kLevel, 0.25f}, {kEnabled, 0.0f}, {kGain, -1.0f}, {kLevel, 7.5f}};
  for (const Case& c : kCases) {
    EXPECT_EQ(SetFloat(id, c.index, c.value), FF_SUCCESS) << "index " << c.index;
    EXPECT_EQ(Call(FF_GETPARAMETER, c.index, id), Bits(c.value)) << "index " << c.index;
  }
  EXPECT_EQ(SetFloat(id, kLevel, 0.5f), FF_SUCCESS);
  EXPECT_EQ(Call(FF_GETPARAMETER, kLevel, id), 0x3F000000u);
  // An undeclared index takes the float path, and the probe refuses it.
  EXPECT_EQ(SetFloat(id, 9, 0.5f), FF_FAIL);

  const char kWorld[] = "world";
  EXPECT_EQ(SetText(id, kCaption, kWorld), FF_SUCCESS);
  const FFResult text = Call(FF_GETPARAMETER, kCaption, id);
  EXPECT_STREQ(AsText(text), "world");
  // A different address shows that the instance copied the text rather than keeping the caller's
  // pointer.
  EXPECT_NE(AsText(text), kWorld) << "the instance keeps its own copy";
}

TEST_F(PlugMainTest, ParameterTypeComesFromTheQueryInstance) {
  ASSERT_EQ(Call(FF_INITIALISE), FF_SUCCESS);
  // Instances made from now on declare the caption as a float; the query instance still
  // says Text, so the text paths are taken.
  probe.captionType = Standard;
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(SetText(id, kCaption, "typed"), FF_SUCCESS);
  EXPECT_STREQ(AsText(Call(FF_GETPARAMETER, kCaption, id)), "typed");
}

// After deinitialise the instance still answers. The caption lookup needs the parameter type, so a
// new query instance is made and the live count goes from 1 to 2. TearDown removes both.
TEST_F(PlugMainTest, InstancesOutliveDeinitialise) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Call(FF_DEINITIALISE), FF_SUCCESS);
  EXPECT_EQ(probe.live, 1);
  EXPECT_EQ(SetFloat(id, kLevel, 0.75f), FF_SUCCESS);
  EXPECT_EQ(Call(FF_GETPARAMETER, kLevel, id), Bits(0.75f));
  EXPECT_STREQ(AsText(Call(FF_GETPARAMETER, kCaption, id)), "hello");
  EXPECT_EQ(probe.live, 2) << "the type lookup makes a fresh query instance";
  ProcessFrameRecord frame{};
  EXPECT_EQ(CallWith(FF_PROCESSOPENGL, &frame, id), FF_SUCCESS);
}

TEST_F(PlugMainTest, TextAnswersWithoutATextFail) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  // From here on the probe's text getter answers kNoText for the caption.
  probe.captionAnswersNoText = true;
  // All bits set becomes the 32-bit failure word, not an all-ones address.
  EXPECT_EQ(Call(FF_GETPARAMETER, kCaption, id), FF_FAIL);
  EXPECT_EQ(Call(FF_GETPARAMETERDISPLAY, kCaption, id), FF_FAIL);
}

// Floats are printed in fixed notation with six decimals, so -FLT_MAX prints every integer digit
// and infinities print as inf and -inf. The sign of NaN may differ by platform, so both spellings
// are accepted. The caption displays its text, and index 9 answers null.
TEST_F(PlugMainTest, DisplayTextOfParameters) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  struct Case {
    float value;
    const char* expected;
  };
  const Case kCases[] = {
      {0.5f, "0.500000"},
      {1.0f, "1.000000"},
      {-1.0f, "-1.000000"},
      {-FLT_MAX, "-340282346638528859811704183484516925440.000000"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const Case& c : kCases) {
    ASSERT_EQ(SetFloat(id, kLevel, c.value), FF_SUCCESS);
    EXPECT_STREQ(AsText(Call(FF_GETPARAMETERDISPLAY, kLevel, id)), c.expected);
  }
  ASSERT_EQ(SetFloat(id, kLevel, std::numeric_limits<float>::quiet_NaN()), FF_SUCCESS);
  const std::string nan = AsText(Call(FF_GETPARAMETERDISPLAY, kLevel, id));
  EXPECT_TRUE(nan == "nan" || nan == "-nan") << nan;
  EXPECT_STREQ(AsText(Call(FF_GETPARAMETERDISPLAY, kCaption, id)), "hello");
  EXPECT_EQ(Call(FF_GETPARAMETERDISPLAY, 9, id), 0u) << "undeclared index answers null";
}

// With identifier 0, every instance code fails before reaching any plugin object; a factory count
// of 0 shows that not even a query instance was made.
TEST_F(PlugMainTest, InstanceCodesWithoutAnIdentifierFailAndTouchNothing) {
  ParameterPair pair{};
  ProcessFrameRecord frame{};
  const double time = 1.0;
  struct Case {
    uint32_t code;
    FFMixed input;
  };
  const Case kCases[] = {
      {FF_GETPARAMETERDISPLAY, Value(kLevel)}, {FF_SETPARAMETER, AddressOf(&pair)},
      {FF_GETPARAMETER, Value(kLevel)},        {FF_GETINPUTSTATUS, Value(0)},
      {FF_PROCESSOPENGL, AddressOf(&frame)},   {FF_DEINSTANTIATEGL, Value(0)},
      {FF_SETTIME, AddressOf(&time)},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(plugMain(c.code, c.input, 0), FF_FAIL) << "code " << c.code;
  }
  EXPECT_EQ(probe.factoryCalls, 0);
  EXPECT_TRUE(probe.calls.empty()) << Joined(probe.calls);
}

TEST_F(PlugMainTest, NullRecordAddressesFailWithoutCallingTheInstance) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  probe.calls.clear();
  for (uint32_t code : {FF_SETPARAMETER, FF_PROCESSOPENGL, FF_SETTIME}) {
    EXPECT_EQ(CallWith(code, nullptr, id), FF_FAIL) << "code " << code;
  }
  EXPECT_TRUE(probe.calls.empty()) << Joined(probe.calls);
  // The count is taken here so that the check below sees only factory calls made by the
  // null-viewport code 18.
  const int made = probe.factoryCalls;
  EXPECT_EQ(CallWith(FF_INSTANTIATEGL, nullptr), FF_FAIL);
  EXPECT_EQ(probe.factoryCalls, made) << "code 18 without a viewport called the factory";
}

// Drawing and time reach the instance in call order. Input status follows the probe's maximum of
// 2: inputs 0 and 1 answer 1, while 2 and all ones fail.
TEST_F(PlugMainTest, InstanceCodesReachTheInstance) {
  const FFInstanceID id = Instantiate();
  ASSERT_NE(id, 0u);
  probe.calls.clear();
  ProcessFrameRecord frame{};
  frame.inputCount = 2;
  EXPECT_EQ(CallWith(FF_PROCESSOPENGL, &frame, id), FF_SUCCESS);
  const double time = 2.5;
  EXPECT_EQ(CallWith(FF_SETTIME, &time, id), FF_SUCCESS);
  EXPECT_EQ(Joined(probe.calls), "[draw 2][time 0 2.5]");
  struct Case {
    uint32_t input;
    FFResult expected;
  };
  const Case kCases[] = {{0, 1}, {1, 1}, {2, FF_FAIL}, {0xFFFFFFFFu, FF_FAIL}};
  for (const Case& c : kCases) {
    EXPECT_EQ(Call(FF_GETINPUTSTATUS, c.input, id), c.expected) << "input " << c.input;
  }
}

// The number of allowed allocations rises 0, 1, 2 and so on, with 64 as the bound. Each failing
// run must come from an injected failure and leave the block count as it was before the call. The
// first run that gets through ends the loop for that code.
TEST_F(PlugMainTest, FailedAllocationsAnswerFailureAndLeakNothing) {
  // Every allocation on the way is made to fail in turn until the call gets through.
  for (uint32_t code : {FF_INITIALISE, FF_INSTANTIATEGL}) {
    bool succeeded = false;
    for (size_t successes = 0; successes < 64 && !succeeded; ++successes) {
      // Deinitialising each round makes FF_INITIALISE build its query instance anew; for code 18
      // the query instance is made first without injection, so only the instantiate path meets
      // failures.
      Call(FF_DEINITIALISE);
      ASSERT_EQ(counting_allocator::LiveBlocks(), baselineBlocks);
      if (code == FF_INSTANTIATEGL) {
        ASSERT_EQ(Call(FF_INITIALISE), FF_SUCCESS);
      }
      const size_t before = counting_allocator::LiveBlocks();
      counting_allocator::FailAfter(successes);
      const FFResult answer = CallWith(code, &viewport);
      counting_allocator::StopFailing();
      if (answer == FF_FAIL) {
        EXPECT_TRUE(counting_allocator::InjectedFailure()) << "code " << code << " failed alone";
        EXPECT_EQ(counting_allocator::LiveBlocks(), before)
            << "code " << code << " leaked after " << successes << " allocations";
      } else {
        succeeded = true;
        if (code == FF_INSTANTIATEGL) {
          // A successful instance is not in the fixture's list, so it is removed here to keep the
          // leak check in TearDown exact.
          EXPECT_EQ(Call(FF_DEINSTANTIATEGL, 0, answer), FF_SUCCESS);
        }
      }
    }
    EXPECT_TRUE(succeeded) << "code " << code << " never succeeded";
  }
}

}  // namespace

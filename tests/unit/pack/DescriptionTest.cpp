// The description format: what is written reads back the same, damaged bytes are refused with a
// reason, and what reads back makes the plugin it describes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SampleDescriptions.h"
#include "kit/DescribedPlugin.h"
#include "kit/Description.h"
#include "kit/DescriptionSpace.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The format's record tags, as docs/description-format.md lists them.
enum : uint8_t {
  kProgram = 1,
  kId = 2,
  kName = 3,
  kModuleName = 4,
  kVersion = 5,
  kKind = 6,
  kInputs = 7,
  kDescription = 8,
  kAbout = 9,
  kParameter = 10,
  kTimeSpeed = 11,
  kFragment = 12,
  kVertex = 13,
  kImage = 14,
};

// The four bytes are in WriteU32's order, the same order ReadU32 uses when the helpers below walk
// length fields.
Bytes U32(uint32_t value) {
  Bytes bytes(4);
  WriteU32(bytes.data(), value);
  return bytes;
}

// A record is one tag byte, a four-byte body length and then the body, so it takes 5 + body bytes:
// a three-letter name takes 8.
Bytes Record(uint8_t tag, const Bytes& body) {
  Bytes bytes{tag};
  const Bytes length = U32(static_cast<uint32_t>(body.size()));
  bytes.insert(bytes.end(), length.begin(), length.end());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

void Append(Bytes* to, const Bytes& more) {
  to->insert(to->end(), more.begin(), more.end());
}

// Where the first record of a tag starts in a well-formed payload; the test fails without one.
size_t RecordAt(const Bytes& payload, uint8_t tag) {
  // The walk jumps from record to record by 5 + length and stops once fewer than 5 bytes remain,
  // so it is only reliable before a length field is damaged.
  size_t at = 0;
  while (at + 5 <= payload.size()) {
    if (payload[at] == tag) return at;
    at += 5 + ReadU32(&payload[at + 1]);
  }
  // Returning 0 after reporting the failure means the caller goes on editing the payload's first
  // record.
  ADD_FAILURE() << "the payload has no record " << int{tag};
  return 0;
}

uint32_t RecordLength(const Bytes& payload, size_t at) {
  return ReadU32(&payload[at + 1]);
}

void RemoveRecord(Bytes* payload, uint8_t tag) {
  // The header and body are erased together, so the records that follow stay contiguous and
  // walkable.
  const size_t at = RecordAt(*payload, tag);
  payload->erase(
      payload->begin() + static_cast<std::ptrdiff_t>(at),
      payload->begin() + static_cast<std::ptrdiff_t>(at + 5 + RecordLength(*payload, at)));
}

// The record's body replaced, its length field set to match.
void ReplaceBody(Bytes* payload, uint8_t tag, const Bytes& body) {
  const size_t at = RecordAt(*payload, tag);
  const Bytes record = Record(tag, body);
  // Both erase bounds use the old length, read before anything is erased.
  payload->erase(
      payload->begin() + static_cast<std::ptrdiff_t>(at),
      payload->begin() + static_cast<std::ptrdiff_t>(at + 5 + RecordLength(*payload, at)));
  // The new record goes back at the same offset, so record order is unchanged; parameter and
  // picture order is taken from record order.
  payload->insert(payload->begin() + static_cast<std::ptrdiff_t>(at), record.begin(), record.end());
}

// One more byte at the end of the record's body, its length field counting it.
void GrowBody(Bytes* payload, uint8_t tag) {
  const size_t at = RecordAt(*payload, tag);
  const uint32_t length = RecordLength(*payload, at);
  // The body is copied out before ReplaceBody erases it, then one zero byte is appended.
  Bytes body(payload->begin() + static_cast<std::ptrdiff_t>(at + 5),
             payload->begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
  body.push_back(0);
  ReplaceBody(payload, tag, body);
}

bool Decode(const Bytes& payload, PluginDescription* out, std::string* why) {
  return DecodeDescription(payload.data(), payload.size(), out, why);
}

TEST(DescriptionTest, ReadsBackWhatWasWritten) {
  // Every optional part is cleared. The kind becomes Source with no inputs, since the reader
  // refuses a source that takes an input.
  PluginDescription bare = sample::Plain();
  bare.parameters.clear();
  bare.hasTimeSpeed = false;
  bare.timeSpeedLabel.clear();
  bare.timeSpeedDefault = 0.5f;
  bare.description.clear();
  bare.about.clear();
  bare.kind = EffectKind::Source;
  bare.minimumInputs = 0;
  bare.maximumInputs = 0;
  // Zero to two is the widest input range the reader takes.
  PluginDescription twoInputs = sample::Plain();
  twoInputs.minimumInputs = 0;
  twoInputs.maximumInputs = 2;
  PluginDescription noVertex = sample::Isf();
  noVertex.vertex.clear();
  struct Case {
    const char* what;
    PluginDescription description;
  };
  const Case kCases[] = {
      {"a plain program with parameters, a switch and a time speed", sample::Plain()},
      {"a plain source with nothing optional", bare},
      {"a plain effect of zero to two inputs", twoInputs},
      {"an ISF file with a vertex program and a picture", sample::Isf()},
      {"an ISF file without a vertex program", noVertex},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Bytes payload = EncodeDescription(c.description);
    PluginDescription read;
    std::string why;
    ASSERT_TRUE(Decode(payload, &read, &why)) << why;
    // Differences returns an empty string when every compared field matches.
    EXPECT_EQ(sample::Differences(c.description, read), "");
    // Written again, the same bytes: one writer, one form.
    EXPECT_EQ(EncodeDescription(read), payload);
  }
}

TEST(DescriptionTest, ReadsRecordsInAnyOrder) {
  for (const PluginDescription& described : {sample::Plain(), sample::Isf()}) {
    SCOPED_TRACE(described.name);
    const Bytes payload = EncodeDescription(described);
    std::vector<Bytes> records;
    // The payload is split at record boundaries using each record's own length field.
    for (size_t at = 0; at < payload.size(); at += 5 + RecordLength(payload, at)) {
      records.emplace_back(
          payload.begin() + static_cast<std::ptrdiff_t>(at),
          payload.begin() + static_cast<std::ptrdiff_t>(at + 5 + RecordLength(payload, at)));
    }
    // Backwards, but parameters (and images) kept in their host order.
    Bytes reordered;
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
      // Every record other than parameters and pictures is added in reverse order.
      if ((*record)[0] != kParameter && (*record)[0] != kImage) Append(&reordered, *record);
    }
    for (const Bytes& record : records) {
      // Parameters and pictures are added in their original relative order, because that order
      // gives their indexes.
      if (record[0] == kParameter || record[0] == kImage) Append(&reordered, record);
    }
    PluginDescription read;
    std::string why;
    ASSERT_TRUE(Decode(reordered, &read, &why)) << why;
    EXPECT_EQ(sample::Differences(described, read), "");
  }
}

TEST(DescriptionTest, RefusesDamagedPayloadsWithAReason) {
  struct Case {
    const char* what;
    void (*describe)(PluginDescription*);  // before writing; null for the plain sample as is
    void (*damage)(Bytes*);                // after writing; may be null
    const char* reason;                    // part of the reason given
  };
  // Cases with only a describe step edit the description before writing, so the writer still
  // writes what the reader then refuses. Each reason is matched as a substring of the full
  // message.
  const Case kCases[] = {
      // Structure.
      {"an empty payload", nullptr, [](Bytes* p) { p->clear(); }, "record 1 is missing"},
      {"the last record cut short", nullptr, [](Bytes* p) { p->pop_back(); },
       "a record runs past the description's end"},
      {"a length past the end", nullptr,
       [](Bytes* p) {
         // A length 1000 past the real body makes the record claim bytes the payload does not
         // have.
         const size_t at = RecordAt(*p, kFragment);
         WriteU32(&(*p)[at + 1], RecordLength(*p, at) + 1000);
       },
       "a record runs past the description's end"},
      {"a length of 2^32 - 1", nullptr,
       [](Bytes* p) { WriteU32(&(*p)[RecordAt(*p, kName) + 1], 0xFFFFFFFFu); },
       "a record runs past the description's end"},
      {"a record header cut short", nullptr,
       [](Bytes* p) {
         // These three bytes are a tag and two of the four length bytes, short of the five-byte
         // record header.
         Append(p, {kVertex, 1, 0});
       },
       "a record runs past the description's end"},
      {"an unknown tag", nullptr,
       [](Bytes* p) {
         // The body is well formed, so only the tag, 99, is at fault.
         Append(p, Record(99, {1, 2}));
       },
       "record 99 is of no kind this format knows"},
      {"tag 0", nullptr, [](Bytes* p) { Append(p, Record(0, {})); },
       "record 0 is of no kind this format knows"},
      {"tag 255", nullptr, [](Bytes* p) { Append(p, Record(255, {})); },
       "record 255 is of no kind this format knows"},
      {"a second name", nullptr,
       [](Bytes* p) {
         // The extra name has three characters, a valid length, so only the repetition is at
         // fault.
         Append(p, Record(kName, {'O', 't', 'h'}));
       },
       "record 3 appears twice"},
      {"a second fragment program", nullptr, [](Bytes* p) { Append(p, Record(kFragment, {'v'})); },
       "record 12 appears twice"},
      {"a second time speed", nullptr,
       [](Bytes* p) {
         // Four number bytes and a one-letter label have the same shape as a valid time speed
         // body, so only the duplication is refused.
         Append(p, Record(kTimeSpeed, {0, 0, 0, 0, 'S'}));
       },
       "record 11 appears twice"},
      {"no program kind", nullptr, [](Bytes* p) { RemoveRecord(p, kProgram); },
       "record 1 is missing"},
      {"no ID", nullptr, [](Bytes* p) { RemoveRecord(p, kId); }, "record 2 is missing"},
      {"no name", nullptr, [](Bytes* p) { RemoveRecord(p, kName); }, "record 3 is missing"},
      {"no module name", nullptr, [](Bytes* p) { RemoveRecord(p, kModuleName); },
       "record 4 is missing"},
      {"no version", nullptr, [](Bytes* p) { RemoveRecord(p, kVersion); }, "record 5 is missing"},
      {"no fragment program", nullptr, [](Bytes* p) { RemoveRecord(p, kFragment); },
       "record 12 is missing"},
      {"a plain program without its kind", nullptr, [](Bytes* p) { RemoveRecord(p, kKind); },
       "a plain program's kind or inputs are missing"},
      {"a plain program without its inputs", nullptr, [](Bytes* p) { RemoveRecord(p, kInputs); },
       "a plain program's kind or inputs are missing"},
      // Records of fixed form.
      {"program kind 2", nullptr, [](Bytes* p) { ReplaceBody(p, kProgram, {2}); },
       "record 1 is malformed"},
      {"effect kind 2", nullptr, [](Bytes* p) { ReplaceBody(p, kKind, {2}); },
       "record 6 is malformed"},
      {"three inputs", nullptr,
       [](Bytes* p) {
         // The body holds a minimum of 0 and a maximum of 3, which is above the allowed 2.
         Bytes body = U32(0);
         Append(&body, U32(3));
         ReplaceBody(p, kInputs, body);
       },
       "record 7 is malformed"},
      {"a version of one number", nullptr, [](Bytes* p) { ReplaceBody(p, kVersion, U32(1)); },
       "record 5 is malformed"},
      {"a spare byte after the version", nullptr, [](Bytes* p) { GrowBody(p, kVersion); },
       "record 5 is malformed"},
      {"a spare byte after the program kind", nullptr, [](Bytes* p) { GrowBody(p, kProgram); },
       "record 1 is malformed"},
      {"a spare byte after the effect kind", nullptr, [](Bytes* p) { GrowBody(p, kKind); },
       "record 6 is malformed"},
      {"a spare byte after the inputs", nullptr, [](Bytes* p) { GrowBody(p, kInputs); },
       "record 7 is malformed"},
      {"a parameter cut inside its numbers", nullptr,
       [](Bytes* p) {
         // Five bytes cannot hold the switch byte plus the three four-byte numbers that follow it
         // in the layout below.
         ReplaceBody(p, kParameter, {0, 0, 0, 0, 63});
       },
       "record 10 is malformed"},
      {"a parameter's switch byte 2", nullptr,
       [](Bytes* p) {
         // The layout is a switch byte, three four-byte numbers, a four-byte uniform length, the
         // uniform's characters, then the remaining bytes. Here the switch byte is 2.
         Bytes body{2};
         Append(&body, U32(0));
         Append(&body, U32(0));
         Append(&body, U32(0x3F800000u));
         Append(&body, U32(1));
         Append(&body, {'g', 'G'});
         ReplaceBody(p, kParameter, body);
       },
       "record 10 is malformed"},
      {"a uniform length past its record", nullptr,
       [](Bytes* p) {
         Bytes body{0};
         Append(&body, U32(0));
         Append(&body, U32(0));
         Append(&body, U32(0x3F800000u));
         // The uniform length 0xFFFFFFF0 with only one byte after it must be refused without the
         // offset arithmetic wrapping around.
         Append(&body, U32(0xFFFFFFF0u));
         Append(&body, {'g'});
         ReplaceBody(p, kParameter, body);
       },
       "record 10 is malformed"},
      {"a time speed without its default", nullptr,
       [](Bytes* p) {
         // Two bytes cannot hold the four number bytes a time speed starts with.
         ReplaceBody(p, kTimeSpeed, {0, 0});
       },
       "record 11 is malformed"},
      // Identity and texts.
      {"an ID of 3 characters", [](PluginDescription* d) { d->id = "VKg"; }, nullptr,
       "the ID must be exactly 4 characters"},
      {"an ID of 5 characters", [](PluginDescription* d) { d->id = "VKgnx"; }, nullptr,
       "the ID must be exactly 4 characters"},
      {"an ID holding a zero byte", [](PluginDescription* d) { d->id = std::string("VK\0n", 4); },
       nullptr, "the ID must be exactly 4 characters"},
      {"an empty name", [](PluginDescription* d) { d->name.clear(); }, nullptr,
       "the name \"\" must have 1 to 16 characters"},
      {"a name of 17 characters", [](PluginDescription* d) { d->name = "Seventeen letters"; },
       nullptr, "the name \"Seventeen letters\" must have 1 to 16 characters"},
      {"an empty module name", [](PluginDescription* d) { d->moduleName.clear(); }, nullptr,
       "the module name is empty or not a file name"},
      {"a module name with a folder", [](PluginDescription* d) { d->moduleName = "../gain"; },
       nullptr, "the module name is empty or not a file name"},
      {"a description holding a zero byte",
       [](PluginDescription* d) { d->description.push_back('\0'); }, nullptr,
       "a text holds a zero byte"},
      {"an empty program text", [](PluginDescription* d) { d->fragment.clear(); }, nullptr,
       "the program text is empty or holds a zero byte"},
      {"a program text holding a zero byte",
       [](PluginDescription* d) { d->fragment.insert(5, 1, '\0'); }, nullptr,
       "the program text is empty or holds a zero byte"},
      // Inputs.
      {"a source that takes an input",
       [](PluginDescription* d) {
         // The minimum is now 0, but the plain sample's maximum of 1 input stays, so this source
         // still accepts an input.
         d->kind = EffectKind::Source;
         d->minimumInputs = 0;
       },
       nullptr, "a source takes no input"},
      {"a minimum above the maximum",
       [](PluginDescription* d) {
         d->minimumInputs = 2;
         d->maximumInputs = 1;
       },
       nullptr, "the inputs must be 0 to 2, the minimum not above the maximum"},
      // Parameters.
      {"a label of 17 characters",
       [](PluginDescription* d) { d->parameters[0].label = "Seventeen letters"; }, nullptr,
       "the label of gain \"Seventeen letters\" must have 1 to 16 characters"},
      {"an empty label", [](PluginDescription* d) { d->parameters[1].label.clear(); }, nullptr,
       "the label of invert \"\" must have 1 to 16 characters"},
      {"a uniform that is no GLSL name",
       [](PluginDescription* d) { d->parameters[0].uniform = "2gain"; }, nullptr,
       "parameter uniform \"2gain\" is no GLSL name"},
      {"a uniform declared twice", [](PluginDescription* d) { d->parameters[2].uniform = "gain"; },
       nullptr, "uniform \"gain\" is declared twice"},
      {"a default above 1", [](PluginDescription* d) { d->parameters[0].defaultValue = 1.5f; },
       nullptr, "the default of gain is outside 0 to 1"},
      {"a default below 0", [](PluginDescription* d) { d->parameters[2].defaultValue = -0.01f; },
       nullptr, "the default of tilt is outside 0 to 1"},
      {"a NaN default",
       [](PluginDescription* d) {
         // NaN compares false with both 0 and 1, yet it is still reported as outside 0 to 1.
         d->parameters[0].defaultValue = std::numeric_limits<float>::quiet_NaN();
       },
       nullptr, "the default of gain is outside 0 to 1"},
      {"a NaN low end",
       [](PluginDescription* d) { d->parameters[0].low = std::numeric_limits<float>::quiet_NaN(); },
       nullptr, "the range of gain is empty or not finite"},
      {"an infinite high end",
       [](PluginDescription* d) { d->parameters[2].high = std::numeric_limits<float>::infinity(); },
       nullptr, "the range of tilt is empty or not finite"},
      {"an empty range", [](PluginDescription* d) { d->parameters[0].high = 0.0f; }, nullptr,
       "the range of gain is empty or not finite"},
      {"a time speed default of 2", [](PluginDescription* d) { d->timeSpeedDefault = 2.0f; },
       nullptr, "the time speed default is outside 0 to 1"},
      {"a NaN time speed default",
       [](PluginDescription* d) { d->timeSpeedDefault = std::numeric_limits<float>::quiet_NaN(); },
       nullptr, "the time speed default is outside 0 to 1"},
      {"an empty time speed label", [](PluginDescription* d) { d->timeSpeedLabel.clear(); },
       nullptr, "the time speed label \"\" must have 1 to 16 characters"},
      {"257 parameters",
       [](PluginDescription* d) {
         d->parameters.clear();
         // Each parameter is valid on its own, with default 0.5 inside 0 to 1, so only the count
         // of 257 is refused, reported as a malformed parameter record.
         for (int i = 0; i < 257; ++i)
           d->parameters.push_back({"p" + std::to_string(i), "P", 0.5f, 0.0f, 1.0f, false});
       },
       nullptr, "record 10 is malformed"},
      {"an ISF file with a parameter",
       [](PluginDescription* d) {
         // The parameter is copied before *d is overwritten with the ISF sample.
         const DescribedParameter extra = d->parameters[0];
         *d = sample::Isf();
         d->parameters.push_back(extra);
       },
       nullptr, "an ISF file declares its own parameters"},
      {"an ISF file with a time speed",
       [](PluginDescription* d) {
         *d = sample::Isf();
         // A time speed counts as a declared parameter, and the ISF file declares its own.
         d->hasTimeSpeed = true;
         d->timeSpeedLabel = "Speed";
       },
       nullptr, "an ISF file declares its own parameters"},
      // Imported pictures.
      {"a picture one byte short",
       [](PluginDescription* d) {
         *d = sample::Isf();
         // The RGBA bytes must number width × height × 4; one byte fewer is refused.
         d->images[0].rgba.pop_back();
       },
       nullptr, "record 14 is malformed"},
      {"a picture wider than its bytes",
       [](PluginDescription* d) {
         *d = sample::Isf();
         // The sample picture is 2 pixels wide, so a width of 3 claims more bytes than are there.
         d->images[0].width = 3;
       },
       nullptr, "record 14 is malformed"},
      {"a picture whose size overflows 32 bits",
       [](PluginDescription* d) {
         *d = sample::Isf();
         // 65536 × 65536 is 2^32 pixels, or 2^34 bytes, which is beyond 32 bits while rgba stays
         // small.
         d->images[0].width = 0x10000;
         d->images[0].height = 0x10000;
       },
       nullptr, "record 14 is malformed"},
      {"a picture 16385 pixels wide",
       [](PluginDescription* d) {
         *d = sample::Isf();
         d->images[0].width = 16385;
         d->images[0].height = 1;
         // 16385 × 1 × 4 = 65540 bytes, which matches the size exactly, so the width alone is what
         // gets refused.
         d->images[0].rgba.assign(16385 * 4, 7);
       },
       nullptr, "record 14 is malformed"},
      {"a picture of no pixels",
       [](PluginDescription* d) {
         *d = sample::Isf();
         // The width is zero and there are no bytes, so the sizes agree; the refusal names the
         // picture instead of calling the record malformed.
         d->images[0].width = 0;
         d->images[0].rgba.clear();
       },
       nullptr, "the imported picture \"stamp\" has no valid size"},
      {"a picture without a name",
       [](PluginDescription* d) {
         *d = sample::Isf();
         d->images[0].name.clear();
       },
       nullptr, "an imported picture has no name"},
      {"65 pictures",
       [](PluginDescription* d) {
         *d = sample::Isf();
         // The sample's one picture plus 64 more makes 65.
         for (int i = 0; i < 64; ++i)
           d->images.push_back({"more" + std::to_string(i), 1, 1, {1, 2, 3, 4}});
       },
       nullptr, "record 14 is malformed"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PluginDescription described = sample::Plain();
    if (c.describe != nullptr) c.describe(&described);
    Bytes payload = EncodeDescription(described);
    if (c.damage != nullptr) c.damage(&payload);
    // The read target starts as a full plain description with a sentinel name, so any output
    // written on refusal would show.
    PluginDescription read = sample::Plain();
    read.name = "untouched";
    std::string why;
    EXPECT_FALSE(Decode(payload, &read, &why)) << "accepted";
    EXPECT_NE(why.find(c.reason), std::string::npos)
        << "the reason is \"" << why << "\", not \"" << c.reason << "\"";
    EXPECT_EQ(read.name, "untouched") << "a refused description was still handed out";
  }
}

// The writer's own check agrees with the reader's: the packer refuses what no module would read.
TEST(DescriptionTest, ProblemIsNoneForTheSamples) {
  // DescriptionProblem returns an empty string when it finds nothing wrong.
  EXPECT_EQ(DescriptionProblem(sample::Plain()), "");
  EXPECT_EQ(DescriptionProblem(sample::Isf()), "");
}

TEST(DescribedPluginTest, PlainDescriptionDeclaresItsParametersThenTheSpeed) {
  std::string why;
  // Make returns null and sets the reason when the description cannot become a plugin.
  const std::unique_ptr<DescribedPlugin> plugin = DescribedPlugin::Make(sample::Plain(), &why);
  ASSERT_NE(plugin, nullptr) << why;
  const EffectDeclaration& d = plugin->Declaration();
  EXPECT_STREQ(d.id, "VKgn");
  EXPECT_STREQ(d.name, "Vantorel Gain");
  EXPECT_STREQ(d.moduleName, "vantorelgain");
  EXPECT_STREQ(d.description, "Brightens, darkens or inverts its input");
  EXPECT_STREQ(d.about, "Sample, MIT License");
  EXPECT_EQ(d.versionMajor, 2u);
  EXPECT_EQ(d.versionMinor, 7u);
  EXPECT_EQ(d.kind, EffectKind::Effect);
  EXPECT_EQ(d.minimumInputs, 1);
  EXPECT_EQ(d.maximumInputs, 1);
  struct Case {
    const char* name;
    ParameterKind kind;
    float defaultValue;
  };
  // The three described parameters come first, in order, and the time speed follows as a fourth
  // parameter labelled "Speed".
  const Case kCases[] = {{"Gain", ParameterKind::Standard, 0.5f},
                         {"Invert", ParameterKind::Switch, 0.0f},
                         {"Tilt", ParameterKind::Standard, 0.25f},
                         {"Speed", ParameterKind::Standard, 0.75f}};
  ASSERT_EQ(d.ParameterCount(), std::size(kCases));
  for (uint32_t i = 0; i < d.ParameterCount(); ++i) {
    SCOPED_TRACE(kCases[i].name);
    const ParameterDeclaration p = d.Parameter(i);
    EXPECT_STREQ(p.name, kCases[i].name);
    EXPECT_EQ(p.kind, kCases[i].kind);
    EXPECT_FLOAT_EQ(p.defaultValue, kCases[i].defaultValue);
  }
  // A new instance sends each uniform its default through the range.
  std::unique_ptr<EffectState> state(d.NewState());
  ASSERT_NE(state, nullptr);
  // Get returns the host-side value, which here is the default of each parameter.
  EXPECT_FLOAT_EQ(state->Get(0), 0.5f);
  EXPECT_FLOAT_EQ(state->Get(3), 0.75f);
}

TEST(DescribedPluginTest, IsfDescriptionDeclaresWhatItsFileDeclares) {
  std::string why;
  const std::unique_ptr<DescribedPlugin> plugin = DescribedPlugin::Make(sample::Isf(), &why);
  ASSERT_NE(plugin, nullptr) << why;
  const EffectDeclaration& d = plugin->Declaration();
  EXPECT_STREQ(d.id, "S7mp");
  EXPECT_STREQ(d.name, "Stamp");
  EXPECT_STREQ(d.description, "A stamp over its input");
  EXPECT_EQ(d.kind, EffectKind::Effect);
  EXPECT_EQ(d.maximumInputs, 1);
  ASSERT_EQ(d.ParameterCount(), 1u);
  EXPECT_STREQ(d.Parameter(0).name, "level");
  // An ISF description carries its imported pictures through multiPass, which is null-checked
  // before use.
  ASSERT_NE(d.program.multiPass, nullptr);
  ASSERT_EQ(d.program.multiPass->imageCount, 1u);
  EXPECT_STREQ(d.program.multiPass->images[0].name, "stamp");
  EXPECT_EQ(d.program.multiPass->images[0].width, 2u);
  // The vertex program given is the one drawn.
  EXPECT_NE(std::string(d.program.vertexSource).find("halfCoord = isf_FragNormCoord * 0.5"),
            std::string::npos);
}

// An ISF file is read from a packed module or a user's folder: a choice's numbers beyond int's
// range and host values beyond 0..1 (infinite, NaN) still pick choices that exist.
TEST(DescribedPluginTest, IsfChoicesHoldWhateverNumbersTheyAreGiven) {
  // The picture and vertex program are removed because the replacement file imports no picture.
  PluginDescription described = sample::Isf();
  described.images.clear();
  described.vertex.clear();
  // The mode values 1e300 and -1e300 are beyond both float and int, and range's MAX is beyond int
  // as well.
  described.fragment = R"(/*{
  "INPUTS": [{"NAME": "mode", "TYPE": "long", "VALUES": [1e300, -1e300, 2], "DEFAULT": 1e300},
             {"NAME": "range", "TYPE": "long", "MIN": 2147483647, "MAX": 1e300}]
}*/
void main() { gl_FragColor = vec4(float(mode + range)); })";
  std::string why;
  const std::unique_ptr<DescribedPlugin> plugin = DescribedPlugin::Make(described, &why);
  ASSERT_NE(plugin, nullptr) << why;
  const EffectDeclaration& d = plugin->Declaration();
  ASSERT_EQ(d.ParameterCount(), 2u);
  // The range input, with MIN at int's largest value and MAX beyond it, yields the explanation
  // text given here.
  EXPECT_EQ(d.Parameter(1).explanation, std::string("Chooses range among 1"));
  std::unique_ptr<EffectState> state(d.NewState());
  ASSERT_NE(state, nullptr);
  struct Case {
    float hostValue;
    float mode;  // the uniform sent
  };
  const float kInfinity = std::numeric_limits<float>::infinity();
  // In range, host values pick the choices in order: 0.2 the first (sent as 1e9), 0.5 the second
  // (-1e9) and 0.9 or 1.0 the third (2). Above the range, +infinity picks the last choice; below
  // it, -infinity, NaN and -3 pick the first.
  const Case kCases[] = {{0.2f, 1e9f},
                         {0.5f, -1e9f},
                         {0.9f, 2.0f},
                         {kInfinity, 2.0f},
                         {1.0f, 2.0f},
                         {-kInfinity, 1e9f},
                         {std::numeric_limits<float>::quiet_NaN(), 1e9f},
                         {-3.0f, 1e9f}};
  for (const Case& c : kCases) {
    state->Set(0, c.hostValue);
    const PatternValues values = state->Values();
    EXPECT_EQ(values.namedValues[0], c.mode) << "host value " << c.hostValue;
    // Only parameter 0 is set, so range's uniform stays at 1e9 in every case.
    EXPECT_EQ(values.namedValues[1], 1e9f) << "host value " << c.hostValue;
  }
}

TEST(DescribedPluginTest, RefusesAnIsfFileItCannotRead) {
  struct Case {
    const char* what;
    void (*describe)(PluginDescription*);
    const char* reason;
  };
  const Case kCases[] = {
      {"a header that is no JSON",
       [](PluginDescription* d) { d->fragment = "/*{ \"INPUTS\": [ }*/ void main() {}"; },
       "its ISF file cannot be read"},
      {"a number no double holds",
       [](PluginDescription* d) {
         d->fragment =
             "/*{ \"INPUTS\": [{\"NAME\": \"a\", \"TYPE\": \"float\", "
             "\"DEFAULT\": -1e400}] }*/ void main() {}";
       },
       "its ISF file cannot be read: line 1: the header is not JSON: number overflow parsing "
       "'-1e400'"},
      {"a picture the file imports but the description lacks",
       [](PluginDescription* d) { d->images.clear(); },
       "IMPORTED \"stamp\" is not carried by the plugin"},
      {"a picture under another name", [](PluginDescription* d) { d->images[0].name = "other"; },
       "IMPORTED \"stamp\" is not carried by the plugin"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PluginDescription described = sample::Isf();
    // Every case here has a describe step, so it is called without a null check.
    c.describe(&described);
    std::string why;
    EXPECT_EQ(DescribedPlugin::Make(described, &why), nullptr);
    EXPECT_NE(why.find(c.reason), std::string::npos)
        << "the reason is \"" << why << "\", not \"" << c.reason << "\"";
  }
}

}  // namespace

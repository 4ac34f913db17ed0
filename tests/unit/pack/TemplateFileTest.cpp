// The packer's side of the space: finding it in a template's bytes, writing a description into
// a copy, reading it back from a packed module. Small fake templates stand for the modules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SampleDescriptions.h"
#include "TemplateFile.h"
#include "kit/DescriptionSpace.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kBefore = 100;  // bytes of "code" before the space in a fake template

// The marker, put together at run time so that this program's file does not hold it whole.
Bytes Marker() {
  const std::string text = std::string("VANTOREL:DESCRIPTION") + "-SPACE:1.0:";
  Bytes marker(text.begin(), text.end());
  marker.push_back(0);
  return marker;
}

// A space's header as a template holds it: the marker, the capacity, the rest zero.
Bytes Header(uint32_t capacity) {
  Bytes header = Marker();
  header.resize(kSpaceHeaderSize, 0);
  WriteU32(&header[32], capacity);
  return header;
}

// kBefore bytes, an empty space of the capacity, then 40 more bytes.
Bytes FakeTemplate(uint32_t capacity) {
  Bytes bytes(kBefore, 0x11);
  const Bytes header = Header(capacity);
  bytes.insert(bytes.end(), header.begin(), header.end());
  bytes.resize(bytes.size() + capacity, 0);
  bytes.resize(bytes.size() + 40, 0x22);
  return bytes;
}

TEST(TemplateFileTest, FindsTheOneSpace) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool found;
    const char* reason;  // when not found
  };
  Bytes two = FakeTemplate(64);
  const Bytes second = Header(16);
  two.insert(two.end(), second.begin(), second.end());
  two.resize(two.size() + 16, 0);
  Bytes roomPastEnd = FakeTemplate(64);
  roomPastEnd.resize(roomPastEnd.size() - 40 - 1);
  Bytes headerCut(kBefore, 0x11);
  const Bytes marker = Marker();
  headerCut.insert(headerCut.end(), marker.begin(), marker.end());
  headerCut.resize(headerCut.size() + 31, 0);
  Bytes markerCut(kBefore, 0x11);
  markerCut.insert(markerCut.end(), marker.begin(), marker.end() - 1);
  markerCut.resize(markerCut.size() + 200, 0x33);
  const Case kCases[] = {
      {"no marker", Bytes(500, 0x11), false, "no description space: not a Vantorel template"},
      {"one space", FakeTemplate(64), true, nullptr},
      {"two spaces", two, false, "more than one description space"},
      {"a room that passes the file's end", roomPastEnd, false, "no description space"},
      {"a capacity of 0", FakeTemplate(0), false, "no description space"},
      {"a marker with less than a header after it", headerCut, false, "no description space"},
      {"a marker without its last byte", markerCut, false, "no description space"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    size_t offset = 0;
    std::string why;
    EXPECT_EQ(FindSpace(c.bytes, &offset, &why), c.found) << why;
    if (c.found) {
      EXPECT_EQ(offset, kBefore);
    } else {
      EXPECT_NE(why.find(c.reason), std::string::npos)
          << "the reason is \"" << why << "\", not \"" << c.reason << "\"";
    }
  }
}

TEST(TemplateFileTest, PackIntoWritesTheSpaceAndNothingElse) {
  const Bytes plate = FakeTemplate(100);
  const Bytes payload = {9, 8, 7, 6, 5};
  Bytes packed;
  std::string why;
  ASSERT_TRUE(PackInto(plate, payload, &packed, &why)) << why;
  ASSERT_EQ(packed.size(), plate.size());
  const uint8_t* space = packed.data() + kBefore;
  EXPECT_EQ(ReadU32(space + 32), 100u) << "capacity";
  EXPECT_EQ(ReadU32(space + 36), kDescriptionVersion) << "version";
  EXPECT_EQ(ReadU32(space + 40), payload.size()) << "length";
  EXPECT_EQ(ReadU32(space + 44), Crc32(payload.data(), payload.size())) << "checksum";
  EXPECT_EQ(Bytes(space + kSpaceHeaderSize, space + kSpaceHeaderSize + payload.size()), payload);
  // Outside the header's last three fields and the room, every byte is the template's.
  Bytes outside = packed;
  std::copy(plate.begin() + kBefore + 36, plate.begin() + kBefore + 48,
            outside.begin() + kBefore + 36);
  std::copy(plate.begin() + kBefore + kSpaceHeaderSize,
            plate.begin() + kBefore + kSpaceHeaderSize + 100,
            outside.begin() + kBefore + kSpaceHeaderSize);
  EXPECT_EQ(outside, plate);
}

TEST(TemplateFileTest, PackIntoFillsTheRoomExactlyAndNoMore) {
  const Bytes plate = FakeTemplate(100);
  Bytes packed;
  std::string why;
  EXPECT_TRUE(PackInto(plate, Bytes(100, 0x5A), &packed, &why)) << why;
  packed.clear();
  EXPECT_FALSE(PackInto(plate, Bytes(101, 0x5A), &packed, &why));
  EXPECT_EQ(why, "the description takes 101 bytes, the template has room for 100 bytes");
  EXPECT_TRUE(packed.empty()) << "a refused pack still wrote its output";
  EXPECT_FALSE(PackInto(Bytes(300, 0x11), Bytes(1, 1), &packed, &why));
  EXPECT_EQ(why, "no description space: not a Vantorel template");
}

// A module packed again with a shorter description keeps nothing of the longer one: the bytes
// are those of the template packed with the shorter one alone.
TEST(TemplateFileTest, RepackingLeavesNoRemainsOfALongerDescription) {
  const Bytes plate = FakeTemplate(100);
  Bytes first;
  Bytes again;
  Bytes fresh;
  std::string why;
  ASSERT_TRUE(PackInto(plate, Bytes(80, 0xAB), &first, &why)) << why;
  ASSERT_TRUE(PackInto(first, Bytes(10, 0x01), &again, &why)) << why;
  ASSERT_TRUE(PackInto(plate, Bytes(10, 0x01), &fresh, &why)) << why;
  EXPECT_EQ(again, fresh);
  size_t remains = 0;
  for (uint8_t byte : again) remains += byte == 0xAB;
  EXPECT_EQ(remains, 0u) << "bytes of the first description are left";
}

TEST(TemplateFileTest, ReadsBackThePackedDescription) {
  const Bytes plate = FakeTemplate(4096);
  for (const PluginDescription& described : {sample::Plain(), sample::Isf()}) {
    SCOPED_TRACE(described.name);
    Bytes packed;
    std::string why;
    ASSERT_TRUE(PackInto(plate, EncodeDescription(described), &packed, &why)) << why;
    PluginDescription read;
    ASSERT_TRUE(ReadPacked(packed, &read, &why)) << why;
    EXPECT_EQ(sample::Differences(described, read), "");
  }
}

TEST(TemplateFileTest, ReadPackedSaysWhyItReadsNothing) {
  const Bytes plate = FakeTemplate(1024);
  Bytes damaged;
  std::string why;
  ASSERT_TRUE(PackInto(plate, {99, 0, 0, 0, 0}, &damaged, &why)) << why;
  Bytes broken;
  ASSERT_TRUE(PackInto(plate, EncodeDescription(sample::Plain()), &broken, &why)) << why;
  broken[kBefore + kSpaceHeaderSize + 20] ^= 1;
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  const Case kCases[] = {
      {"a bare template", plate, "the module carries no plugin description"},
      {"no space", Bytes(300, 0), "no description space"},
      {"records of no known kind", damaged,
       "its description is damaged: record 99 is of no kind this format knows"},
      {"a changed byte", broken, "its checksum does not match"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PluginDescription read;
    EXPECT_FALSE(ReadPacked(c.bytes, &read, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos)
        << "the reason is \"" << why << "\", not \"" << c.reason << "\"";
  }
}

// Pixels may hold anything, the marker and a plausible header included: the space is still
// found once, so that the packed module can be listed and packed again.
TEST(TemplateFileTest, AMarkerInsideAPackedPictureIsNoSecondSpace) {
  PluginDescription described = sample::Isf();
  Bytes pixels = Header(16);
  pixels.resize(128, 0);
  described.images[0].width = 32;
  described.images[0].height = 1;
  described.images[0].rgba = pixels;
  const Bytes plate = FakeTemplate(4096);
  Bytes packed;
  std::string why;
  ASSERT_TRUE(PackInto(plate, EncodeDescription(described), &packed, &why)) << why;
  size_t offset = 0;
  ASSERT_TRUE(FindSpace(packed, &offset, &why)) << why;
  EXPECT_EQ(offset, kBefore);
  PluginDescription read;
  ASSERT_TRUE(ReadPacked(packed, &read, &why)) << why;
  EXPECT_EQ(read.images[0].rgba, pixels);
  Bytes again;
  EXPECT_TRUE(PackInto(packed, EncodeDescription(sample::Plain()), &again, &why)) << why;
}

TEST(TemplateFileTest, WholeFilesRoundTripAndSayWhyTheyFail) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vantorel-pack-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "module.so").string();
  const Bytes bytes = FakeTemplate(70000);
  std::string why;
  ASSERT_TRUE(WriteFileBytes(path, bytes, &why)) << why;
  Bytes read;
  ASSERT_TRUE(ReadFileBytes(path, &read, &why)) << why;
  EXPECT_EQ(read, bytes);
  EXPECT_FALSE(ReadFileBytes((folder / "absent.so").string(), &read, &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(WriteFileBytes((folder / "no-folder" / "module.so").string(), bytes, &why));
  EXPECT_EQ(why, "No such file or directory");
  std::filesystem::remove_all(folder);
}

}  // namespace

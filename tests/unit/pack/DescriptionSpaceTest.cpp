// A module's description space as the module reads it at load: the payload is handed out only
// when the header's version, length and checksum hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/DescriptionSpace.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRoom = 256;

// A space of kRoom bytes holding the payload, its header filled in as the packer fills it.
Bytes Space(const Bytes& payload) {
  // The header's bytes 32, 36, 40 and 44 hold the capacity, format version, payload length and
  // checksum; the damage cases below edit exactly those offsets. Earlier header bytes stay zero.
  Bytes space(kSpaceHeaderSize + kRoom, 0);
  WriteU32(&space[32], kRoom);
  WriteU32(&space[36], 1);
  WriteU32(&space[40], static_cast<uint32_t>(payload.size()));
  // The checksum covers only payload.size() bytes, so the room after the payload is not part of
  // it.
  WriteU32(&space[44], Crc32(payload.data(), payload.size()));
  std::copy(payload.begin(), payload.end(), space.begin() + kSpaceHeaderSize);
  return space;
}

const Bytes kPayload = {1, 1, 0, 0, 0, 0, 2, 4, 0, 0, 0, 'V', 'K', 'g', 'n'};

TEST(DescriptionSpaceTest, Crc32IsTheIeeeChecksum) {
  const std::string check = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value for "123456789"; an empty input gives 0.
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(DescriptionSpaceTest, HandsOutAWholePayload) {
  const Bytes space = Space(kPayload);
  uint32_t length = 0;
  std::string why;
  const uint8_t* payload = SpacePayload(space.data(), space.size(), &length, &why);
  ASSERT_NE(payload, nullptr) << why;
  // The returned pointer points into the caller's space, right after the header, not into a copy.
  EXPECT_EQ(payload, space.data() + kSpaceHeaderSize);
  EXPECT_EQ(Bytes(payload, payload + length), kPayload);
}

TEST(DescriptionSpaceTest, RefusesSpacesThatHoldNoWholeDescription) {
  struct Case {
    const char* what;
    void (*damage)(Bytes*);
    size_t cut;  // bytes taken off the space's end before reading
    const char* reason;
  };
  // With a cut of kRoom + 1 the space is one byte shorter than the header alone. With a cut of 1
  // the header is whole, but the room is one byte short of the capacity of 256.
  const Case kCases[] = {
      {"an empty template's space",
       [](Bytes* s) {
         // All three fields are zero, as in a template that was never packed, and this gets its
         // own message instead of a version or checksum complaint.
         WriteU32(&(*s)[36], 0);
         WriteU32(&(*s)[40], 0);
         WriteU32(&(*s)[44], 0);
       },
       0, "carries no plugin description (a bare template"},
      {"version 2", [](Bytes* s) { WriteU32(&(*s)[36], 2); }, 0,
       "the description is of format version 2, which this module does not read"},
      {"version 0 with a length", [](Bytes* s) { WriteU32(&(*s)[36], 0); }, 0, "format version 0"},
      {"a length over the capacity", [](Bytes* s) { WriteU32(&(*s)[40], kRoom + 1); }, 0,
       "the description's length 257 exceeds its space"},
      {"a length of 2^32 - 1", [](Bytes* s) { WriteU32(&(*s)[40], 0xFFFFFFFFu); }, 0,
       "exceeds its space"},
      {"a capacity past the bytes there are", [](Bytes* s) { WriteU32(&(*s)[32], kRoom + 1); }, 0,
       "exceeds its space"},
      {"a space cut inside its room", nullptr, 1, "exceeds its space"},
      {"a header cut short", nullptr, kRoom + 1, "the description space is cut short"},
      {"a checksum off by one", [](Bytes* s) { ++(*s)[44]; }, 0, "its checksum does not match"},
      {"a payload byte changed", [](Bytes* s) { (*s)[kSpaceHeaderSize + 3] ^= 0x40; }, 0,
       "its checksum does not match"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Bytes space = Space(kPayload);
    if (c.damage != nullptr) c.damage(&space);
    // 12345 is a sentinel: a refused space must leave the output length as it was.
    uint32_t length = 12345;
    std::string why;
    // Only the size passed in is cut; the vector keeps its bytes, so each refusal comes from the
    // size check.
    EXPECT_EQ(SpacePayload(space.data(), space.size() - c.cut, &length, &why), nullptr);
    EXPECT_NE(why.find(c.reason), std::string::npos)
        << "the reason is \"" << why << "\", not \"" << c.reason << "\"";
    EXPECT_EQ(length, 12345u) << "a refused space still set a length";
  }
}

// The room past the length is not the description's: the checksum covers the length alone.
TEST(DescriptionSpaceTest, IgnoresTheRoomPastTheLength) {
  Bytes space = Space(kPayload);
  // One byte right after the payload and the room's last byte are changed; neither is covered by
  // the checksum or counted in the length.
  space[kSpaceHeaderSize + kPayload.size()] = 0xEE;
  space.back() = 0xEE;
  uint32_t length = 0;
  std::string why;
  EXPECT_NE(SpacePayload(space.data(), space.size(), &length, &why), nullptr) << why;
  EXPECT_EQ(length, kPayload.size());
}

TEST(DescriptionSpaceTest, RefusesANullSpace) {
  uint32_t length = 0;
  std::string why;
  // A null space with a nonzero size is treated like a space too short to hold its header.
  EXPECT_EQ(SpacePayload(nullptr, 1024, &length, &why), nullptr);
  EXPECT_EQ(why, "the description space is cut short");
}

}  // namespace

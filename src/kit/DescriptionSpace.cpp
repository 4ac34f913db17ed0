/*
 * Reads the header of a template's reserved space and hands back its payload only when the
 * version, the bounds and a CRC-32 over the used bytes all agree; the little-endian helpers give
 * the same field values on any machine.
 */
#include "kit/DescriptionSpace.h"

#include <array>

namespace {

std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    // Each entry is a byte value run through eight shift steps, so Crc32 can then take a whole
    // byte per table lookup; the table is built once, on first use.
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint32_t ReadU32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void WriteU32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

const uint8_t* SpacePayload(const uint8_t* space, size_t available, uint32_t* length,
                            std::string* why) {
  if (space == nullptr || available < kSpaceHeaderSize) {
    *why = "the description space is cut short";
    return nullptr;
  }
  const uint32_t capacity = ReadU32(space + kSpaceCapacityAt);
  const uint32_t version = ReadU32(space + kSpaceVersionAt);
  const uint32_t used = ReadU32(space + kSpaceLengthAt);
  const uint32_t checksum = ReadU32(space + kSpaceChecksumAt);
  // Both zero is the state the template ships in, told apart from damage so the message can say
  // what to do.
  if (used == 0 && version == 0) {
    *why = "the module carries no plugin description (a bare template: pack one into it)";
    return nullptr;
  }
  if (version != 1) {
    *why = "the description is of format version " + std::to_string(version) +
           ", which this module does not read";
    return nullptr;
  }
  // The subtraction cannot wrap, as available was checked to hold the header; a space of
  // kSpaceHeaderSize + kSpaceCapacity bytes holds its stated capacity exactly.
  if (capacity > available - kSpaceHeaderSize || used > capacity) {
    *why = "the description's length " + std::to_string(used) + " exceeds its space";
    return nullptr;
  }
  const uint8_t* payload = space + kSpaceHeaderSize;
  if (Crc32(payload, used) != checksum) {
    *why = "the description is damaged (its checksum does not match)";
    return nullptr;
  }
  *length = used;
  return payload;
}

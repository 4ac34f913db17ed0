// The reserved space of a template module: a fixed header, found by its marker, and room for one
// description. Written by the packer into a copy of the template file; read by the module at load.
//
// Layout (little-endian, 64 bytes of header, then the payload):
//   marker[32]   found once in a template file, nowhere else
//   capacity     bytes of payload room after the header
//   version      the description format's version; 0 while empty
//   length       payload bytes in use; 0 while empty
//   checksum     CRC-32 (IEEE 802.3) of those bytes
//   reserved[16] zero
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The marker is "VANTOREL:DESCRIPTION-SPACE:1.0:" and a zero byte. Its text is spelled only where
// the space is defined and where the packer looks for it: a module must hold it exactly once.
constexpr size_t kSpaceMarkerSize = 32;
constexpr size_t kSpaceHeaderSize = 64;
// Room for a description: program texts and imported pictures as raw pixels.
constexpr uint32_t kSpaceCapacity = 1024 * 1024 - kSpaceHeaderSize;

struct DescriptionSpaceHeader {
  char marker[kSpaceMarkerSize];
  uint32_t capacity;
  uint32_t version;
  uint32_t length;
  uint32_t checksum;
  uint8_t reserved[16];
};
static_assert(sizeof(DescriptionSpaceHeader) == kSpaceHeaderSize, "the header is 64 bytes");
static_assert(offsetof(DescriptionSpaceHeader, capacity) == 32, "capacity follows the marker");
static_assert(offsetof(DescriptionSpaceHeader, checksum) == 44, "checksum at byte 44");

// Where each field stands in a header read from or written into a file's bytes.
constexpr size_t kSpaceCapacityAt = offsetof(DescriptionSpaceHeader, capacity);
constexpr size_t kSpaceVersionAt = offsetof(DescriptionSpaceHeader, version);
constexpr size_t kSpaceLengthAt = offsetof(DescriptionSpaceHeader, length);
constexpr size_t kSpaceChecksumAt = offsetof(DescriptionSpaceHeader, checksum);

uint32_t Crc32(const uint8_t* data, size_t size);

// The payload of a space that starts at space (available bytes readable from there), after
// checking its version, bounds and checksum. Null with *why when it holds none or a damaged one.
// The marker is not compared: a module knows where its space is, and a second copy of the marker
// in the module would make the packer's search ambiguous.
const uint8_t* SpacePayload(const uint8_t* space, size_t available, uint32_t* length,
                            std::string* why);

// Little-endian fields, whatever the machine.
uint32_t ReadU32(const uint8_t* at);
void WriteU32(uint8_t* at, uint32_t value);

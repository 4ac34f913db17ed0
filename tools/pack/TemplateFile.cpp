#include "TemplateFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/DescriptionSpace.h"

namespace {

// The marker the space starts with; spelled here and where the space is defined, nowhere else.
constexpr char kMarker[kSpaceMarkerSize] = "VANTOREL:DESCRIPTION-SPACE:1.0:";

std::string Size(size_t bytes) {
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool FindSpace(const std::vector<uint8_t>& module, size_t* offset, std::string* why) {
  const uint8_t* begin = module.data();
  const uint8_t* end = begin + module.size();
  const auto* marker = reinterpret_cast<const uint8_t*>(kMarker);
  size_t found = 0;
  size_t where = 0;
  for (const uint8_t* at = begin;;) {
    at = std::search(at, end, marker, marker + kSpaceMarkerSize);
    if (at == end) break;
    const size_t here = static_cast<size_t>(at - begin);
    // A space's header says how much room follows, and that room is in the file.
    if (module.size() - here >= kSpaceHeaderSize) {
      const uint32_t capacity = ReadU32(at + kSpaceCapacityAt);
      if (capacity > 0 && capacity <= module.size() - here - kSpaceHeaderSize) {
        ++found;
        where = here;
        // A packed description may hold the marker's bytes (an imported picture's pixels, say):
        // what lies in a space's room is its payload, not another space.
        at += kSpaceHeaderSize + capacity;
        continue;
      }
    }
    at += kSpaceMarkerSize;
  }
  if (found == 0) {
    *why = "no description space: not a Vantorel template";
    return false;
  }
  if (found > 1) {
    *why = "more than one description space";
    return false;
  }
  *offset = where;
  return true;
}

bool PackInto(const std::vector<uint8_t>& templateBytes, const std::vector<uint8_t>& payload,
              std::vector<uint8_t>* packed, std::string* why) {
  size_t offset = 0;
  if (!FindSpace(templateBytes, &offset, why)) return false;
  const uint32_t capacity = ReadU32(templateBytes.data() + offset + kSpaceCapacityAt);
  if (payload.size() > capacity) {
    *why = "the description takes " + Size(payload.size()) + ", the template has room for " +
           Size(capacity);
    return false;
  }
  *packed = templateBytes;
  uint8_t* space = packed->data() + offset;
  // What the template held is replaced whole: a repacked module carries no remains.
  std::fill(space + kSpaceHeaderSize, space + kSpaceHeaderSize + capacity, uint8_t{0});
  std::copy(payload.begin(), payload.end(), space + kSpaceHeaderSize);
  WriteU32(space + kSpaceVersionAt, kDescriptionVersion);
  WriteU32(space + kSpaceLengthAt, static_cast<uint32_t>(payload.size()));
  WriteU32(space + kSpaceChecksumAt, Crc32(payload.data(), payload.size()));
  return true;
}

bool ReadPacked(const std::vector<uint8_t>& module, PluginDescription* description,
                std::string* why) {
  size_t offset = 0;
  if (!FindSpace(module, &offset, why)) return false;
  uint32_t length = 0;
  const uint8_t* payload =
      SpacePayload(module.data() + offset, module.size() - offset, &length, why);
  if (payload == nullptr) return false;
  if (!DecodeDescription(payload, length, description, why)) {
    *why = "its description is damaged: " + *why;
    return false;
  }
  return true;
}

// Paths are UTF-8 on every system: the file streams take them as wide names on Windows.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes, std::string* why) {
  errno = 0;
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  if (!in) {
    *why = errno != 0 ? std::strerror(errno) : "cannot be opened";
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *why = "read error";
    return false;
  }
  return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
  errno = 0;
  std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
  if (!out) {
    *why = errno != 0 ? std::strerror(errno) : "cannot be created";
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    *why = "write error";
    return false;
  }
  return true;
}

bool WriteModule(const std::string& pathText, const std::vector<uint8_t>& bytes, std::string* why) {
  namespace fs = std::filesystem;
  const fs::path path = fs::u8path(pathText);
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  if (error) {
    *why = error.message();
    return false;
  }
  fs::path part = path;
  part += ".part";
  if (!WriteFileBytes(part.u8string(), bytes, why)) {
    fs::remove(part, error);
    return false;
  }
  // Readable and loadable by all, as a linked module is.
  fs::permissions(part,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  error);
  fs::rename(part, path, error);
  if (error) {
    *why = error.message();
    fs::remove(part, error);
    return false;
  }
  return true;
}

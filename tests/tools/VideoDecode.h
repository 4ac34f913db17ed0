// Reads a video file back with libavformat and libavcodec, for checking what the renderer wrote.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct DecodedVideo {
  std::string codec;        // libavcodec's codec name, e.g. "h264"
  std::string pixelFormat;  // the stream's pixel format name, e.g. "yuv420p"
  bool limitedRange = false;
  // The first frame's colour tags as a player reads them, "primaries/transfer/matrix", e.g.
  // "bt709/bt709/bt709"; libavutil's names, "unknown" for a tag not set.
  std::string colourTags;
  int rateNum = 0;  // the stream's average frame rate
  int rateDen = 0;
  double seconds = 0.0;                     // the container's duration
  std::map<std::string, std::string> tags;  // the stream's metadata
  uint32_t width = 0;
  uint32_t height = 0;
  // Per frame, rows top first, 8 bits: luma for YUV formats, green for RGB ones.
  std::vector<std::vector<uint8_t>> luma;
  // Per frame, 8 bits; empty when the decoded format has no alpha.
  std::vector<std::vector<uint8_t>> alpha;
};

// False with a reason when the file cannot be opened or decoded.
bool DecodeVideo(const std::string& path, DecodedVideo* video, std::string* error);

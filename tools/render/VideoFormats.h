// The video containers and codecs the renderer writes through FFmpeg's libraries: one table
// each, walked by the planner (which names go where) and by the video sink (how to encode).
#pragma once

#include <string>

namespace vtool {

// When a codec's alpha-carrying pixel format is used instead of its opaque one.
enum class AlphaUse { kNever, kAlways, kWhenFirstFrameHasAlpha };

struct VideoCodec {
  const char* name;         // as --codec takes it
  const char* label;        // for messages
  const char* encoder;      // libavcodec encoder name
  const char* pixelFormat;  // libavutil pixel format name for opaque pictures
  const char* alphaFormat;  // ... and for pictures with alpha, when alpha is used
  AlphaUse alpha;
  const char* options;    // encoder private options, "key=value" joined by ':'
  int defaultCrf;         // quality for --crf when not given; -1: the codec takes no CRF
  const char* presets;    // the --preset names it takes, space-separated; null: none
  bool limitedRange;      // YUV at video levels (16-235) tagged BT.709; otherwise full range
  unsigned sizeMultiple;  // width and height must be multiples of this
};

struct VideoContainer {
  const char* extension;  // with the dot, lower case
  const char* muxer;      // libavformat short name
  const char* label;
  const char* codecs;  // the codecs it may hold, space-separated; the first is the default
  bool faststart;      // index moved to the front so that playback starts before download
};

// The container a file name asks for by its extension (case ignored), or null.
const VideoContainer* ContainerForName(const std::string& path);
// The container named as --format takes it ("mp4", "mov", "webm", "mkv"), or null.
const VideoContainer* ContainerNamed(const std::string& name);
const VideoCodec* CodecNamed(const std::string& name);
// True when the container lists the codec.
bool ContainerHolds(const VideoContainer& container, const std::string& codec);
// The codec for a container and a --codec text ("" or "auto" for the default). Throws
// ToolError naming the codecs the container can hold.
const VideoCodec& ChooseCodec(const VideoContainer& container, const std::string& codec);

// The extensions, for help and messages: ".mp4 .mov .webm .mkv".
std::string VideoExtensions();

}  // namespace vtool

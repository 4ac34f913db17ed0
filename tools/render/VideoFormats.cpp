/*
 * Holds fixed tables of codecs and containers and the lookups over them. A container is found by
 * file extension or by its name without the dot, and a codec by its name. ChooseCodec checks the
 * user's choice against the container's space-separated codec list, falling back to the list's
 * first word. Every pointer and reference returned points into the static tables.
 */
#include "VideoFormats.h"

#include <cctype>
#include <sstream>

#include "ToolError.h"

namespace vtool {
namespace {

// Fields follow VideoCodec's order: h264, for instance, has no alpha format, a default CRF of 18,
// a preset list, limited range and sizes in multiples of 2.
const VideoCodec kCodecs[] = {
    {"h264", "H.264", "libx264", "yuv420p", nullptr, AlphaUse::kNever, "", 18,
     "ultrafast superfast veryfast faster fast medium slow slower veryslow placebo", true, 2},
    {"prores4444", "ProRes 4444", "prores_ks", "yuva444p10le", nullptr, AlphaUse::kNever,
     "profile=4444:alpha_bits=16:vendor=apl0", -1, nullptr, true, 1},
    {"prores", "ProRes 422 HQ", "prores_ks", "yuv422p10le", nullptr, AlphaUse::kNever,
     "profile=hq:vendor=apl0", -1, nullptr, true, 2},
    {"hap", "HAP", "hap", "rgba", nullptr, AlphaUse::kNever, "format=hap", -1, nullptr, false, 4},
    {"hap-alpha", "HAP Alpha", "hap", "rgba", nullptr, AlphaUse::kNever, "format=hap_alpha", -1,
     nullptr, false, 4},
    {"hap-q", "HAP Q", "hap", "rgba", nullptr, AlphaUse::kNever, "format=hap_q", -1, nullptr, false,
     4},
    {"vp9", "VP9", "libvpx-vp9", "yuv420p", "yuva420p", AlphaUse::kWhenFirstFrameHasAlpha,
     "deadline=good:cpu-used=4:row-mt=1", 31, nullptr, true, 2},
    {"ffv1", "FFV1", "ffv1", "bgra", nullptr, AlphaUse::kNever, "level=3:slicecrc=1", -1, nullptr,
     false, 1},
};

// The first word of each codec list is that container's default, so .mov defaults to prores4444.
const VideoContainer kContainers[] = {
    {".mp4", "mp4", "MP4", "h264", true},
    {".mov", "mov", "QuickTime", "prores4444 prores hap hap-alpha hap-q h264", true},
    {".webm", "webm", "WebM", "vp9", false},
    {".mkv", "matroska", "Matroska", "ffv1 h264 vp9", false},
};

std::string Lower(const std::string& text) {
  std::string lower = text;
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which it does not accept.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Returns the first space-separated word, or an empty string when the list is empty.
std::string DefaultCodec(const VideoContainer& container) {
  std::istringstream words(container.codecs);
  std::string first;
  words >> first;
  return first;
}

}  // namespace

const VideoContainer* ContainerForName(const std::string& path) {
  const std::string lower = Lower(path);
  for (const VideoContainer& container : kContainers) {
    const std::string extension = container.extension;
    // Strictly longer, so a name that is only ".mp4" matches nothing; "Clip.MP4" is lowered to
    // "clip.mp4" and matches.
    if (lower.size() > extension.size() &&
        lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0) {
      return &container;
    }
  }
  return nullptr;
}

const VideoContainer* ContainerNamed(const std::string& name) {
  for (const VideoContainer& container : kContainers) {
    // extension + 1 skips the dot, so "mp4" matches ".mp4"; unlike ContainerForName this
    // comparison keeps case.
    if (name == container.extension + 1) return &container;
  }
  return nullptr;
}

const VideoCodec* CodecNamed(const std::string& name) {
  for (const VideoCodec& codec : kCodecs) {
    if (name == codec.name) return &codec;
  }
  return nullptr;
}

bool ContainerHolds(const VideoContainer& container, const std::string& codec) {
  std::istringstream words(container.codecs);
  std::string word;
  // Whole words only, so "hap" does not match inside "hap-q".
  while (words >> word) {
    if (word == codec) return true;
  }
  return false;
}

const VideoCodec& ChooseCodec(const VideoContainer& container, const std::string& codec) {
  // For .webm with "" or "auto" the name becomes "vp9".
  const std::string name = codec.empty() || codec == "auto" ? DefaultCodec(container) : codec;
  const VideoCodec* found = CodecNamed(name);
  // An unknown name and a known codec the container doesn't list, such as "vp9" for .mp4, both
  // throw, with a message like ".mp4 holds h264, not "vp9"".
  if (found == nullptr || !ContainerHolds(container, name)) {
    throw ToolError("choosing codec", std::string(container.extension) + " holds " +
                                          container.codecs + ", not \"" + name + "\"");
  }
  return *found;
}

// Each extension keeps its dot; words are joined with single spaces.
std::string VideoExtensions() {
  std::string all;
  for (const VideoContainer& container : kContainers) {
    if (!all.empty()) all += ' ';
    all += container.extension;
  }
  return all;
}

}  // namespace vtool

// Which kind of output a run writes, decided from -o and --format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vtool {

struct VideoCodec;
struct VideoContainer;

enum class OutputKind { kPng, kPngSequence, kGif, kRaw, kY4m, kY4m444, kVideo };

struct OutputPlan {
  OutputKind kind = OutputKind::kPng;
  std::string path;  // "-" for standard output
  bool toStdout = false;
  // Video files only.
  const VideoContainer* container = nullptr;
  const VideoCodec* codec = nullptr;
  int crf = -1;  // -1: the codec's default
  std::string preset = "medium";
  // One line each, for stderr: the output is written, but perhaps not as the user meant.
  std::vector<std::string> warnings;
};

// format: "auto" (from the name), "png", "gif", "raw", "y4m", "y4m444", "mp4", "mov", "webm"
// or "mkv"; codec: "auto" or a codec the video container holds. A name holding a number
// pattern such as out_%04d.png gives a PNG sequence. Throws ToolError.
OutputPlan PlanOutput(const std::string& path, const std::string& format,
                      const std::string& codec = "auto");

// True when the name holds exactly one number conversion (%d, %4d, %04d) and otherwise only
// "%%" escapes. Throws ToolError for a malformed pattern.
bool HasNumberPattern(const std::string& pattern);

// The pattern with its number conversion filled in and "%%" turned into "%".
std::string SequenceName(const std::string& pattern, uint32_t number);

const char* KindName(OutputKind kind);

}  // namespace vtool

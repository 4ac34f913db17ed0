/*
 * Turns the -o name, --format and --codec options into an OutputPlan that says which kind of file
 * a run writes and where, and any warnings about that choice. WalkPattern is the one parser for
 * printf-like number patterns: HasNumberPattern uses it to check and count conversions, and
 * SequenceName uses it to build the name for each frame. FormatForName reads the format a name
 * asks for, first from the table of still formats and then from the video containers. PlanOutput
 * combines these results, lets an explicit --format win over the name, and throws ToolError for
 * combinations that cannot be written.
 */
#include "OutputPlan.h"

#include <cctype>

#include "ToolError.h"
#include "VideoFormats.h"

namespace vtool {
namespace {

bool EndsWith(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    const char c = text[text.size() - suffix.size() + i];
    // Only the text side is lowered, so the suffix must already be lower case; "OUT.PNG" matches
    // ".png", but a suffix with capitals would never match.
    if (std::tolower(static_cast<unsigned char>(c)) != suffix[i]) return false;
  }
  return true;
}

// Walks the pattern; calls onText for literal text and onNumber(width, zeroPad) per
// conversion. Answers the number of conversions.
template <typename OnText, typename OnNumber>
int WalkPattern(const std::string& pattern, OnText onText, OnNumber onNumber) {
  // Example: "f_%04d.png" sends 'f' and '_' to onText, then at '%' reads zeroPad true and width 4
  // and meets 'd', giving onNumber(4, true), then sends ".png" to onText.
  int conversions = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      onText(pattern[i]);
      continue;
    }
    size_t at = i + 1;
    // "%%" gives one literal '%' and consumes both characters, so it never starts a conversion.
    if (at < pattern.size() && pattern[at] == '%') {
      onText('%');
      i = at;
      continue;
    }
    bool zeroPad = false;
    if (at < pattern.size() && pattern[at] == '0') {
      zeroPad = true;
      ++at;
    }
    int width = 0;
    while (at < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[at]))) {
      width = width * 10 + (pattern[at] - '0');
      // The check runs on every digit, so width stops growing at 33 and cannot overflow.
      if (width > 32) throw ToolError("reading output name", pattern + ": number too wide");
      ++at;
    }
    // A '%' at the end of the name, or one followed by anything but optional digits and then 'd'
    // (such as "%s" or "%5x"), throws. So a name like "50%.png" is rejected even though it asks
    // for no sequence.
    if (at >= pattern.size() || pattern[at] != 'd') {
      throw ToolError("reading output name",
                      pattern + ": only %d, %Nd and %0Nd number patterns (and %%) are allowed");
    }
    onNumber(width, zeroPad);
    ++conversions;
    // Leaves i on the 'd'; the loop's ++i moves past it.
    i = at;
  }
  return conversions;
}

}  // namespace

bool HasNumberPattern(const std::string& pattern) {
  // The callbacks do nothing; the walk here only validates the pattern and counts conversions.
  const int conversions = WalkPattern(
      pattern, [](char) {}, [](int, bool) {});
  if (conversions > 1) {
    throw ToolError("reading output name", pattern + ": more than one number pattern");
  }
  return conversions == 1;
}

std::string SequenceName(const std::string& pattern, uint32_t number) {
  std::string name;
  WalkPattern(
      pattern, [&name](char c) { name += c; },
      [&name, number](int width, bool zeroPad) {
        std::string digits = std::to_string(number);
        // Number 7 with width 4 gives "0007" when zero-padded and "   7" otherwise; a number
        // longer than the width is kept whole, never cut.
        if (static_cast<int>(digits.size()) < width) {
          digits.insert(0, static_cast<size_t>(width) - digits.size(), zeroPad ? '0' : ' ');
        }
        name += digits;
      });
  return name;
}

const char* KindName(OutputKind kind) {
  switch (kind) {
    case OutputKind::kPng:
      return "PNG";
    case OutputKind::kPngSequence:
      return "PNG sequence";
    case OutputKind::kGif:
      return "GIF";
    case OutputKind::kRaw:
      return "raw RGBA";
    case OutputKind::kY4m:
      return "y4m 4:2:0";
    case OutputKind::kY4m444:
      return "y4m 4:4:4";
    case OutputKind::kVideo:
      return "video";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

namespace {

// The still and stream formats: --format name, the extensions that ask for it, its kind.
struct StillFormat {
  const char* name;
  const char* extensions;  // space-separated, with the dot
  OutputKind kind;
};

// y4m444 has no extension, so FormatForName never picks it; only an explicit --format selects it.
const StillFormat kStillFormats[] = {
    {"png", ".png", OutputKind::kPng},       {"gif", ".gif", OutputKind::kGif},
    {"raw", ".raw .rgba", OutputKind::kRaw}, {"y4m", ".y4m", OutputKind::kY4m},
    {"y4m444", "", OutputKind::kY4m444},
};

// The --format name a file name asks for by its extension, or "" when it asks for none.
std::string FormatForName(const std::string& path) {
  for (const StillFormat& format : kStillFormats) {
    const std::string extensions = format.extensions;
    size_t begin = 0;
    while (begin < extensions.size()) {
      size_t end = extensions.find(' ', begin);
      if (end == std::string::npos) end = extensions.size();
      // Extensions are split at spaces, so ".raw" and ".rgba" both select raw; the first matching
      // table entry wins.
      if (EndsWith(path, extensions.substr(begin, end - begin))) return format.name;
      begin = end + 1;
    }
  }
  const VideoContainer* container = ContainerForName(path);
  // Skips the container extension's first character to get the format name.
  return container != nullptr ? container->extension + 1 : "";
}

// Formats that write the same kind of file under the same extension.
bool SameFamily(const std::string& a, const std::string& b) {
  // y4m444 counts as y4m, so "out.y4m" with --format y4m444 gives no warning.
  const auto family = [](const std::string& name) { return name == "y4m444" ? "y4m" : name; };
  return family(a) == family(b);
}

}  // namespace

OutputPlan PlanOutput(const std::string& path, const std::string& format,
                      const std::string& codec) {
  OutputPlan plan;
  plan.path = path;
  plan.toStdout = path == "-";
  if (path.empty()) throw ToolError("reading output name", "empty output name");

  // Standard output skips both the name checks and the pattern check, so "-" is never treated as a
  // file name.
  const bool numbered = !plan.toStdout && HasNumberPattern(path);
  const std::string named = plan.toStdout ? "" : FormatForName(path);
  std::string chosen = format;
  if (format == "auto") {
    if (plan.toStdout) {
      throw ToolError("reading output name", "-o - needs --format raw or --format y4m");
    }
    if (named.empty()) {
      throw ToolError("reading output name",
                      path + ": cannot tell the format from the name; give --format");
    }
    chosen = named;
  } else if (!named.empty() && !SameFamily(named, format)) {
    plan.warnings.push_back(path + ": the name says " + named + " but --format " + format +
                            " writes " + format + "; rename the file or drop --format");
  }

  bool known = false;
  for (const StillFormat& still : kStillFormats) {
    if (chosen == still.name) {
      plan.kind = still.kind;
      known = true;
    }
  }
  // "out_%04d.png" with auto or png becomes a numbered sequence instead of a single picture.
  if (plan.kind == OutputKind::kPng && numbered) plan.kind = OutputKind::kPngSequence;
  // Any name that is not in the still table is looked up as a video container, and only that case
  // takes a codec.
  if (!known) {
    plan.container = ContainerNamed(chosen);
    if (plan.container == nullptr) {
      throw ToolError("reading format", "\"" + format +
                                            "\" is not one of auto, png, gif, raw, y4m, y4m444, "
                                            "mp4, mov, webm, mkv");
    }
    plan.kind = OutputKind::kVideo;
    plan.codec = &ChooseCodec(*plan.container, codec);
  } else if (codec != "auto" && !codec.empty()) {
    throw ToolError("choosing codec", "--codec applies to " + VideoExtensions() + " files only");
  }
  if (plan.toStdout && plan.kind != OutputKind::kRaw && plan.kind != OutputKind::kY4m &&
      plan.kind != OutputKind::kY4m444) {
    throw ToolError("reading output name", "only raw and y4m can go to standard output");
  }
  if (numbered && plan.kind != OutputKind::kPngSequence) {
    throw ToolError("reading output name",
                    path + ": a number pattern in the name needs PNG output");
  }
  // Example: "a%%_%d.png" warns that the files are named like "a%_0.png".
  if (plan.kind == OutputKind::kPngSequence && path.find("%%") != std::string::npos) {
    plan.warnings.push_back(path + ": \"%%\" stands for one \"%\" in the file names (" +
                            SequenceName(path, 0) + "); write \"%%%%\" for two");
  }
  return plan;
}

}  // namespace vtool

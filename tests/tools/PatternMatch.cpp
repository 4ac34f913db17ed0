/*
 * Checks a top-first RGBA picture against the reference pattern for the given parameters. The rows
 * are first flipped into bottom-up order. A small share of pixels may differ beyond the tolerance,
 * and a failure reports their count, the worst difference and the first pixel that differs.
 */
#include "PatternMatch.h"

#include <cstring>
#include <vector>

#include "vantorel/host/RowFlip.h"

namespace {

// Largest per-channel difference a pixel may have and still count as matching.
constexpr int kTolerance = 3;
// Share of all pixels that may differ beyond the tolerance. For a 64x64 picture, 0.01 * 4096 =
// 40.96, which truncates to 40 pixels.
constexpr double kEdgeShare = 0.01;

}  // namespace

::testing::AssertionResult MatchesPattern(const PatternParams& params, const Picture& picture) {
  const int width = static_cast<int>(picture.width);
  const int height = static_cast<int>(picture.height);
  // An empty or mis-sized buffer is rejected here, before the flip reads width * height * 4 bytes.
  if (width == 0 || picture.rgba.size() != static_cast<size_t>(width) * height * 4) {
    return ::testing::AssertionFailure() << "no picture to compare";
  }
  // The reference counts rows from the bottom, as OpenGL does; files start at the top.
  const size_t stride = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(picture.rgba.size());
  vantorel::host::CopyRowsFlipped(picture.rgba.data(), bottomUp.data(), stride, picture.height);
  const PictureDifference d =
      CompareWithReference(params, bottomUp.data(), width, height, kTolerance);
  const int allowed = static_cast<int>(kEdgeShare * width * height);
  if (d.beyond <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << d.beyond << " of " << width * height << " pixels differ by more than " << kTolerance
         << " (worst " << d.worst << "); first at (" << d.firstX << ", " << d.firstY
         << ") from the bottom: grey " << d.firstGot << ", wanted " << d.firstWanted;
}

// Both read-back paths hand over frames upright and in order: the pixel-buffer ring that GPU
// drivers get, and the direct read of software rasterizers.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PixelReadback.h"
#include "vantorel/host/EglHost.h"

namespace vtool {
namespace {

using vantorel::host::EglHost;

// Each frame is 5 x 4 pixels of RGBA, so 80 bytes, and the bottom row starts at byte 60.
constexpr uint32_t kWidth = 5;
constexpr uint32_t kHeight = 4;

// Frame f: its bottom row red f, every other row green f.
void DrawFrame(EglHost& host, int f) {
  // The whole frame is cleared to green level f. Then, with scissoring on, only row 0 is cleared
  // to red. OpenGL's origin is the lower left, so row 0 is the bottom of the picture.
  host.Clear(0.0f, static_cast<float>(f) / 255.0f, 0.0f, 1.0f);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, kWidth, 1);
  host.Clear(static_cast<float>(f) / 255.0f, 0.0f, 0.0f, 1.0f);
  // Scissoring is turned off again so that the next frame's first clear covers the whole target.
  glDisable(GL_SCISSOR_TEST);
}

TEST(ReadbackTest, FramesComeUprightAndInOrder) {
  EglHost host(kWidth, kHeight);
  ASSERT_TRUE(host.Ready()) << host.Error();
  // The automatic path may choose the direct read. Forcing pixel buffers must not end up on the
  // direct path, which is checked below.
  const ReadPath kPaths[] = {ReadPath::kAutomatic, ReadPath::kPixelBuffers};
  for (const ReadPath path : kPaths) {
    SCOPED_TRACE(path == ReadPath::kAutomatic ? "automatic" : "pixel buffers");
    PixelReadback readback([&host](const char* name) { return host.ProcAddress(name); }, kWidth,
                           kHeight, 3, path);
    if (path == ReadPath::kPixelBuffers) {
      EXPECT_FALSE(readback.Direct());
    }
    std::vector<std::vector<uint8_t>> frames;
    // Each call appends a fresh buffer and fills it from the oldest pending readback, so the order
    // of frames is the order in which readbacks finish.
    const auto finish = [&readback, &frames] {
      frames.emplace_back(kWidth * kHeight * 4);
      readback.FinishOldest(frames.back().data());
    };
    for (int f = 1; f <= 7; ++f) {
      // Levels are 10, 20 … 70, so each frame can be told apart from the others.
      DrawFrame(host, f * 10);
      ASSERT_TRUE(host.BindTarget());
      readback.StartReadback();
      // When the ring is full, the oldest readback is drained before the next frame is drawn. The
      // loop after this drains whatever is still pending.
      if (readback.Pending() == readback.RingSize()) finish();
    }
    while (readback.Pending() > 0) finish();
    ASSERT_EQ(frames.size(), 7u);
    for (size_t f = 0; f < frames.size(); ++f) {
      const auto level = static_cast<uint8_t>((f + 1) * 10);
      const uint8_t* top = frames[f].data();
      // The last row in memory is the picture's bottom. Upright output puts the red row there and
      // a green row first.
      const uint8_t* bottom = top + (kHeight - 1) * kWidth * 4;
      EXPECT_EQ(std::vector<uint8_t>(top, top + 4), (std::vector<uint8_t>{0, level, 0, 255}))
          << "frame " << f << " top row";
      EXPECT_EQ(std::vector<uint8_t>(bottom, bottom + 4), (std::vector<uint8_t>{level, 0, 0, 255}))
          << "frame " << f << " bottom row";
    }
  }
}

}  // namespace
}  // namespace vtool

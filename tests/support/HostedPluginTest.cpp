/*
 * Loads a plugin module as a host would and drives one instance of it on the fixture's context.
 * Load opens the module, points the module's clock at a time the test sets and makes an instance
 * of the target's size. AddInput builds textures and records that Frame hands over together on
 * every frame. Frame sets the clock, clears the target, processes the frame and reads it back.
 * ExpectFrame checks that readback pixel by pixel. TearDown undoes all of this while the context
 * still exists.
 */
#include "HostedPluginTest.h"

#include <cmath>
#include <cstdlib>

// The instance is released first, while its module and clock are still present; the base TearDown
// runs last because it destroys the context that the texture deletion needs.
void HostedPluginTest::TearDown() {
  instance_.Reset();
  clock_.reset();
  if (!inputs_.empty()) glDeleteTextures(static_cast<GLsizei>(inputs_.size()), inputs_.data());
  // Deinitialise frees the instance that answered the queries.
  if (module_.entry()) module_.entry().Deinitialise();
  module_.Close();
  EglContextTest::TearDown();
}

void HostedPluginTest::Load(const std::string& path) {
  std::string error;
  ASSERT_TRUE(module_.Open(path, &error)) << error;
  // The clock must be redirected before the instance exists, and set to 0, so that the instance's
  // first read of the time already sees the test's time.
  clock_ = std::make_unique<vtool::PluginClock>(module_.handle());
  ASSERT_TRUE(clock_->Redirected()) << clock_->Reason();
  SetSeconds(0.0);
  instance_ = vantorel::host::Instance(module_.entry(), static_cast<uint32_t>(TargetWidth()),
                                       static_cast<uint32_t>(TargetHeight()));
  ASSERT_TRUE(instance_.valid()) << path << " refused an instance";
}

void HostedPluginTest::SetSeconds(double seconds) {
  // Seconds become whole nanoseconds past the monotonic origin: 1.5 s gives the origin plus
  // 1500000000, and llround rounds to the nearest nanosecond.
  const auto ns = static_cast<int64_t>(std::llround(seconds * 1e9));
  vtool::PluginClock::SetNow({vtool::kMonotonicOriginNs + ns, 0});
}

void HostedPluginTest::AddInput(const std::function<Rgba(int, int)>& picture,
                                uint32_t allocationWidth, uint32_t allocationHeight) {
  // The record always declares the target's size as the picture size. Any texel at or beyond it is
  // magenta: a 64 x 64 target in a 128 x 96 allocation has magenta in columns 64..127 and rows
  // 64..95.
  const auto width = static_cast<uint32_t>(TargetWidth());
  const auto height = static_cast<uint32_t>(TargetHeight());
  std::vector<uint8_t> texels(static_cast<size_t>(allocationWidth) * allocationHeight * 4);
  for (uint32_t y = 0; y < allocationHeight; ++y) {
    for (uint32_t x = 0; x < allocationWidth; ++x) {
      const bool inside = x < width && y < height;
      const Rgba value =
          inside ? picture(static_cast<int>(x), static_cast<int>(y)) : Rgba{255, 0, 255, 255};
      // Row y = 0 is uploaded first, and OpenGL takes the first row as the bottom, so picture(x,
      // y) counts y from the bottom.
      for (int c = 0; c < 4; ++c) {
        texels[(static_cast<size_t>(y) * allocationWidth + x) * 4 + c] =
            static_cast<uint8_t>(value[c]);
      }
    }
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // With nearest filtering a sample returns one texel exactly and never blends in the magenta
  // border.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(allocationWidth),
               static_cast<GLsizei>(allocationHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  inputs_.push_back(texture);
  // The records are kept behind unique_ptr, so the raw pointers that Frame passes stay valid as
  // the vector grows.
  records_.push_back(std::make_unique<TextureRecord>(
      TextureRecord{width, height, allocationWidth, allocationHeight, texture}));
}

std::vector<uint8_t> HostedPluginTest::Frame(double seconds) {
  SetSeconds(seconds);
  Host().BindTarget();
  // Clearing to transparent black makes any pixel the plugin leaves unwritten read as 0 instead of
  // keeping the previous frame.
  Host().Clear(0.0f, 0.0f, 0.0f, 0.0f);
  std::vector<TextureRecord*> inputs;
  for (const auto& record : records_) inputs.push_back(record.get());
  EXPECT_EQ(instance_.ProcessFrame(Host().Framebuffer(), inputs.empty() ? nullptr : inputs.data(),
                                   static_cast<uint32_t>(inputs.size())),
            FF_SUCCESS);
  // TakeGlError drains the error queue, so an error from this frame is not reported again by a
  // later frame.
  EXPECT_EQ(TakeGlError(), 0u) << "OpenGL error after the frame";
  return Host().ReadPixels();
}

void HostedPluginTest::ExpectFrame(double seconds, const Expectation& expected, int tolerance) {
  const int width = TargetWidth();
  const int height = TargetHeight();
  const std::vector<uint8_t> pixels = Frame(seconds);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* got = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      const Rgba want = expected(x, y);
      for (int c = 0; c < 4; ++c) {
        // got[c] is promoted to int, so the difference is signed before abs.
        if (std::abs(got[c] - want[c]) <= tolerance) continue;
        if (wrong++ == 0) {
          first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                  std::to_string(c) + " is " + std::to_string(got[c]) + ", wanted " +
                  std::to_string(want[c]);
        }
        // Stopping at the first bad channel counts each pixel once, however many of its channels
        // differ.
        break;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << wrong << " pixels differ; first " << first;
}

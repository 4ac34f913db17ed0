// A mainImage program that samples iChannel0, fed a padded host input on a real context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EglContext.h"
#include "faces/freeframe/Vantorel.h"
#include "gl/OpenGL.h"

namespace {

// The picture fills only 320 × 240 of a 512 × 256 texture. A program that sampled the whole
// allocation would therefore reach the padding, right of x = 319 and above y = 239.
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
constexpr int kAllocationWidth = 512;
constexpr int kAllocationHeight = 256;
// Blue marks the picture; the padding is pure blue-255 magenta.
constexpr uint8_t kPictureBlue = 64;

// The program maps the target's fragments across its iChannel0 input by fragCoord / iResolution.
// Whatever region that input covers is stretched over the whole target.
const char kSampler[] =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n"
    "  fragColor = texture2D(iChannel0, fragCoord / iResolution.xy);\n"
    "}\n";

// Picture texel (x, y): red and green ramps over the picture, blue the picture mark.
std::vector<uint8_t> PictureTexel(int x, int y) {
  // The ramps run from 0 at the first texel to 255 at the last, with integer division. x = 160
  // gives 160 × 255 / 319 = 127.
  return {static_cast<uint8_t>(x * 255 / (kPictureWidth - 1)),
          static_cast<uint8_t>(y * 255 / (kPictureHeight - 1)), kPictureBlue, 255};
}

class InputCopyPictureTest : public EglContextTest {
 protected:
  // A target of 200 × 150 is smaller than the picture, so each drawn pixel falls between texels of
  // the picture.
  int TargetWidth() const override { return 200; }
  int TargetHeight() const override { return 150; }

  // The plugin's GL objects go first, then the input, and both before the context they belong to
  // is torn down.
  void TearDown() override {
    plugin_.StopGL();
    if (input_ != 0) glDeleteTextures(1, &input_);
    EglContextTest::TearDown();
  }

  // The host's input: the picture at the origin of a larger allocation, padding around it.
  void MakeInput() {
    // 512 × 256 texels of 4 bytes each make 524288 bytes.
    std::vector<uint8_t> texels(static_cast<size_t>(kAllocationWidth) * kAllocationHeight * 4);
    for (int y = 0; y < kAllocationHeight; ++y) {
      for (int x = 0; x < kAllocationWidth; ++x) {
        uint8_t* texel = &texels[(static_cast<size_t>(y) * kAllocationWidth + x) * 4];
        const bool inside = x < kPictureWidth && y < kPictureHeight;
        const std::vector<uint8_t> value =
            inside ? PictureTexel(x, y) : std::vector<uint8_t>{255, 0, 255, 255};
        for (int c = 0; c < 4; ++c) texel[c] = value[c];
      }
    }
    glGenTextures(1, &input_);
    glBindTexture(GL_TEXTURE_2D, input_);
    // Nearest filtering keeps each texel's exact value wherever the input is sampled, with no
    // blending of picture and padding at the picture's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAllocationWidth, kAllocationHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // The record gives the picture size, then the allocation size, then the texture.
    record_ =
        TextureRecord{kPictureWidth, kPictureHeight, kAllocationWidth, kAllocationHeight, input_};
  }

  // StartGL comes first, with the target's viewport. The program is then swapped for the sampler
  // and checked to declare iChannel0, and only then is the input made.
  void Prepare() {
    const ViewportRecord viewport{0, 0, static_cast<uint32_t>(TargetWidth()),
                                  static_cast<uint32_t>(TargetHeight())};
    ASSERT_EQ(plugin_.StartGL(&viewport), 0) << "StartGL failed on " << Host().Renderer();
    ASSERT_TRUE(plugin_.SwapProgram(kSampler)) << "the mainImage program did not build";
    // A second preparation attaches the same shader objects again, which OpenGL refuses.
    TakeGlError();
    ASSERT_GE(plugin_.Inspect().uniforms.channel0, 0) << "iChannel0 not found";
    MakeInput();
  }

  // One frame with the input at the given host viewport; answers the viewport after it.
  std::vector<GLint> DrawAt(const std::vector<GLint>& viewport) {
    // The target is cleared to opaque black and the host viewport set before the frame. A frame
    // that leaves the host viewport changed shows in the returned value.
    Host().BindTarget();
    Host().Clear(0.0f, 0.0f, 0.0f, 1.0f);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    TextureRecord* inputs[1] = {&record_};
    const ProcessFrameRecord frame{1, inputs, Host().Framebuffer()};
    EXPECT_EQ(plugin_.DrawFrame(&frame), 0);
    EXPECT_EQ(TakeGlError(), 0u) << "OpenGL error after the frame";
    // Filling with -1 means a failed query cannot pass for the requested viewport.
    std::vector<GLint> after(4, -1);
    glGetIntegerv(GL_VIEWPORT, after.data());
    return after;
  }

  // The copy texture's size and texels, read straight from it.
  void ExpectCopyHoldsThePicture() {
    // Index 0 is the copy made of the frame's only input.
    const GLuint copy = plugin_.Inspect().copyTextures[0];
    ASSERT_NE(copy, 0u) << "no copy was made";
    glBindTexture(GL_TEXTURE_2D, copy);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, kPictureWidth);
    EXPECT_EQ(height, kPictureHeight);
    // glGetTexImage writes width × height × 4 bytes, so reading stops here if the copy's size
    // differs from the one the buffer was built for.
    ASSERT_EQ(width * height, kPictureWidth * kPictureHeight);
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* got = &texels[(static_cast<size_t>(y) * width + x) * 4];
        const std::vector<uint8_t> wanted = PictureTexel(x, y);
        for (int c = 0; c < 4; ++c) {
          // One level of difference per channel is allowed. The break counts each texel at most
          // once, and the first wrong one is kept for the message.
          if (std::abs(got[c] - wanted[c]) > 1) {
            if (wrong++ == 0) {
              first = "texel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " +
                      std::to_string(c) + " is " + std::to_string(got[c]) + ", wanted " +
                      std::to_string(wanted[c]);
            }
            break;
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << wrong << " copy texels differ from the picture; first " << first;
  }

  Vantorel plugin_;
  GLuint input_ = 0;
  TextureRecord record_{};
};

// The host viewports cover one equal to the target, one offset and smaller, and one larger than
// the target.
TEST_F(InputCopyPictureTest, CopyIsThePictureWhateverTheHostViewport) {
  Prepare();
  const std::vector<GLint> kViewports[] = {
      {0, 0, TargetWidth(), TargetHeight()}, {7, 9, 150, 100}, {0, 0, 640, 480}};
  for (const std::vector<GLint>& viewport : kViewports) {
    SCOPED_TRACE("host viewport " + std::to_string(viewport[0]) + ", " +
                 std::to_string(viewport[1]) + ", " + std::to_string(viewport[2]) + " x " +
                 std::to_string(viewport[3]));
    // A fresh copy each time: the old one goes with a new preparation.
    ASSERT_TRUE(plugin_.SwapProgram(kSampler));
    TakeGlError();
    // The plugin must leave the host's viewport as it found it, for each of the three.
    EXPECT_EQ(DrawAt(viewport), viewport) << "the host's viewport was not restored";
    ExpectCopyHoldsThePicture();
    // With viewport {7, 9, 150, 100}, the inspected width is 150.
    EXPECT_EQ(plugin_.Inspect().viewportWidth, static_cast<float>(viewport[2]));
  }
}

TEST_F(InputCopyPictureTest, ProgramSeesThePictureAndNoPadding) {
  Prepare();
  // The only frame is drawn with a viewport equal to the target, so fragments and target pixels
  // coincide.
  DrawAt({0, 0, TargetWidth(), TargetHeight()});
  const std::vector<uint8_t> pixels = Host().ReadPixels();
  const int width = TargetWidth();
  const int height = TargetHeight();
  ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
  int padding = 0;
  int off = 0;
  std::string first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* got = &pixels[(static_cast<size_t>(y) * width + x) * 4];
      if (got[2] != kPictureBlue) ++padding;
      // Where the fragment's coordinate lands in the picture, filtered linearly between texels.
      const double u = (x + 0.5) / width * kPictureWidth - 0.5;
      const double v = (y + 0.5) / height * kPictureHeight - 0.5;
      const double red =
          std::min(std::max(u, 0.0), kPictureWidth - 1.0) * 255 / (kPictureWidth - 1);
      const double green =
          std::min(std::max(v, 0.0), kPictureHeight - 1.0) * 255 / (kPictureHeight - 1);
      // 2.5 levels covers the difference between this ideal linear blend and what the device
      // computes.
      if (std::abs(got[0] - red) > 2.5 || std::abs(got[1] - green) > 2.5) {
        if (off++ == 0) {
          first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                  std::to_string(got[0]) + ", " + std::to_string(got[1]) + ", wanted about " +
                  std::to_string(red) + ", " + std::to_string(green);
        }
      }
    }
  }
  EXPECT_EQ(padding, 0) << "pixels without the picture's mark: the program saw the padding";
  EXPECT_EQ(off, 0) << off << " pixels sample the wrong place; first " << first;
  const EffectInspection seen = plugin_.Inspect();
  // The channel resolution is the picture's 320 × 240, not the allocation's 512 × 256.
  EXPECT_EQ(seen.channelResolution[0][0], 320.0f);
  EXPECT_EQ(seen.channelResolution[0][1], 240.0f);
}

}  // namespace

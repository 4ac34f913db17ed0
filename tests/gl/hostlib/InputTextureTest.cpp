// Host input textures on a real context: the allocation, where the picture lands in it and
// which way up, read back texel by texel.
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EglContext.h"
#include "vantorel/host/InputTexture.h"

namespace {

using vantorel::host::AllocationSide;
using vantorel::host::InputTexture;
using vantorel::host::InputTextures;
using vantorel::host::PictureRows;
using vantorel::host::RowOrder;

// AllocationSide must round up to the next power of two: 0 becomes 1, an exact power stays, 37
// gives 64. Above 2^31 no 32-bit power fits, so 2^31 + 1 must give 0.
TEST(AllocationSideTest, NextPowerOfTwo) {
  struct Case {
    uint32_t side;
    uint32_t allocated;
  };
  const Case kCases[] = {{0, 1},
                         {1, 1},
                         {2, 2},
                         {3, 4},
                         {23, 32},
                         {37, 64},
                         {64, 64},
                         {65, 128},
                         {1080, 2048},
                         {1u << 31, 1u << 31},
                         {(1u << 31) + 1, 0}};
  for (const Case& c : kCases) {
    EXPECT_EQ(AllocationSide(c.side), c.allocated) << "side " << c.side;
  }
}

// Texel (x, y) of the picture counted from its top row: every texel differs from every other.
uint8_t Channel(uint32_t x, uint32_t yFromTop, int channel) {
  // Alpha falls as x rises, while the other channels mix x, the row and the channel, so a texel in
  // the wrong column, row or channel shows up. Values wrap through the uint8_t cast: x 37, row 22,
  // channel 2 gives 185 + 242 + 120 = 547, stored as 35.
  return static_cast<uint8_t>(channel == 3 ? 255 - x : x * 5 + yFromTop * 11 + channel * 60);
}

// The picture in memory as the case lays it out, with `pad` unused bytes after every row.
std::vector<uint8_t> Lay(uint32_t width, uint32_t height, RowOrder order, size_t pad) {
  // Each row takes width times 4 bytes plus pad. Fill bytes are 0xEE, not zero, so padding copied
  // into the texture would stand out against the zero border.
  const size_t stride = width * 4 + pad;
  std::vector<uint8_t> bytes(stride * height, 0xEE);
  for (uint32_t row = 0; row < height; ++row) {
    // In BottomFirst memory, row 0 holds the picture's last row; with height 3, memory rows 0, 1
    // and 2 hold picture rows 2, 1 and 0.
    const uint32_t fromTop = order == RowOrder::TopFirst ? row : height - 1 - row;
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 4; ++c) bytes[row * stride + x * 4 + c] = Channel(x, fromTop, c);
    }
  }
  return bytes;
}

std::vector<uint8_t> ReadTexture(GLuint texture, uint32_t width, uint32_t height) {
  std::vector<uint8_t> texels(size_t{width} * height * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Alignment 1 makes the read rows tightly packed, width times 4 bytes, whatever pack state the
  // context had.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return texels;
}

class InputTextureTest : public EglContextTest {};

// In each layout the picture must fill texels x < width, y < height of the power-of-two
// allocation, flipped so that OpenGL row 0 holds its bottom row. Every texel outside it must be
// zero in all four channels.
TEST_F(InputTextureTest, PictureSitsUprightInTheLowerLeftOfAPowerOfTwoAllocation) {
  struct Case {
    const char* name;
    uint32_t width;
    uint32_t height;
    RowOrder order;
    size_t pad;
    uint32_t allocatedWidth;
    uint32_t allocatedHeight;
  };
  // The padded cases give 5-pixel rows of 20 bytes strides of 32 and 28, so Upload must honour the
  // stride. 37 x 23 rounds to 64 x 32, and 5 x 3 rounds to 8 x 4.
  const Case kCases[] = {
      {"odd, top first", 37, 23, RowOrder::TopFirst, 0, 64, 32},
      {"odd, bottom first", 37, 23, RowOrder::BottomFirst, 0, 64, 32},
      {"padded rows, top first", 5, 3, RowOrder::TopFirst, 12, 8, 4},
      {"padded rows, bottom first", 5, 3, RowOrder::BottomFirst, 8, 8, 4},
      {"already a power of two", 16, 8, RowOrder::TopFirst, 0, 16, 8},
      {"one pixel", 1, 1, RowOrder::TopFirst, 0, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = Lay(c.width, c.height, c.order, c.pad);
    InputTexture texture;
    std::string error;
    ASSERT_TRUE(texture.Upload(
        PictureRows{bytes.data(), c.width * 4 + c.pad, c.width, c.height, c.order}, &error))
        << error;
    const TextureRecord& record = texture.record();
    EXPECT_EQ(record.width, c.width);
    EXPECT_EQ(record.height, c.height);
    EXPECT_EQ(record.hardwareWidth, c.allocatedWidth);
    EXPECT_EQ(record.hardwareHeight, c.allocatedHeight);
    ASSERT_NE(record.handle, 0u);

    const std::vector<uint8_t> texels =
        ReadTexture(record.handle, record.hardwareWidth, record.hardwareHeight);
    int wrong = 0;
    for (uint32_t y = 0; y < c.allocatedHeight; ++y) {
      for (uint32_t x = 0; x < c.allocatedWidth; ++x) {
        const bool inside = x < c.width && y < c.height;
        for (int ch = 0; ch < 4; ++ch) {
          // OpenGL's row 0 is the bottom: the picture's last row.
          const uint8_t expected = inside ? Channel(x, c.height - 1 - y, ch) : 0;
          const uint8_t got = texels[(size_t{y} * c.allocatedWidth + x) * 4 + ch];
          // Only the first five mismatches are reported in detail; wrong still counts every one
          // for the final check.
          if (got != expected && wrong++ < 5) {
            ADD_FAILURE() << "texel (" << x << ", " << y << ") channel " << ch << ": " << int(got)
                          << ", expected " << int(expected);
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "texels differing";
    EXPECT_EQ(TakeGlError(), 0u);
  }
}

// The same size uploaded twice must keep the handle. 9 x 5 needs 16 x 8 where 3 x 3 had 4 x 4, so
// a new texture is made and the old name must be deleted.
TEST_F(InputTextureTest, ANewSizeReallocatesAndTheSameSizeReusesTheTexture) {
  InputTexture texture;
  std::string error;
  const std::vector<uint8_t> small = Lay(3, 3, RowOrder::TopFirst, 0);
  const std::vector<uint8_t> large = Lay(9, 5, RowOrder::TopFirst, 0);
  ASSERT_TRUE(texture.Upload(PictureRows{small.data(), 12, 3, 3, RowOrder::TopFirst}, &error));
  const TextureRecord first = texture.record();
  ASSERT_TRUE(texture.Upload(PictureRows{small.data(), 12, 3, 3, RowOrder::TopFirst}, &error));
  EXPECT_EQ(texture.record().handle, first.handle) << "the same size made a new texture";
  ASSERT_TRUE(texture.Upload(PictureRows{large.data(), 36, 9, 5, RowOrder::TopFirst}, &error));
  EXPECT_EQ(texture.record().hardwareWidth, 16u);
  EXPECT_EQ(texture.record().hardwareHeight, 8u);
  EXPECT_EQ(glIsTexture(first.handle), GL_FALSE) << "the old allocation was not deleted";
}

// 7 x 7 and 5 x 6 both round to 8 x 8, so the second upload reuses the allocation. Texels the
// larger picture covered outside the smaller one, such as (6, 0) or (0, 6), must be cleared to
// zero.
TEST_F(InputTextureTest, ASmallerPictureInTheSameAllocationLeavesNothingOfTheLargerOne) {
  InputTexture texture;
  std::string error;
  const std::vector<uint8_t> large = Lay(7, 7, RowOrder::TopFirst, 0);
  const std::vector<uint8_t> small = Lay(5, 6, RowOrder::TopFirst, 0);
  ASSERT_TRUE(texture.Upload(PictureRows{large.data(), 28, 7, 7, RowOrder::TopFirst}, &error));
  ASSERT_TRUE(texture.Upload(PictureRows{small.data(), 20, 5, 6, RowOrder::TopFirst}, &error));
  ASSERT_EQ(texture.record().hardwareWidth, 8u);
  ASSERT_EQ(texture.record().hardwareHeight, 8u);
  const std::vector<uint8_t> texels = ReadTexture(texture.record().handle, 8, 8);
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      if (x < 5 && y < 6) continue;
      const uint8_t* texel = &texels[(y * 8 + x) * 4];
      EXPECT_EQ(texel[0] | texel[1] | texel[2] | texel[3], 0)
          << "texel (" << x << ", " << y << ") outside the picture keeps old contents";
    }
  }
}

// Sets a binding of its own, unpack alignment 8 and row length 3; Upload must leave all three
// exactly as found.
TEST_F(InputTextureTest, UploadLeavesTheBindingAndUnpackStateAsFound) {
  GLuint mine = 0;
  glGenTextures(1, &mine);
  glBindTexture(GL_TEXTURE_2D, mine);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
  const std::vector<uint8_t> bytes = Lay(5, 3, RowOrder::BottomFirst, 0);
  InputTexture texture;
  std::string error;
  ASSERT_TRUE(texture.Upload(PictureRows{bytes.data(), 20, 5, 3, RowOrder::BottomFirst}, &error));
  GLint binding = 0, alignment = 0, rowLength = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  EXPECT_EQ(static_cast<GLuint>(binding), mine);
  EXPECT_EQ(alignment, 8);
  EXPECT_EQ(rowLength, 3);
  glDeleteTextures(1, &mine);
}

// Each refusal follows a successful upload, so the refused call must delete the previous texture,
// leave handle 0 and name its reason in the error.
TEST_F(InputTextureTest, RefusedPicturesLeaveNoTexture) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  const uint8_t pixel[4] = {1, 2, 3, 4};
  struct Case {
    const char* name;
    PictureRows picture;
    const char* says;
  };
  // A null pixel pointer counts as an empty picture, as a zero width does, and a 4-byte stride is
  // too short for 2 pixels, which need 8.
  const Case kCases[] = {
      {"no width", PictureRows{pixel, 4, 0, 1, RowOrder::TopFirst}, "empty picture"},
      {"no rows", PictureRows{nullptr, 4, 1, 1, RowOrder::TopFirst}, "empty picture"},
      {"short rows", PictureRows{pixel, 4, 2, 1, RowOrder::TopFirst}, "rows of 4 bytes"},
      // Never read: the size is refused first.
      {"wider than OpenGL allows",
       PictureRows{pixel, (static_cast<size_t>(largest) + 1) * 4,
                   static_cast<uint32_t>(largest) + 1, 1, RowOrder::TopFirst},
       "larger than this OpenGL's"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    InputTexture texture;
    std::string error;
    ASSERT_TRUE(texture.Upload(PictureRows{pixel, 4, 1, 1, RowOrder::TopFirst}, &error));
    const GLuint before = texture.record().handle;
    EXPECT_FALSE(texture.Upload(c.picture, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(texture.record().handle, 0u);
    EXPECT_EQ(glIsTexture(before), GL_FALSE) << "the refused upload kept the old texture";
  }
}

// Frame(7) must hold one entry per place, in order: the uploaded records' addresses, and null for
// place 1, which has no picture. It also carries 7 as the host framebuffer. An empty InputTextures
// gives a null list.
TEST_F(InputTextureTest, FrameRecordListsInputsInOrderAndEmptyPlacesAsNull) {
  InputTextures inputs(3);
  std::string error;
  const uint8_t pixel[4] = {9, 9, 9, 255};
  ASSERT_TRUE(inputs[0].Upload(PictureRows{pixel, 4, 1, 1, RowOrder::TopFirst}, &error));
  ASSERT_TRUE(inputs[2].Upload(PictureRows{pixel, 4, 1, 1, RowOrder::TopFirst}, &error));
  const ProcessFrameRecord frame = inputs.Frame(7);
  ASSERT_EQ(frame.inputCount, 3u);
  EXPECT_EQ(frame.hostFramebuffer, 7u);
  EXPECT_EQ(frame.inputTextures[0], inputs[0].recordAddress());
  EXPECT_EQ(frame.inputTextures[1], nullptr) << "a place without a picture";
  EXPECT_EQ(frame.inputTextures[2], inputs[2].recordAddress());
  EXPECT_EQ(InputTextures().Frame(0).inputTextures, nullptr);
}

}  // namespace

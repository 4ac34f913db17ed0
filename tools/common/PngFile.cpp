#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include "StagedFile.h"
#include "ToolError.h"

namespace vtool {
namespace {

struct PngErrorText {
  char text[256] = "libpng failed";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Holds no object with a destructor across setjmp; answers false on a libpng error.
bool Encode(png_structp png, png_infop info, FILE* stream, uint32_t width, uint32_t height,
            png_bytepp rows, png_textp text) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, stream);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (text != nullptr) png_set_text(png, info, text, 1);
  // Sequences feed video encoders: the fastest deflate level with one cheap row filter halves
  // the encoding time at 1280 x 720 for files about twice as large.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// Reads up to the pixels; answers the bytes of one row, 0 on a libpng error.
size_t ReadHeader(png_structp png, png_infop info, FILE* stream) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_init_io(png, stream);
  png_set_user_limits(png, 1u << 20, 1u << 20);
  png_read_info(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return passes > 0 ? png_get_rowbytes(png, info) : 0;
}

// Decodes the rows one at a time into `row`, then reads the chunks after them.
bool ReadToEnd(png_structp png, png_infop info, png_infop end, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int passes = png_set_interlace_handling(png);
  const png_uint_32 height = png_get_image_height(png, info);
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row, nullptr);
  }
  png_read_end(png, end);
  return true;
}

bool FindText(png_structp png, png_infop info, const std::string& keyword, std::string* text) {
  png_textp chunks = nullptr;
  const int count = png_get_text(png, info, &chunks, nullptr);
  for (int i = 0; i < count; ++i) {
    if (chunks[i].key == nullptr || keyword != chunks[i].key) continue;
    const size_t length = chunks[i].compression > 0 ? chunks[i].itxt_length : chunks[i].text_length;
    text->assign(chunks[i].text != nullptr ? chunks[i].text : "", length);
    return true;
  }
  return false;
}

uint32_t BigEndian(const unsigned char* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// libpng allocates a text chunk at the length it declares before reading it, so a picture of a
// few bytes could make it ask for 2 GiB. Walks the chunks first and answers why one declares
// more than the stream holds, or "" when none does. Leaves the stream where it was.
std::string OverlongChunk(FILE* stream) {
  const long start = ftell(stream);
  if (start < 0 || fseek(stream, 0, SEEK_END) != 0) return {};  // not seekable: left to libpng
  const long size = ftell(stream);
  std::string why;
  long at = start + 8;  // past the signature
  unsigned char head[8];
  while (why.empty() && at + 8 <= size && fseek(stream, at, SEEK_SET) == 0 &&
         fread(head, 1, sizeof head, stream) == sizeof head) {
    const uint32_t length = BigEndian(head);
    const std::string kind(reinterpret_cast<const char*>(head + 4), 4);
    const long left = size - at - 12;  // after the length, type and CRC
    if (static_cast<long long>(length) > left) {
      why = "damaged: its " + kind + " chunk declares " + std::to_string(length) +
            " bytes where the file holds " + std::to_string(std::max(0L, left));
    }
    if (kind == "IEND") break;
    at += 12 + static_cast<long>(length);
  }
  fseek(stream, start, SEEK_SET);
  return why;
}

struct ClosingFile {
  FILE* stream;
  ~ClosingFile() {
    if (stream != nullptr) fclose(stream);
  }
};

}  // namespace

bool LooksLikePng(const std::string& bytes) {
  return bytes.size() >= 8 &&
         png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

bool ReadPngText(const std::string& path, const std::string& keyword, std::string* text) {
  ClosingFile file{fopen(path.c_str(), "rb")};
  if (file.stream == nullptr) throw ToolError("reading PNG", path + ": cannot open");
  return ReadPngText(file.stream, path, keyword, text);
}

bool ReadPngText(FILE* stream, const std::string& path, const std::string& keyword,
                 std::string* text) {
  const std::string overlong = OverlongChunk(stream);
  if (!overlong.empty()) throw ToolError("reading PNG", path + ": " + overlong);
  PngErrorText error;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (png == nullptr) throw ToolError("reading PNG", path + ": libpng could not start");
  png_infop info = png_create_info_struct(png);
  png_infop end = png_create_info_struct(png);
  bool found = false;
  bool readable = info != nullptr && end != nullptr;
  const size_t rowBytes = readable ? ReadHeader(png, info, stream) : 0;
  readable = rowBytes > 0;
  if (readable) found = FindText(png, info, keyword, text);
  if (readable && !found) {
    // Text may also follow the pixels, which must then be decoded to reach it.
    std::vector<png_byte> row(rowBytes);
    readable = ReadToEnd(png, info, end, row.data());
    if (readable) found = FindText(png, end, keyword, text);
  }
  png_destroy_read_struct(&png, &info, &end);
  if (!readable) throw ToolError("reading PNG", path + ": " + error.text);
  return found;
}

void WritePng(FILE* stream, const std::string& name, uint32_t width, uint32_t height,
              const uint8_t* rgba, const PngText& text) {
  PngErrorText error;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  if (png == nullptr) throw ToolError("writing PNG", name + ": libpng could not start");
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(height);
  const size_t stride = static_cast<size_t>(width) * 4;
  for (uint32_t y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(rgba + y * stride);
  png_text chunk{};
  chunk.compression = PNG_ITXT_COMPRESSION_NONE;
  chunk.key = const_cast<png_charp>(text.keyword.c_str());
  chunk.text = const_cast<png_charp>(text.text.c_str());
  chunk.itxt_length = text.text.size();
  png_textp chunkOrNone = text.keyword.empty() ? nullptr : &chunk;
  const bool written =
      info != nullptr && Encode(png, info, stream, width, height, rows.data(), chunkOrNone);
  png_destroy_write_struct(&png, &info);
  if (!written) throw ToolError("writing PNG", name + ": " + error.text);
}

void SavePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgba,
             const PngText& text) {
  StagedFile file(path);
  WritePng(file.stream(), path, width, height, rgba, text);
  file.Commit();
}

}  // namespace vtool

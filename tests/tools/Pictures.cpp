/*
 * Loads what the renderer writes into plain byte buffers for tests. PNGs are read through libpng's
 * simplified API as top-first RGBA. GIFs are read through giflib as palette indices per frame,
 * together with the global palette and delays. y4m streams are split from an in-memory string into
 * the plane bytes of each frame. Each reader returns false with a message in error. Flat grey y4m
 * clips are written at the levels GreyClipLevel gives.
 */
#include "Pictures.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <sstream>

std::vector<uint8_t> Picture::At(uint32_t x, uint32_t y) const {
  // Four bytes per pixel and no bounds check, so x must be below width and y below height.
  const size_t at = (static_cast<size_t>(y) * width + x) * 4;
  return std::vector<uint8_t>(rgba.begin() + at, rgba.begin() + at + 4);
}

bool ReadPng(const std::string& path, Picture* picture, std::string* error) {
  png_image image;
  // libpng's simplified API needs a zeroed png_image with its version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = path + ": " + image.message;
    return false;
  }
  // Asking for RGBA makes libpng convert any stored format to 8-bit RGBA, so PNG_IMAGE_SIZE comes
  // to width * height * 4.
  image.format = PNG_FORMAT_RGBA;
  picture->width = image.width;
  picture->height = image.height;
  picture->rgba.assign(PNG_IMAGE_SIZE(image), 0);
  // With no background and a zero row stride, libpng uses the packed stride for the chosen format
  // and writes rows top first.
  if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
    *error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool ReadGif(const std::string& path, GifMovie* movie, std::string* error) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    *error = path + ": " + GifErrorString(code);
    return false;
  }
  // DGifSlurp reads every frame and extension into memory. On failure the handle is closed before
  // returning.
  if (DGifSlurp(gif) != GIF_OK) {
    *error = path + ": " + GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return false;
  }
  movie->width = static_cast<uint32_t>(gif->SWidth);
  movie->height = static_cast<uint32_t>(gif->SHeight);
  // Only the global colour map is copied, as RGB triples in order.
  if (gif->SColorMap != nullptr) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType& colour = gif->SColorMap->Colors[i];
      movie->palette.insert(movie->palette.end(), {colour.Red, colour.Green, colour.Blue});
    }
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    // A frame's raster size comes from its own descriptor, which can be smaller than the screen
    // size in SWidth and SHeight.
    const size_t pixels =
        static_cast<size_t>(frame.ImageDesc.Width) * static_cast<size_t>(frame.ImageDesc.Height);
    movie->frames.emplace_back(frame.RasterBits, frame.RasterBits + pixels);
    GraphicsControlBlock control{};
    // The delay comes from the frame's graphics control extension in hundredths of a second, or is
    // -1 when the frame has none.
    movie->delays.push_back(DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime
                                                                                : -1);
  }
  DGifCloseFile(gif, &code);
  return true;
}

bool ParseY4m(const std::string& bytes, Y4mStream* stream, std::string* error) {
  const size_t lineEnd = bytes.find('\n');
  // The header needs a newline somewhere and the 10-byte magic, trailing space included.
  if (lineEnd == std::string::npos || bytes.compare(0, 10, "YUV4MPEG2 ") != 0) {
    *error = "no YUV4MPEG2 header line";
    return false;
  }
  stream->header = bytes.substr(0, lineEnd);
  std::istringstream fields(stream->header.substr(10));
  std::string field;
  bool sawColour = false;
  bool subsampled = false;
  while (fields >> field) {
    // W and H are read with std::stoul. A field repeated later overwrites the earlier value.
    if (field[0] == 'W') stream->width = static_cast<uint32_t>(std::stoul(field.substr(1)));
    if (field[0] == 'H') stream->height = static_cast<uint32_t>(std::stoul(field.substr(1)));
    if (field[0] == 'C') {
      sawColour = true;
      subsampled = field == "C420jpeg";
      if (field != "C444" && !subsampled) {
        *error = "colour space " + field + " is neither C444 nor C420jpeg";
        return false;
      }
    }
  }
  if (stream->width == 0 || stream->height == 0 || !sawColour) {
    *error = "header lacks W, H or C: " + stream->header;
    return false;
  }
  const size_t luma = static_cast<size_t>(stream->width) * stream->height;
  const size_t chroma =
      subsampled ? static_cast<size_t>((stream->width + 1) / 2) * ((stream->height + 1) / 2) : luma;
  const size_t planes = luma + 2 * chroma;
  size_t at = lineEnd + 1;
  while (at < bytes.size()) {
    const size_t frameEnd = bytes.find('\n', at);
    // Each frame must begin with a line starting with FRAME, and anything after that word up to
    // the newline is skipped.
    if (frameEnd == std::string::npos || bytes.compare(at, 5, "FRAME") != 0) {
      *error = "no FRAME line at byte " + std::to_string(at);
      return false;
    }
    at = frameEnd + 1;
    // Here at is at most bytes.size(), because frameEnd is a found index, so the subtraction does
    // not wrap.
    if (bytes.size() - at < planes) {
      *error = "frame " + std::to_string(stream->frames.size()) + " is cut short";
      return false;
    }
    stream->frames.emplace_back(bytes.begin() + static_cast<long>(at),
                                bytes.begin() + static_cast<long>(at + planes));
    at += planes;
  }
  // A header with no frames after it parses as a stream of zero frames.
  return true;
}

bool WriteGreyClip(const std::string& path, const std::string& rate, int frames) {
  constexpr int kW = 8, kH = 4;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // C444 at full range stores the grey levels unchanged. Each frame is 32 luma bytes and then 64
  // chroma bytes of neutral 128.
  std::fprintf(file, "YUV4MPEG2 W%d H%d F%s Ip A1:1 C444 XCOLORRANGE=FULL\n", kW, kH, rate.c_str());
  for (int i = 0; i < frames; ++i) {
    std::fputs("FRAME\n", file);
    // GreyClipLevel(i) is 10 + 15 * i, so frame 0 is 10 and frame 15 is 235.
    const std::string luma(kW * kH, static_cast<char>(GreyClipLevel(i)));
    const std::string chroma(2 * kW * kH, static_cast<char>(128));
    std::fwrite(luma.data(), 1, luma.size(), file);
    std::fwrite(chroma.data(), 1, chroma.size(), file);
  }
  // Success is judged by fclose, which also reports failures of buffered writes.
  return std::fclose(file) == 0;
}

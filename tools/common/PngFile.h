// PNG encoding of 8-bit RGBA pictures through libpng.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vtool {

// A text chunk carried by a picture: an iTXt chunk, UTF-8, before the pixels.
struct PngText {
  std::string keyword;  // 1 to 79 printable Latin-1 characters
  std::string text;
};

// Writes an RGBA picture, rows top first, to an open stream, with the text chunk when its
// keyword is not empty. Throws ToolError naming `name`.
void WritePng(FILE* stream, const std::string& name, uint32_t width, uint32_t height,
              const uint8_t* rgba, const PngText& text = PngText());

// Writes the picture to `path` through a staged file.
void SavePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgba,
             const PngText& text = PngText());

// True when the bytes start with the PNG signature.
bool LooksLikePng(const std::string& bytes);

// Finds the text chunk (tEXt, zTXt or iTXt, before or after the pixels) with `keyword`. False
// when the picture has none; throws ToolError when the file is not a readable PNG.
bool ReadPngText(const std::string& path, const std::string& keyword, std::string* text);
// The same from an open stream at the picture's start; `path` names it in refusals.
bool ReadPngText(FILE* stream, const std::string& path, const std::string& keyword,
                 std::string* text);

}  // namespace vtool

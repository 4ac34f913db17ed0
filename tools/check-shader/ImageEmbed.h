// A picture file's pixels as C++, for plugins that carry the images their ISF file imports.
#pragma once

#include <string>

// Writes output: `const uint32_t <symbol>_size[2]` (width, height) and `const unsigned char
// <symbol>[]` (RGBA, bottom row first). Answers 0, or 2 with a message on stderr.
int RunImageEmbed(const std::string& picture, const std::string& symbol, const std::string& output);

/*
 * Turns a picture file into C++ source that defines its size and its RGBA bytes. Only the first
 * picture is decoded, through InputSource. Each array is declared extern before it is defined, so
 * the const definitions keep external linkage. Any failure to open, decode or write gives status 2
 * with a message on stderr.
 */
#include "ImageEmbed.h"

#include <cstdio>
#include <exception>

#include "InputSource.h"

int RunImageEmbed(const std::string& picture, const std::string& symbol,
                  const std::string& output) {
  try {
    vtool::InputSource source(picture);
    const vtool::InputPicture decoded = source.PictureAt(0);
    const vantorel::host::PictureRows& rows = decoded.rows;
    std::FILE* file = std::fopen(output.c_str(), "w");
    if (file == nullptr) {
      std::fprintf(stderr, "vantorel-check-shader: writing %s failed\n", output.c_str());
      return 2;
    }
    std::fprintf(file,
                 "// Generated from %s; edits are lost on the next build.\n#include <cstdint>\n"
                 "extern const uint32_t %s_size[2];\nextern const unsigned char %s[];\n"
                 "const uint32_t %s_size[2] = {%uu, %uu};\nconst unsigned char %s[] = {\n",
                 picture.c_str(), symbol.c_str(), symbol.c_str(), symbol.c_str(), rows.width,
                 rows.height, symbol.c_str());
    const std::vector<uint8_t> pixels = vtool::BottomFirstPixels(rows);
    const size_t rowBytes = static_cast<size_t>(rows.width) * 4;
    for (size_t i = 0; i < pixels.size(); ++i) {
      // Within a row, a line break follows every 32nd byte. For width 10, rowBytes is 40, so a row
      // breaks after its byte 31 and again at its end, on the next line.
      std::fprintf(file, "%u,%s", pixels[i], (i % rowBytes) % 32 == 31 ? "\n" : "");
      if (i % rowBytes == rowBytes - 1) std::fputc('\n', file);
    }
    // The closing 0 follows the last comma, so the array has one byte more than width × height × 4
    // and is never empty.
    std::fprintf(file, "0};\n");
    if (std::fclose(file) != 0) {
      std::fprintf(stderr, "vantorel-check-shader: writing %s failed\n", output.c_str());
      return 2;
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vantorel-check-shader: embedding %s: %s\n", picture.c_str(),
                 error.what());
    return 2;
  }
}

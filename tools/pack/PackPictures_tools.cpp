#include <exception>

#include "InputSource.h"
#include "PackPictures.h"

PictureReader PackPictureReader() {
  return [](const std::string& path, DescribedImage* image, std::string* why) {
    try {
      vtool::InputSource source(path);
      const vtool::InputPicture decoded = source.PictureAt(0);
      const vantorel::host::PictureRows& rows = decoded.rows;
      image->width = rows.width;
      image->height = rows.height;
      image->rgba.clear();
      image->rgba.reserve(static_cast<size_t>(rows.width) * rows.height * 4);
      for (uint32_t y = 0; y < rows.height; ++y) {
        // Bottom row first, as OpenGL takes a texture's rows.
        const uint32_t row =
            rows.order == vantorel::host::RowOrder::BottomFirst ? y : rows.height - 1 - y;
        const uint8_t* at = rows.rgba + static_cast<size_t>(row) * rows.stride;
        image->rgba.insert(image->rgba.end(), at, at + rows.width * 4);
      }
      return true;
    } catch (const std::exception& error) {
      *why = error.what();
      return false;
    }
  };
}

/*
 * Supplies a reader that decodes a file's first picture with vtool::InputSource and copies its
 * size and bottom-first RGBA rows into the image. Any std::exception thrown becomes false with its
 * message.
 */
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
      image->rgba = vtool::BottomFirstPixels(rows);
      return true;
    } catch (const std::exception& error) {
      *why = error.what();
      return false;
    }
  };
}

/*
 * Returns an empty reader, so DescribeIsf refuses any ISF file that imports pictures.
 */
#include "PackPictures.h"

PictureReader PackPictureReader() {
  return nullptr;
}

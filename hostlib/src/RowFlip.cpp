/*
 * Copies a block of rows in reverse row order.
 */
#include "vantorel/host/RowFlip.h"

#include <cstring>

namespace vantorel::host {

void CopyRowsFlipped(const uint8_t* from, uint8_t* to, size_t stride, size_t rows) {
  // The last source row becomes the first destination row. Because memcpy is used, the two buffers
  // must not overlap.
  for (size_t y = 0; y < rows; ++y)
    std::memcpy(to + y * stride, from + (rows - 1 - y) * stride, stride);
}

}  // namespace vantorel::host

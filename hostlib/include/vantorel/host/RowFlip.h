// OpenGL reads rows bottom first; pictures in files start at the top.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantorel::host {

// Copies `rows` rows of `stride` bytes from `from` to `to` in reverse order. The two buffers
// must not overlap.
void CopyRowsFlipped(const uint8_t* from, uint8_t* to, size_t stride, size_t rows);

}  // namespace vantorel::host

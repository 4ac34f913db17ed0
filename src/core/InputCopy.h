// Redrawing an input into a texture of exactly its picture's size.
#pragma once

#include <cstdint>

// An input as a face hands it over: a GL_TEXTURE_2D whose allocation may be larger than its
// picture, which sits at the allocation's origin.
struct TextureInput {
  uint32_t width;           // picture width in pixels
  uint32_t height;          // picture height in pixels
  uint32_t hardwareWidth;   // allocated width, at least width
  uint32_t hardwareHeight;  // allocated height, at least height
  uint32_t handle;          // texture name
};

// The share of an input's allocation that holds its picture.
struct TexCoordScale {
  double s;  // width / hardwareWidth
  double t;  // height / hardwareHeight
};

// Callers pass only inputs with non-zero hardware sizes.
TexCoordScale getTexCoordScale(TextureInput texture);

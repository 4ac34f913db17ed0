// A program drawn in several passes into buffers of their own, the way ISF files describe them:
// each pass draws the same program (told its index) into a named buffer that later passes and
// later frames sample, and the last draws the picture.
#pragma once

#include <cstdint>

struct PassPlan {
  const char* target;           // the buffer's name; "" draws into the host's framebuffer
  bool persistent;              // keeps its contents from frame to frame
  bool floating;                // 32-bit float channels
  const char* widthExpression;  // "" for the output's width; else over $WIDTH, $HEIGHT, $<uniform>
  const char* heightExpression;
};

// A picture the program samples by name, given with the plugin.
struct ImportedImage {
  const char* name;
  uint32_t width;
  uint32_t height;
  const uint8_t* rgba;  // width x height pixels, bottom row first
};

struct MultiPass {
  const PassPlan* passes;
  uint32_t passCount;
  const ImportedImage* images;
  uint32_t imageCount;
  // The samplers that take inputs 0 and 1; null where the program has none.
  const char* inputSamplers[2];
};

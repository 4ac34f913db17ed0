// A picture or video given with --input, decoded to RGBA by FFmpeg's libraries: a still is the
// same picture at every moment; a video shows, at each moment, its last frame due by then.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vantorel/host/InputTexture.h"

namespace vtool {

// A decoded picture and a number that changes whenever the picture does.
struct InputPicture {
  vantorel::host::PictureRows rows;
  uint64_t version = 0;
};

class InputSource {
 public:
  // Opens the file and decodes its first picture. Throws ToolError ("reading input", with the
  // file's name and why).
  explicit InputSource(const std::string& path);
  ~InputSource();
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;

  const std::string& path() const { return path_; }
  // True for a picture, or a video of one frame.
  bool still() const;
  // The size of its first picture.
  uint32_t width() const;
  uint32_t height() const;

  // The picture at `ns` nanoseconds of the plugin's time (negative counts as 0). A video's
  // frame is the last one whose time, counted from its first frame, is at most that moment;
  // past its end it starts over. Moments in order read on without seeking. Rows bottom first,
  // valid until the next call. Throws ToolError.
  InputPicture PictureAt(int64_t ns);

 private:
  struct Decoder;
  std::string path_;
  std::unique_ptr<Decoder> decoder_;
};

// The rows' pixels packed tight, bottom row first, as OpenGL takes a texture's rows: how a
// plugin carries a picture.
std::vector<uint8_t> BottomFirstPixels(const vantorel::host::PictureRows& rows);

}  // namespace vtool

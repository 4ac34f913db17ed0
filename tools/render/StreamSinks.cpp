// Uncompressed frame streams: raw RGBA and YUV4MPEG2, to a file or to standard output.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "FrameSink.h"
#include "PictureConverter.h"
#include "StagedFile.h"
#include "ToolError.h"

namespace vtool {
namespace {

// A staged file, or standard output when the name is "-".
class Destination {
 public:
  Destination(const std::string& path, FILE* standardOutput) {
    if (path == "-") {
      stream_ = standardOutput;
      name_ = "standard output";
      if (isatty(fileno(stream_))) {
        throw ToolError("writing output", "refusing to write video frames to a terminal");
      }
    } else {
      file_ = std::make_unique<StagedFile>(path);
      stream_ = file_->stream();
      name_ = path;
    }
  }

  void Put(const void* bytes, size_t size) {
    if (fwrite(bytes, 1, size, stream_) != size) {
      throw WriteFailure(name_ + ": " + std::strerror(errno));
    }
    written_ += size;
  }

  // Pushes a whole frame out, so that a failure names the frame whose bytes did not fit.
  void EndFrame() {
    if (fflush(stream_) != 0) throw WriteFailure(name_ + ": " + std::strerror(errno));
    whole_ = written_;
    ++frames_;
  }

  void Finish() {
    if (file_ != nullptr) {
      file_->Commit();
    } else if (fflush(stream_) != 0) {
      throw WriteFailure(name_ + ": " + std::strerror(errno));
    }
  }

  // Keeps the whole frames written before a failure under the file's name, cut after the
  // last whole frame; with none, nothing is kept.
  void KeepWritten() noexcept {
    if (file_ == nullptr || frames_ == 0) return;
    try {
      file_->Keep(static_cast<long long>(whole_));
    } catch (const std::exception&) {
      // The failure already being reported is the one that matters.
    }
  }

 private:
  std::unique_ptr<StagedFile> file_;
  FILE* stream_ = nullptr;
  std::string name_;
  size_t written_ = 0;  // bytes handed to the stream
  size_t whole_ = 0;    // bytes up to the end of the last whole frame
  uint32_t frames_ = 0;
};

class RawSink : public FrameSink {
 public:
  RawSink(const std::string& path, const FrameFormat& format, FILE* standardOutput)
      : destination_(path, standardOutput),
        frameBytes_(static_cast<size_t>(format.width) * format.height * 4) {}

  void Write(const uint8_t* rgba, uint32_t) override {
    destination_.Put(rgba, frameBytes_);
    destination_.EndFrame();
  }
  void Finish() override { destination_.Finish(); }
  void KeepWritten() noexcept override { destination_.KeepWritten(); }

 private:
  Destination destination_;
  size_t frameBytes_;
};

// Coefficients in 16-bit fixed point; each row sums so that grey maps exactly.
uint8_t Luma(int r, int g, int b) {
  return static_cast<uint8_t>((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
}

// A chroma value offset by 128, kept positive before the shift and clamped to 255.
uint8_t Chroma(int weighted) {
  const int value = (weighted + (128 << 16) + 32768) >> 16;
  return static_cast<uint8_t>(value > 255 ? 255 : value);
}

// 4:2:0 BT.709 at video levels by default, which is what players and ffmpeg's y4m reader
// expect; 4:4:4 full-range BT.601 on request, which keeps grey levels exact.
class Y4mSink : public FrameSink {
 public:
  Y4mSink(const std::string& path, const FrameFormat& format, FILE* standardOutput,
          bool fourFourFour)
      : destination_(path, standardOutput), format_(format), fourFourFour_(fourFourFour) {
    const size_t pixels = static_cast<size_t>(format.width) * format.height;
    const size_t chromaWidth = (format.width + 1) / 2;
    const size_t chromaHeight = (format.height + 1) / 2;
    planes_.resize(fourFourFour ? pixels * 3 : pixels + 2 * chromaWidth * chromaHeight);
    if (!fourFourFour) {
      converter_ =
          std::make_unique<PictureConverter>(format.width, format.height, AV_PIX_FMT_YUV420P, true);
    }
    const std::string layout =
        fourFourFour ? " C444 XCOLORRANGE=FULL" : " C420jpeg XCOLORRANGE=LIMITED";
    const std::string header = "YUV4MPEG2 W" + std::to_string(format.width) + " H" +
                               std::to_string(format.height) + " F" +
                               std::to_string(format.fps.num) + ":" +
                               std::to_string(format.fps.den) + " Ip A1:1" + layout + "\n";
    destination_.Put(header.data(), header.size());
  }

  void Write(const uint8_t* rgba, uint32_t) override {
    if (fourFourFour_) {
      WriteFourFourFour(rgba);
    } else {
      const size_t pixels = static_cast<size_t>(format_.width) * format_.height;
      const int chromaWidth = static_cast<int>((format_.width + 1) / 2);
      const size_t chromaPlane = static_cast<size_t>(chromaWidth) * ((format_.height + 1) / 2);
      uint8_t* const planes[] = {planes_.data(), planes_.data() + pixels,
                                 planes_.data() + pixels + chromaPlane, nullptr};
      const int strides[] = {static_cast<int>(format_.width), chromaWidth, chromaWidth, 0};
      converter_->Convert(rgba, planes, strides);
    }
    static const char kFrame[] = "FRAME\n";
    destination_.Put(kFrame, sizeof kFrame - 1);
    destination_.Put(planes_.data(), planes_.size());
    destination_.EndFrame();
  }

  void Finish() override { destination_.Finish(); }
  void KeepWritten() noexcept override { destination_.KeepWritten(); }

 private:
  void WriteFourFourFour(const uint8_t* rgba) {
    const size_t pixels = static_cast<size_t>(format_.width) * format_.height;
    uint8_t* y = planes_.data();
    uint8_t* cb = y + pixels;
    uint8_t* cr = cb + pixels;
    for (size_t i = 0; i < pixels; ++i) {
      const int r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2];
      y[i] = Luma(r, g, b);
      cb[i] = Chroma(-11059 * r - 21709 * g + 32768 * b);
      cr[i] = Chroma(32768 * r - 27439 * g - 5329 * b);
    }
  }

  Destination destination_;
  FrameFormat format_;
  bool fourFourFour_;
  std::unique_ptr<PictureConverter> converter_;
  std::vector<uint8_t> planes_;
};

}  // namespace

std::unique_ptr<FrameSink> MakeRawSink(const std::string& path, const FrameFormat& format,
                                       FILE* standardOutput) {
  return std::make_unique<RawSink>(path, format, standardOutput);
}

std::unique_ptr<FrameSink> MakeY4mSink(const std::string& path, const FrameFormat& format,
                                       FILE* standardOutput, bool fourFourFour) {
  return std::make_unique<Y4mSink>(path, format, standardOutput, fourFourFour);
}

}  // namespace vtool

// Single-picture and numbered-sequence PNG output.
#include <cstring>
#include <vector>

#include "FrameSink.h"
#include "PngFile.h"
#include "Preset.h"
#include "StagedFile.h"

namespace vtool {
namespace {

PngText FrameText(const FrameFormat& format, uint32_t index) {
  if (!format.describeFrame) return PngText();
  return PngText{kPresetPngKeyword, format.describeFrame(index)};
}

// Keeps the last frame: with several frames the picture shows where the animation ended.
class PngSink : public FrameSink {
 public:
  PngSink(const std::string& path, const FrameFormat& format)
      : file_(path),
        format_(format),
        last_(static_cast<size_t>(format.width) * format.height * 4) {}

  void Write(const uint8_t* rgba, uint32_t index) override {
    std::memcpy(last_.data(), rgba, last_.size());
    lastIndex_ = index;
  }

  void Finish() override {
    WritePng(file_.stream(), file_.finalPath(), format_.width, format_.height, last_.data(),
             FrameText(format_, lastIndex_));
    file_.Commit();
  }

 private:
  StagedFile file_;
  FrameFormat format_;
  std::vector<uint8_t> last_;
  uint32_t lastIndex_ = 0;
};

// Every frame is staged; all are renamed into place only once the whole run succeeded.
class PngSequenceSink : public FrameSink {
 public:
  PngSequenceSink(const std::string& pattern, const FrameFormat& format)
      : pattern_(pattern), format_(format) {
    // The first file is opened now to find an unwritable folder before rendering.
    files_.push_back(std::make_unique<StagedFile>(Name(0)));
  }

  void Write(const uint8_t* rgba, uint32_t index) override {
    if (index >= files_.size()) {
      files_.push_back(std::make_unique<StagedFile>(Name(index)));
    }
    StagedFile& file = *files_[index];
    try {
      WritePng(file.stream(), file.finalPath(), format_.width, format_.height, rgba,
               FrameText(format_, index));
      file.Close();
    } catch (const ToolError& error) {
      throw WriteFailure(error.detail());
    }
    ++closed_;
  }

  void Finish() override {
    for (auto& file : files_) file->Commit();
  }

  // The files written whole keep their names; the one that failed goes.
  void KeepWritten() noexcept override {
    try {
      for (size_t i = 0; i < closed_; ++i) files_[i]->Commit();
    } catch (const std::exception&) {
      // The failure already being reported is the one that matters.
    }
  }

 private:
  // Names follow the frame number, so that ranges rendered apart line up.
  std::string Name(uint32_t index) const {
    return SequenceName(pattern_, static_cast<uint32_t>(format_.firstNumber) + index);
  }

  std::string pattern_;
  FrameFormat format_;
  std::vector<std::unique_ptr<StagedFile>> files_;
  size_t closed_ = 0;
};

}  // namespace

std::unique_ptr<FrameSink> MakePngSink(const std::string& path, const FrameFormat& format) {
  return std::make_unique<PngSink>(path, format);
}

std::unique_ptr<FrameSink> MakePngSequenceSink(const std::string& pattern,
                                               const FrameFormat& format) {
  return std::make_unique<PngSequenceSink>(pattern, format);
}

}  // namespace vtool

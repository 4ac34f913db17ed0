// Video files through FFmpeg's libraries: swscale converts, libavcodec encodes and
// libavformat writes the container, all on the encoder thread.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <memory>
#include <sstream>
#include <string>

#include "FrameSink.h"
#include "PictureConverter.h"
#include "StagedFile.h"
#include "ToolError.h"
#include "VideoFormats.h"

namespace vtool {
namespace {

// Turns a negative libav return code into its message text for ToolError and WriteFailure.
std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Looks only at the fourth byte of each pixel; one value below 255 is enough.
bool HasAlpha(const uint8_t* rgba, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    if (rgba[i * 4 + 3] != 255) return true;
  }
  return false;
}

// The constructor checks the size and preset, finds the encoder and opens the output. The first
// Write opens the encoder and writes the header. Each Write converts and encodes one frame. Finish
// drains the encoder, writes the trailer and commits the staged file.
class VideoSink : public FrameSink {
 public:
  VideoSink(const OutputPlan& plan, const FrameFormat& format)
      : file_(plan.path), codec_(*plan.codec), plan_(plan), format_(format) {
    // With h264 (multiple 2), a 1921 x 1080 size throws here, before any output is opened.
    const unsigned multiple = codec_.sizeMultiple;
    if (format.width % multiple != 0 || format.height % multiple != 0) {
      throw ToolError("opening encoder", std::string(codec_.label) +
                                             " needs a width and height "
                                             "that are multiples of " +
                                             std::to_string(multiple) + "; change --size");
    }
    // The libraries' own chatter would break the one-line messages; failures come back as codes.
    av_log_set_level(AV_LOG_QUIET);
    // Padding both sides with spaces keeps "fast" from matching inside "veryfast" or "faster";
    // codecs with no preset list accept any plan.preset.
    if (codec_.presets != nullptr &&
        (" " + std::string(codec_.presets) + " ").find(" " + plan.preset + " ") ==
            std::string::npos) {
      throw ToolError("opening encoder", std::string(codec_.label) + " has no preset \"" +
                                             plan.preset + "\" (" + codec_.presets + ")");
    }
    // Looked up by name because a given FFmpeg build may lack an encoder, such as libx264.
    encoder_ = avcodec_find_encoder_by_name(codec_.encoder);
    if (encoder_ == nullptr) {
      throw ToolError("opening encoder", std::string("this FFmpeg has no ") + codec_.encoder +
                                             " encoder for " + codec_.label);
    }
    // libavformat writes the file by its name (the MP4 index move reads it back).
    file_.Close();
    // "file:" keeps a name with a colon, such as "take:2.mp4", from reading as a protocol.
    target_ = "file:" + (file_.stagedPath().empty() ? file_.finalPath() : file_.stagedPath());
    const int made =
        avformat_alloc_output_context2(&output_, nullptr, plan.container->muxer, target_.c_str());
    if (made < 0 || output_ == nullptr) {
      throw ToolError("opening output", plan.path + ": " + AvError(made));
    }
    // Identical runs write identical files: Matroska and WebM otherwise take random IDs, and
    // every container names the library's version.
    output_->flags |= AVFMT_FLAG_BITEXACT;
    // Opens the same target the output context was named with, for writing.
    const int opened = avio_open(&output_->pb, target_.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) throw ToolError("opening output", plan.path + ": " + AvError(opened));
  }

  // Frees the output context; StagedFile is committed only by Finish or KeepWritten, never here.
  ~VideoSink() override {
    if (output_ != nullptr) {
      avio_closep(&output_->pb);
      avformat_free_context(output_);
    }
  }

  void Write(const uint8_t* rgba, uint32_t index) override {
    if (context_ == nullptr) Open(rgba);
    // The encoder may still hold a reference to the frame's buffer from the last send; this gives
    // the frame its own buffer before the converter overwrites it.
    const int writable = av_frame_make_writable(frame_.get());
    if (writable < 0) throw ToolError("encoding", AvError(writable));
    converter_->Convert(rgba, frame_->data, frame_->linesize);
    // pts counts frames because time_base is one frame long: index 90 at 30 fps is 3 s.
    frame_->pts = index;
    Encode(frame_.get());
    ++written_;
  }

  void Finish() override {
    if (context_ == nullptr) return;  // nothing was written: no file
    // A null frame asks the encoder to flush the packets it still holds.
    Encode(nullptr);
    const int ended = av_write_trailer(output_);
    // Writes are buffered, so a failed write may show only in pb->error, checked as well as the
    // trailer's result.
    if (ended < 0 || output_->pb->error < 0) {
      throw WriteFailure(plan_.path + ": " + AvError(ended < 0 ? ended : output_->pb->error));
    }
    const int closed = avio_closep(&output_->pb);
    if (closed < 0) throw WriteFailure(plan_.path + ": " + AvError(closed));
    // Committed only after the trailer and close succeeded.
    file_.Commit();
  }

  // Keeps whatever bytes reached the file, without a trailer, when at least one frame was written;
  // noexcept, so a failed commit is swallowed.
  void KeepWritten() noexcept override {
    if (written_ == 0) return;
    avio_closep(&output_->pb);
    try {
      file_.Commit();
    } catch (const std::exception&) {
      // The staged file could not be renamed; the original error is what gets reported.
    }
  }

 private:
  // The encoder opens on the first frame, which decides whether alpha is kept.
  void Open(const uint8_t* rgba) {
    const size_t pixels = static_cast<size_t>(format_.width) * format_.height;
    // Only the first frame is checked; later frames do not change the format chosen here.
    const bool alpha =
        codec_.alpha == AlphaUse::kAlways ||
        (codec_.alpha == AlphaUse::kWhenFirstFrameHasAlpha && HasAlpha(rgba, pixels));
    // Alpha with no alphaFormat falls back to the opaque pixel format.
    const AVPixelFormat pixelFormat = av_get_pix_fmt(
        alpha && codec_.alphaFormat != nullptr ? codec_.alphaFormat : codec_.pixelFormat);

    context_.reset(avcodec_alloc_context3(encoder_));
    if (context_ == nullptr) throw std::bad_alloc();
    AVCodecContext& c = *context_;
    c.width = static_cast<int>(format_.width);
    c.height = static_cast<int>(format_.height);
    c.pix_fmt = pixelFormat;
    // time_base is the inverse of the frame rate: 30000/1001 fps gives 1001/30000 s per tick.
    c.time_base = AVRational{static_cast<int>(format_.fps.den), static_cast<int>(format_.fps.num)};
    c.framerate = AVRational{static_cast<int>(format_.fps.num), static_cast<int>(format_.fps.den)};
    c.sample_aspect_ratio = AVRational{1, 1};
    // 0 lets libavcodec choose the thread count.
    c.thread_count = 0;
    if (codec_.limitedRange) {
      c.color_range = AVCOL_RANGE_MPEG;
      c.colorspace = AVCOL_SPC_BT709;
      c.color_primaries = AVCOL_PRI_BT709;
      c.color_trc = AVCOL_TRC_BT709;
    } else {
      c.color_range = AVCOL_RANGE_JPEG;
      c.colorspace = AVCOL_SPC_RGB;
      c.color_primaries = AVCOL_PRI_BT709;
      c.color_trc = AVCOL_TRC_IEC61966_2_1;
    }
    // When the muxer wants global headers, the encoder puts them in extradata for the container
    // header.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    SetOptions(c);

    const int opened = avcodec_open2(&c, encoder_, nullptr);
    if (opened < 0) {
      throw ToolError("opening encoder", std::string(codec_.label) + ": " + AvError(opened));
    }
    // The stream is created only after the encoder opens, so its parameters copy the opened
    // context.
    stream_ = avformat_new_stream(output_, nullptr);
    if (stream_ == nullptr) throw std::bad_alloc();
    avcodec_parameters_from_context(stream_->codecpar, &c);
    stream_->time_base = c.time_base;
    stream_->avg_frame_rate = c.framerate;
    stream_->r_frame_rate = c.framerate;
    // In the table only vp9 uses kWhenFirstFrameHasAlpha; the tag is added only when its alpha
    // format was chosen.
    if (alpha && codec_.alpha == AlphaUse::kWhenFirstFrameHasAlpha) {
      av_dict_set(&stream_->metadata, "alpha_mode", "1", 0);
    }

    AVDictionary* options = nullptr;
    // Only containers marked faststart (.mp4, .mov) pass movflags=+faststart to the muxer.
    if (plan_.container->faststart) av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(output_, &options);
    av_dict_free(&options);
    if (header < 0) throw WriteFailure(plan_.path + ": " + AvError(header));

    // Allocated once; every Write reuses this frame and packet.
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (frame_ == nullptr || packet_ == nullptr) throw std::bad_alloc();
    frame_->format = pixelFormat;
    frame_->width = c.width;
    frame_->height = c.height;
    // ProRes writes the tags of each frame, not the stream's: without these it said "unknown".
    frame_->color_range = c.color_range;
    frame_->colorspace = c.colorspace;
    frame_->color_primaries = c.color_primaries;
    frame_->color_trc = c.color_trc;
    // Allocates planes for the chosen pixel format and size set just above.
    if (av_frame_get_buffer(frame_.get(), 0) < 0) throw std::bad_alloc();
    // Built with the same pixel format and range as frame_, since Convert writes straight into its
    // planes.
    converter_ = std::make_unique<PictureConverter>(format_.width, format_.height, pixelFormat,
                                                    codec_.limitedRange);
  }

  // Splits options on ':' into key=value pairs: "profile=hq:vendor=apl0" sets profile to hq and
  // vendor to apl0; a piece without '=' is skipped.
  void SetOptions(AVCodecContext& c) {
    std::istringstream pairs(codec_.options);
    std::string pair;
    while (std::getline(pairs, pair, ':')) {
      const size_t equals = pair.find('=');
      if (equals == std::string::npos) continue;
      av_opt_set(c.priv_data, pair.substr(0, equals).c_str(), pair.substr(equals + 1).c_str(), 0);
    }
    // A defaultCrf of -1 means no CRF; otherwise plan_.crf wins when set, so h264 with crf -1
    // encodes at 18, and bit_rate 0 leaves quality to CRF.
    if (codec_.defaultCrf >= 0) {
      const int crf = plan_.crf >= 0 ? plan_.crf : codec_.defaultCrf;
      c.bit_rate = 0;
      if (av_opt_set_int(c.priv_data, "crf", crf, 0) < 0) {
        throw ToolError("opening encoder",
                        std::string(codec_.label) + " refused --crf " + std::to_string(crf));
      }
    }
    // The constructor checked the name against the table's list; this checks that the encoder
    // itself accepts it.
    if (codec_.presets != nullptr &&
        av_opt_set(c.priv_data, "preset", plan_.preset.c_str(), 0) < 0) {
      throw ToolError("opening encoder",
                      std::string(codec_.label) + " has no preset \"" + plan_.preset + "\"");
    }
  }

  // Sends one frame (null: the end) and writes every packet the encoder hands back.
  void Encode(const AVFrame* frame) {
    const int sent = avcodec_send_frame(context_.get(), frame);
    if (sent < 0) throw ToolError("encoding", std::string(codec_.label) + ": " + AvError(sent));
    for (;;) {
      const int received = avcodec_receive_packet(context_.get(), packet_.get());
      // EAGAIN means the encoder wants more input; EOF means a flush has finished.
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
      if (received < 0) {
        throw ToolError("encoding", std::string(codec_.label) + ": " + AvError(received));
      }
      // A packet with no duration is given one frame's length.
      if (packet_->duration == 0) packet_->duration = 1;
      // The muxer may replace the stream's time_base while writing the header, so timestamps are
      // converted from the encoder's.
      av_packet_rescale_ts(packet_.get(), context_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      const int muxed = av_interleaved_write_frame(output_, packet_.get());
      if (muxed < 0) throw WriteFailure(plan_.path + ": " + AvError(muxed));
      // A buffered write failure may show only in pb->error, so it is checked after each packet.
      if (output_->pb->error < 0)
        throw WriteFailure(plan_.path + ": " + AvError(output_->pb->error));
    }
  }

  // Declared first, so it is constructed before codec_, plan_ and the rest, matching the
  // constructor's use of it.
  StagedFile file_;
  // Refers to the static table entry named by plan.codec, which must not be null.
  const VideoCodec& codec_;
  OutputPlan plan_;
  FrameFormat format_;
  std::string target_;
  const AVCodec* encoder_ = nullptr;
  AVFormatContext* output_ = nullptr;
  AVStream* stream_ = nullptr;
  std::unique_ptr<AVCodecContext, CodecContextFree> context_;
  std::unique_ptr<AVFrame, FrameFree> frame_;
  std::unique_ptr<AVPacket, PacketFree> packet_;
  std::unique_ptr<PictureConverter> converter_;
  // Frames encoded so far; KeepWritten keeps no file while it is 0.
  uint32_t written_ = 0;
};

}  // namespace

std::unique_ptr<FrameSink> MakeVideoSink(const OutputPlan& plan, const FrameFormat& format) {
  return std::make_unique<VideoSink>(plan, format);
}

}  // namespace vtool

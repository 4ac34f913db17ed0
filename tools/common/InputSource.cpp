#include "InputSource.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <utility>
#include <vector>

#include "ToolError.h"

namespace vtool {
namespace {

// Moments are exact counts of a stream's own unit (1/unit s) so that frame times and
// loop lengths add without rounding; 128 bits hold them for any moment a render reaches.
__extension__ typedef __int128 Wide;
constexpr Wide kNsPerSecondWide = 1000000000;
// No OpenGL texture is wider; a larger picture is refused before it is converted.
constexpr int kLargestSide = 32768;
// Moments further ahead than this are reached by seeking to a key frame, not by reading on.
constexpr int64_t kJumpSeconds = 4;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

int64_t Gcd(int64_t a, int64_t b) {
  while (b != 0) a = std::exchange(b, a % b);
  return a;
}

bool Valid(AVRational rate) {
  return rate.num > 0 && rate.den > 0;
}

int64_t PacketDuration(const AVFrame* frame) {
#if LIBAVUTIL_VERSION_MAJOR >= 58
  return frame->duration;
#else
  return frame->pkt_duration;
#endif
}

}  // namespace

struct InputSource::Decoder {
  explicit Decoder(const std::string& path) : path(path) {
    // A name with a colon, such as "take:2.png", is a file, not a protocol; URLs stay URLs.
    url = path.find("://") == std::string::npos ? "file:" + path : path;
    // A constructor that throws runs no destructor: what Open made so far is freed here.
    try {
      Open();
    } catch (...) {
      Close();
      throw;
    }
  }
  ~Decoder() { Close(); }

  [[noreturn]] void Fail(const std::string& why) const {
    throw ToolError("reading input", path + ": " + why);
  }

  void Close() {
    sws_freeContext(sws);
    sws = nullptr;
    av_frame_free(&shown);
    av_frame_free(&ahead);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  void Open() {
    Close();
    av_log_set_level(AV_LOG_QUIET);
    const int opened = avformat_open_input(&format, url.c_str(), nullptr, nullptr);
    if (opened < 0) {
      if (opened == AVERROR_INVALIDDATA) {
        Fail("not a picture or video FFmpeg reads (" + AvError(opened) + ")");
      }
      Fail(AvError(opened));
    }
    const int found = avformat_find_stream_info(format, nullptr);
    if (found < 0) Fail("not a picture or video FFmpeg reads (" + AvError(found) + ")");
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || decoder == nullptr) Fail("has no picture or video stream");
    const AVStream& video = *format->streams[stream];
    codec = avcodec_alloc_context3(decoder);
    shown = av_frame_alloc();
    ahead = av_frame_alloc();
    packet = av_packet_alloc();
    if (codec == nullptr || shown == nullptr || ahead == nullptr || packet == nullptr) {
      throw std::bad_alloc();
    }
    const int copied = avcodec_parameters_to_context(codec, video.codecpar);
    if (copied < 0) Fail(AvError(copied));
    codec->thread_count = 0;
    const int ready = avcodec_open2(codec, decoder, nullptr);
    if (ready < 0)
      Fail("opening its " + std::string(decoder->name) + " decoder: " + AvError(ready));

    timeBase = video.time_base;
    rate = Valid(video.avg_frame_rate) ? video.avg_frame_rate : video.r_frame_rate;
    if (!Valid(rate)) rate = AVRational{0, 1};
    const int64_t den = Valid(timeBase) ? timeBase.den : 1;
    unit = Valid(rate) ? den / Gcd(den, rate.num) * rate.num : den;
    draining = false;
    ended = false;
    aheadReady = false;
    converted = false;
    decodedAny = false;

    if (!Receive(shown)) Fail("holds no picture");
    CheckSize(*shown);
    shownTime = TimeOf(shown);
    if (firstOpen) {
      firstOpen = false;
      width = static_cast<uint32_t>(shown->width);
      height = static_cast<uint32_t>(shown->height);
      // A single frame is a still: it shows at every moment and the file is read no further.
      still = !FillAhead();
    }
  }

  void CheckSize(const AVFrame& frame) const {
    if (frame.width > kLargestSide || frame.height > kLargestSide) {
      Fail("a picture of " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
           " is larger than any OpenGL texture (" + std::to_string(kLargestSide) + " a side)");
    }
  }

  // The next frame in presentation order; false at the end of the stream.
  bool Receive(AVFrame* frame) {
    for (;;) {
      const int received = avcodec_receive_frame(codec, frame);
      if (received == 0) return true;
      if (received == AVERROR_EOF) return false;
      if (received != AVERROR(EAGAIN)) Fail("decoding: " + AvError(received));
      const int read = av_read_frame(format, packet);
      if (read == AVERROR_EOF || (read < 0 && format->pb != nullptr && avio_feof(format->pb))) {
        if (draining) return false;
        draining = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (read < 0) Fail("reading: " + AvError(read));
      if (packet->stream_index == stream) {
        const int sent = avcodec_send_packet(codec, packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) Fail("decoding: " + AvError(sent));
      }
      av_packet_unref(packet);
    }
  }

  // One frame period, or one tick of the time base without a rate.
  Wide FrameTicks() const {
    if (Valid(rate)) return Wide(rate.den) * (unit / rate.num);
    return TickTicks();
  }
  Wide TickTicks() const {
    return Valid(timeBase) ? Wide(timeBase.num) * (unit / timeBase.den) : unit;
  }

  // A timestamp in the stream's unit, on the frame rate's grid when it is a grid point rounded
  // to the container's tick (Matroska keeps milliseconds, so 1/30 s is stored as 33 ms).
  Wide Snapped(Wide raw) const {
    if (!Valid(rate)) return raw;
    const Wide frame = FrameTicks();
    const Wide snapped = (raw + frame / 2) / frame * frame;
    const Wide off = raw > snapped ? raw - snapped : snapped - raw;
    return 2 * off <= TickTicks() ? snapped : raw;
  }

  // The frame's time from the first frame, in the stream's unit.
  Wide TimeOf(const AVFrame* frame) {
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame->pts;
    if (pts == AV_NOPTS_VALUE) {
      // No timestamps: frames follow each other at the rate.
      lastTime = decodedAny ? lastTime + FrameTicks() : 0;
    } else {
      if (firstPts == AV_NOPTS_VALUE) firstPts = pts;
      const Wide raw = std::max<Wide>(0, Wide(pts) - firstPts) * TickTicks();
      lastTime = Snapped(raw);
    }
    decodedAny = true;
    return lastTime;
  }

  // The end of the shown (last) frame: where the video starts over.
  Wide EndOfShown() const {
    Wide duration = 0;
    const int64_t given = PacketDuration(shown);
    if (given > 0) duration = Snapped(Wide(given) * TickTicks());
    if (duration <= 0) duration = FrameTicks();
    return shownTime + std::max<Wide>(duration, 1);
  }

  bool FillAhead() {
    if (aheadReady) return true;
    if (ended) return false;
    if (!Receive(ahead)) {
      ended = true;
      return false;
    }
    aheadTime = TimeOf(ahead);
    aheadReady = true;
    return true;
  }

  // Back to the first frame: a seek, or the file opened again where it cannot seek.
  void Rewind() {
    const int sought = av_seek_frame(format, stream, firstPts == AV_NOPTS_VALUE ? 0 : firstPts,
                                     AVSEEK_FLAG_BACKWARD);
    if (sought < 0) {
      Open();
      return;
    }
    avcodec_flush_buffers(codec);
    draining = false;
    ended = false;
    aheadReady = false;
    converted = false;
    decodedAny = false;
    if (!Receive(shown)) Fail("holds no picture after going back to its start");
    shownTime = TimeOf(shown);
  }

  // Goes to the key frame at or before `target` (in the stream's unit) when that lies far ahead,
  // so that a range deep into a long video reads on from there rather than from its start.
  void JumpTowards(Wide target) {
    if (firstPts == AV_NOPTS_VALUE || target - shownTime < kJumpSeconds * unit) return;
    const auto ticks = static_cast<int64_t>(target / TickTicks());
    if (av_seek_frame(format, stream, firstPts + ticks, AVSEEK_FLAG_BACKWARD) < 0) return;
    avcodec_flush_buffers(codec);
    draining = false;
    ended = false;
    aheadReady = false;
    converted = false;
    // Past the target, or nothing there: read from the start after all.
    if (!Receive(shown) || (shownTime = TimeOf(shown)) > target) Rewind();
  }

  // Moves to the frame due at t nanoseconds.
  void Seek(int64_t t) {
    const Wide limit = (Wide(std::max<int64_t>(t, 0)) + 1) * unit;  // due: time * 1e9 < limit
    for (int pass = 0; pass < 3; ++pass) {
      const Wide loopNs = loopLength * kNsPerSecondWide;
      const Wide wanted = loopLength > 0 ? (limit - 1) / loopNs : 0;
      const auto due = [&](Wide time) {
        return (time + wanted * loopLength) * kNsPerSecondWide < limit;
      };
      if (wanted != loop || !due(shownTime)) {
        Rewind();
        loop = wanted;
      }
      JumpTowards((limit - 1) / kNsPerSecondWide - wanted * loopLength);
      while (FillAhead() && due(aheadTime)) {
        std::swap(shown, ahead);
        shownTime = aheadTime;
        aheadReady = false;
        converted = false;
      }
      if (!ended || loopLength > 0) return;
      // The end, read for the first time: the loop's length is known and may move the moment.
      loopLength = EndOfShown();
    }
  }

  vantorel::host::PictureRows Convert() {
    const auto width = static_cast<uint32_t>(shown->width);
    const auto height = static_cast<uint32_t>(shown->height);
    const size_t stride = size_t{width} * 4;
    if (!converted) {
      CheckSize(*shown);
      const auto from = static_cast<AVPixelFormat>(shown->format);
      sws =
          sws_getCachedContext(sws, shown->width, shown->height, from, shown->width, shown->height,
                               AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (sws == nullptr) {
        const char* name = av_get_pix_fmt_name(from);
        Fail(std::string("cannot convert its pixel format ") + (name != nullptr ? name : "?") +
             " to RGBA");
      }
      // The stream's own matrix and range; unmarked YUV is taken as BT.601 at video levels.
      const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(from);
      if (descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_RGB) == 0) {
        const int space =
            shown->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : shown->colorspace;
        const bool full = shown->color_range == AVCOL_RANGE_JPEG || from == AV_PIX_FMT_YUVJ420P ||
                          from == AV_PIX_FMT_YUVJ422P || from == AV_PIX_FMT_YUVJ444P;
        sws_setColorspaceDetails(sws, sws_getCoefficients(space), full ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
      }
      rgba.resize(stride * height);
      // Written bottom row first, as OpenGL takes rows.
      uint8_t* rows[4] = {rgba.data() + stride * (height - 1), nullptr, nullptr, nullptr};
      const int lines[4] = {-static_cast<int>(stride), 0, 0, 0};
      sws_scale(sws, shown->data, shown->linesize, 0, shown->height, rows, lines);
      converted = true;
      ++version;
    }
    return vantorel::host::PictureRows{rgba.data(), stride, width, height,
                                       vantorel::host::RowOrder::BottomFirst};
  }

  std::string path;
  std::string url;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* shown = nullptr;
  AVFrame* ahead = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;
  int stream = -1;
  AVRational timeBase{0, 1};
  AVRational rate{0, 1};
  int64_t unit = 1;  // the unit's steps per second
  int64_t firstPts = AV_NOPTS_VALUE;
  bool firstOpen = true;
  uint32_t width = 0;  // of the first picture
  uint32_t height = 0;
  bool still = false;
  bool draining = false;
  bool ended = false;
  bool aheadReady = false;
  bool converted = false;
  uint64_t version = 0;  // counts conversions
  bool decodedAny = false;
  Wide shownTime = 0;
  Wide aheadTime = 0;
  Wide lastTime = 0;
  Wide loopLength = 0;  // 0 until the end was read
  Wide loop = 0;        // how many times the shown frame's video started over
  std::vector<uint8_t> rgba;
};

InputSource::InputSource(const std::string& path)
    : path_(path), decoder_(std::make_unique<Decoder>(path)) {}

InputSource::~InputSource() = default;

bool InputSource::still() const {
  return decoder_->still;
}

uint32_t InputSource::width() const {
  return decoder_->width;
}

uint32_t InputSource::height() const {
  return decoder_->height;
}

InputPicture InputSource::PictureAt(int64_t ns) {
  if (!decoder_->still) decoder_->Seek(ns);
  const vantorel::host::PictureRows rows = decoder_->Convert();
  return InputPicture{rows, decoder_->version};
}

std::vector<uint8_t> BottomFirstPixels(const vantorel::host::PictureRows& rows) {
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(rows.width) * rows.height * 4);
  for (uint32_t y = 0; y < rows.height; ++y) {
    const uint32_t row =
        rows.order == vantorel::host::RowOrder::BottomFirst ? y : rows.height - 1 - y;
    const uint8_t* at = rows.rgba + static_cast<size_t>(row) * rows.stride;
    pixels.insert(pixels.end(), at, at + static_cast<size_t>(rows.width) * 4);
  }
  return pixels;
}

}  // namespace vtool

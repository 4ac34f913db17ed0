/*
 * Opens a video file with libavformat, fills a DecodedVideo with its single stream's codec, pixel
 * format, range, frame rate, duration, size and metadata, then decodes every packet and keeps each
 * frame as 8-bit planes. DecodeVideo drives the work: it sends packets one at a time, drains the
 * decoder after each, and finally sends a null packet to flush the frames still buffered. Keep
 * turns each decoded frame into a luma (or green) plane and, when the format has one, an alpha
 * plane. Component finds each sample through libavutil's pixel-format descriptor. The demuxer,
 * decoder, packet and frame are held by unique_ptrs with libav's free functions, so every early
 * return releases them.
 */
#include "VideoDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <memory>

namespace {

// One component of pixel (x, y) scaled to 8 bits, rounded.
uint8_t Component(const AVFrame& frame, const AVPixFmtDescriptor& desc, int c, int x, int y) {
  // Only luma, alpha and RGB components are read: they have full resolution.
  const AVComponentDescriptor& comp = desc.comp[c];
  // The row starts at the plane's base plus y times that plane's stride in bytes, computed at
  // pointer width.
  const uint8_t* row =
      frame.data[comp.plane] + static_cast<ptrdiff_t>(y) * frame.linesize[comp.plane];
  // step is the byte distance between this component in neighbouring pixels and offset its place
  // within a pixel; in packed RGBA, for example, step is 4 and green's offset is 1.
  const uint8_t* at = row + static_cast<ptrdiff_t>(x) * comp.step + comp.offset;
  // A component of 8 bits or fewer is one byte, taken as is.
  if (comp.depth <= 8) return at[0];
  // Deeper components are read as two bytes, low byte first.
  const unsigned value = at[0] | (at[1] << 8);
  const int shift = comp.depth - 8;
  // Adding half of the dropped range before shifting rounds to nearest: 10-bit 1023 with shift 2
  // gives (1023 + 2) >> 2 = 256, which the clamp below brings to 255.
  const unsigned rounded = (value + (1u << (shift - 1))) >> shift;
  return static_cast<uint8_t>(rounded > 255 ? 255 : rounded);
}

// Appends one width×height plane, rows top first, to video->luma and, only for formats with alpha,
// one to video->alpha.
void Keep(const AVFrame& frame, DecodedVideo* video) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  // The RGB flag picks which descriptor component stands in for luma.
  const bool rgb = (desc->flags & AV_PIX_FMT_FLAG_RGB) != 0;
  // In libavutil's descriptors RGB formats list R, G, B; YUV ones Y, U, V; alpha is the fourth.
  const int lumaComponent = rgb ? 1 : 0;
  const bool hasAlpha = (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
  std::vector<uint8_t> luma(static_cast<size_t>(frame.width) * frame.height);
  // Stays empty without alpha, and nothing is pushed below, so video->alpha stays empty for such
  // streams.
  std::vector<uint8_t> alpha(hasAlpha ? luma.size() : 0);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const size_t i = static_cast<size_t>(y) * frame.width + x;
      luma[i] = Component(frame, *desc, lumaComponent, x, y);
      if (hasAlpha) alpha[i] = Component(frame, *desc, 3, x, y);
    }
  }
  video->luma.push_back(std::move(luma));
  if (hasAlpha) video->alpha.push_back(std::move(alpha));
}

}  // namespace

// Returns true once every packet has been decoded. On false, error holds the reason and video may
// already hold the stream's fields. The colour tags are taken only while video->luma is empty, so
// a fresh DecodedVideo is expected.
bool DecodeVideo(const std::string& path, DecodedVideo* video, std::string* error) {
  // Silences libav's logging for the whole process, not just this call.
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
    *error = path + ": libavformat cannot open it";
    return false;
  }
  // avformat_close_input takes a pointer to the pointer, hence the lambda working on its own copy.
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> input(
      raw, [](AVFormatContext* c) { avformat_close_input(&c); });
  // Probing fills the codec parameters; exactly one stream is accepted, so a file with audio
  // beside the video is refused.
  if (avformat_find_stream_info(input.get(), nullptr) < 0 || input->nb_streams != 1) {
    *error = path + ": not one video stream";
    return false;
  }
  const AVStream* stream = input->streams[0];
  const AVCodecParameters* par = stream->codecpar;
  video->codec = avcodec_get_name(par->codec_id);
  const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format));
  video->pixelFormat = format != nullptr ? format : "?";
  // MPEG range is limited range; full or unspecified range both count as not limited.
  video->limitedRange = par->color_range == AVCOL_RANGE_MPEG;
  video->rateNum = stream->avg_frame_rate.num;
  video->rateDen = stream->avg_frame_rate.den;
  // The duration is in AV_TIME_BASE units; an unknown or zero duration is recorded as 0 seconds.
  video->seconds = input->duration > 0 ? static_cast<double>(input->duration) / AV_TIME_BASE : 0;
  video->width = static_cast<uint32_t>(par->width);
  video->height = static_cast<uint32_t>(par->height);
  const AVDictionaryEntry* tag = nullptr;
  // An empty key with AV_DICT_IGNORE_SUFFIX matches every entry, and passing the previous entry
  // walks through all of them.
  while ((tag = av_dict_get(stream->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
    video->tags[tag->key] = tag->value;
  }

  // libvpx's VP9 decoder reads the alpha that WebM carries beside the picture; FFmpeg's skips it.
  const AVCodec* decoder = par->codec_id == AV_CODEC_ID_VP9
                               ? avcodec_find_decoder_by_name("libvpx-vp9")
                               : avcodec_find_decoder(par->codec_id);
  // The context is allocated before the null decoder check, and the deleter frees it on that
  // failure path too.
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context(
      avcodec_alloc_context3(decoder), [](AVCodecContext* c) { avcodec_free_context(&c); });
  if (decoder == nullptr || avcodec_parameters_to_context(context.get(), par) < 0 ||
      avcodec_open2(context.get(), decoder, nullptr) < 0) {
    *error = path + ": no decoder for " + video->codec;
    return false;
  }
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                        [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                     [](AVFrame* f) { av_frame_free(&f); });
  // Takes every frame the decoder has ready; avcodec_receive_frame returns nonzero when it needs
  // more input or has finished.
  const auto drain = [&]() {
    while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
      // Colour tags come from the first decoded frame, where a player reads them, not from the
      // stream parameters.
      if (video->luma.empty()) {
        const auto name = [](const char* text) { return std::string(text ? text : "?"); };
        video->colourTags = name(av_color_primaries_name(frame->color_primaries)) + "/" +
                            name(av_color_transfer_name(frame->color_trc)) + "/" +
                            name(av_color_space_name(frame->colorspace));
      }
      Keep(*frame, video);
      // Unreferenced so the next receive can reuse the same AVFrame.
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(input.get(), packet.get()) == 0) {
    avcodec_send_packet(context.get(), packet.get());
    // The packet is unreferenced right after sending so av_read_frame can fill it again.
    av_packet_unref(packet.get());
    drain();
  }
  // A null packet switches the decoder to draining, so frames it still holds come out in the last
  // drain.
  avcodec_send_packet(context.get(), nullptr);
  drain();
  return true;
}

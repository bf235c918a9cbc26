/*
 * Decodes one movie's video, and its sound when asked, through FFmpeg loaded at run time. Open or
 * OpenBytes fills a MovieFile that FFmpeg reads through the ReadPacket and SeekFile callbacks;
 * OpenStreams then builds the format, codec and resampler contexts in State and derives size,
 * duration, frame time and frame count. Next pulls frames through State::Decode, which also feeds
 * sound packets to the sound decoder and gathers the resampled pieces that TakeSound hands out.
 * Each frame is converted to BGRA in a padded buffer and copied out with full alpha. Seek moves
 * the demuxer back and keeps the first frame it finds as a peek that the following Next returns.
 */
#include "platform/movie/MovieDecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/PlatformFile.h"
#include "platform/PlatformMovie.h"
#include "platform/Saturating.h"
#include "platform/image/ImageStore.h"
#include "platform/movie/MovieLibrary.h"

namespace {

// The size of the buffer FFmpeg reads the file into through ReadPacket.
constexpr int AVIO_BUFFER_SIZE = 64 * 1024;

// FFmpeg's colour converters write whole blocks of pixels, past the end of a
// row that is not a multiple of the block (15 past a row of one pixel): they
// convert into rows rounded up to a block, with a spare block after the last.
constexpr int32_t MOVIE_CONVERT_BLOCK = 32;  // pixels

// FFmpeg holds one bound for the whole process: the game opens every movie
// with the same limits, so the last one set holds for all.
void LimitMovieAllocations(const MovieLibrary& ff, const MovieLimits& limits) {
  ff.av_max_alloc(static_cast<size_t>(limits.maxAllocationBytes));
}

// The file as FFmpeg reads it: a handle of the file-access table, or bytes
// held in memory (handle 0).
struct MovieFile {
  // A handle of 0 means no file is open, and the destructor then closes nothing.
  uint32_t handle = 0;
  // Stays -1 until Open or OpenBytes learns the size, and SeekFile reports it as it stands.
  int64_t size = -1;
  const uint8_t* bytes = nullptr;
  // Moves only for bytes in memory; a file keeps its position behind its handle.
  int64_t position = 0;
};

// From memory it copies the smaller of the request and what is left: with 100 bytes at position
// 90, a request of 64 gets 10. Nothing left, or a failed or empty file read, reports AVERROR_EOF.
int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto* file = static_cast<MovieFile*>(opaque);
  if (file->bytes != nullptr) {
    const int64_t count = std::min<int64_t>(size, file->size - file->position);
    if (count <= 0) return AVERROR_EOF;
    std::memcpy(buffer, file->bytes + file->position, static_cast<size_t>(count));
    file->position += count;
    return static_cast<int>(count);
  }
  const int64_t read = PlatformReadFile(buffer, size, file->handle);
  if (read <= 0) return AVERROR_EOF;
  return static_cast<int>(read);
}

// Origin 0 counts from the start, 1 from the current position and 2 from the end. A target outside
// 0..size gives -1 and leaves the position as it was: with size 100 and origin 2, offset -30 lands
// at 70, and offset 1 fails.
int64_t SeekBytes(MovieFile& file, int64_t offset, int origin) {
  const int64_t base = origin == 1 ? file.position : origin == 2 ? file.size : 0;
  if (offset < -base || offset > file.size - base) return -1;
  file.position = base + offset;
  return file.position;
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<MovieFile*>(opaque);
  // A request for the size does not move the position.
  if (whence & AVSEEK_SIZE) return file->size;
  // The force flag is masked off, so a forced seek is taken as a plain one.
  const int origin = (whence & ~AVSEEK_FORCE) == SEEK_CUR ? 1 : (whence & ~AVSEEK_FORCE) == SEEK_END ? 2 : 0;
  if (file->bytes != nullptr) return SeekBytes(*file, offset, origin);
  if (PlatformSeekFile(file->handle, offset, origin) != 0) return -1;
  // A file seek reports the new position by asking for it after moving.
  return PlatformTellFile(file->handle);
}

// Reads the streams' headers, decoding their first frames where a header
// leaves something out; no decoder then makes a frame above the limit (the
// size a header claims is what a decoder allocates for).
bool FindStreamInfo(const MovieLibrary& ff, AVFormatContext* format, const MovieLimits& limits) {
  // One options dictionary for each stream, in the array form avformat_find_stream_info takes; a
  // file with no streams passes null instead of an empty array.
  std::vector<AVDictionary*> options(format->nb_streams, nullptr);
  for (AVDictionary*& streamOptions : options) ff.av_dict_set_int(&streamOptions, "max_pixels", limits.maxPixels, 0);
  const int found = ff.avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
  // The dictionaries are freed after the call whether or not it succeeded.
  for (AVDictionary*& streamOptions : options) ff.av_dict_free(&streamOptions);
  return found >= 0;
}

}  // namespace

// Holds every FFmpeg object of one movie. They are freed only once ff is set, since without the
// libraries none of them exists.
struct MovieDecoder::State {
  const MovieLibrary* ff = nullptr;  // set once the libraries opened
  MovieFile file;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // The index of the video stream in format, -1 until OpenStreams finds it.
  int stream = -1;
  AVRational timeBase{1, 1000};
  int32_t width = 0;
  int32_t height = 0;
  int64_t durationMs = 0;
  int64_t frameCount = 0;
  int64_t frameTimeUs = 0;
  // Set once the end-of-input flush has gone to the decoders; from then on Decode reads no packets
  // and stops when the decoder has nothing left.
  bool drained = false;
  // Counts down with every packet read, from any stream; at 0 Decode acts as if the file had
  // ended.
  int64_t packetsLeft = INT64_MAX;
  // The sound track, when it decodes.
  int soundStream = -1;
  AVCodecContext* soundCodec = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* soundFrame = nullptr;
  int32_t soundRate = 0;
  std::vector<MovieSound> sound;
  // The converted frame, in rows of convertStride pixels.
  std::vector<uint32_t> converted;
  // The first frame after a seek, read to check where the seek landed.
  MovieFrame peek;
  // Cleared by SeekTo, so a frame peeked before a seek never comes out after it.
  bool hasPeek = false;

  // The file handle is closed after the FFmpeg objects, since the I/O context reads through it.
  ~State() {
    if (ff != nullptr) FreeDecoding();
    if (file.handle != 0) PlatformCloseFile(file.handle);
  }

  // The format context is closed before the I/O context it reads through. The I/O buffer is freed
  // through io->buffer, the buffer the context holds at that point.
  void FreeDecoding() {
    ff->swr_free(&resampler);
    ff->av_frame_free(&soundFrame);
    ff->avcodec_free_context(&soundCodec);
    ff->sws_freeContext(scaler);
    ff->av_frame_free(&frame);
    ff->av_packet_free(&packet);
    ff->avcodec_free_context(&codec);
    if (format != nullptr) ff->avformat_close_input(&format);
    if (io != nullptr) {
      ff->av_freep(&io->buffer);
      ff->avio_context_free(&io);
    }
  }

  // The best-effort timestamp comes first, then the frame's own, then 0 when there is neither.
  // With a time base of 1/90000 and a start of 0, a timestamp of 180000 comes to 2000 ms.
  int64_t FrameMs(const AVFrame* decoded) const {
    int64_t pts = decoded->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = decoded->pts;
    if (pts == AV_NOPTS_VALUE) return 0;
    const AVStream* video = format->streams[stream];
    if (video->start_time != AV_NOPTS_VALUE) pts = SaturatingSubtract(pts, video->start_time);
    return ff->av_rescale_q(pts, timeBase, AVRational{1, 1000});
  }

  // The reverse of FrameMs: 1500 ms in a time base of 1/90000 is 135000 ticks plus the stream's
  // start. The backward flag lands on a key frame at or before the target.
  bool SeekTo(int64_t ms) {
    int64_t target = ff->av_rescale_q(ms, AVRational{1, 1000}, timeBase);
    const AVStream* video = format->streams[stream];
    if (video->start_time != AV_NOPTS_VALUE) target = SaturatingAdd(target, video->start_time);
    const int result = ff->av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD);
    // Both decoders are flushed even when the seek failed, so no frame or sample from before it is
    // returned. Re-initialising the resampler drops the samples it still holds, and drained is
    // reset so reading resumes.
    ff->avcodec_flush_buffers(codec);
    if (soundCodec != nullptr) {
      ff->avcodec_flush_buffers(soundCodec);
      ff->swr_init(resampler);
      sound.clear();
    }
    drained = false;
    hasPeek = false;
    return result >= 0;
  }

  bool OpenSound(int32_t rate) {
    const AVCodec* decoder = nullptr;
    // The sound stream is the best audio stream in relation to the video stream. On any failure
    // below, soundCodec is left for the caller to free.
    soundStream = ff->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, stream, &decoder, 0);
    if (soundStream < 0 || decoder == nullptr) return false;
    soundCodec = ff->avcodec_alloc_context3(decoder);
    if (soundCodec == nullptr ||
        ff->avcodec_parameters_to_context(soundCodec, format->streams[soundStream]->codecpar) < 0 ||
        ff->avcodec_open2(soundCodec, decoder, nullptr) < 0) {
      return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Resamples from the track's own layout, format and rate into interleaved stereo floats at the
    // rate asked for.
    if (ff->swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, rate, &soundCodec->ch_layout,
                                soundCodec->sample_fmt, soundCodec->sample_rate, 0, nullptr) < 0 ||
        ff->swr_init(resampler) < 0) {
      return false;
    }
    soundFrame = ff->av_frame_alloc();
    soundRate = rate;
    return soundFrame != nullptr;
  }

  // Every sound frame the decoder has ready, resampled.
  void ReceiveSound() {
    // Each decoded frame becomes one MovieSound. The room swr_get_out_samples gives is a bound, so
    // the buffer is sized for it and then cut to what swr_convert wrote; a failed conversion
    // leaves the piece empty.
    while (ff->avcodec_receive_frame(soundCodec, soundFrame) == 0) {
      MovieSound& piece = sound.emplace_back();
      int64_t pts = soundFrame->best_effort_timestamp;
      const AVStream* track = format->streams[soundStream];
      if (pts != AV_NOPTS_VALUE && track->start_time != AV_NOPTS_VALUE)
        pts = SaturatingSubtract(pts, track->start_time);
      piece.ms = pts == AV_NOPTS_VALUE ? 0 : ff->av_rescale_q(pts, track->time_base, AVRational{1, 1000});
      const int room = ff->swr_get_out_samples(resampler, soundFrame->nb_samples);
      piece.stereo.resize(static_cast<size_t>(std::max(room, 0)) * 2);
      uint8_t* out = reinterpret_cast<uint8_t*>(piece.stereo.data());
      const int got = ff->swr_convert(resampler, &out, room, const_cast<const uint8_t**>(soundFrame->extended_data),
                                      soundFrame->nb_samples);
      piece.stereo.resize(static_cast<size_t>(std::max(got, 0)) * 2);
      ff->av_frame_unref(soundFrame);
    }
  }

  // Feeds packets until the decoder gives a frame; false at the end.
  bool Decode() {
    // EAGAIN means the decoder needs more input. Any other result, or EAGAIN after draining, ends
    // the stream.
    for (;;) {
      const int received = ff->avcodec_receive_frame(codec, frame);
      if (received == 0) return true;
      if (received != AVERROR(EAGAIN) || drained) return false;
      const int read = packetsLeft > 0 ? ff->av_read_frame(format, packet) : AVERROR_EOF;
      // A failed read, or a spent packet budget, sends the empty packet to both decoders so they
      // give up the frames they still hold, and the loop goes on to receive them.
      if (read < 0) {
        drained = true;
        ff->avcodec_send_packet(codec, nullptr);
        if (soundCodec != nullptr) {
          ff->avcodec_send_packet(soundCodec, nullptr);
          ReceiveSound();
        }
        continue;
      }
      --packetsLeft;
      // Packets of other streams, or of a sound track whose decoder did not open, are only
      // released.
      if (packet->stream_index == stream) {
        ff->avcodec_send_packet(codec, packet);
      } else if (packet->stream_index == soundStream && soundCodec != nullptr) {
        ff->avcodec_send_packet(soundCodec, packet);
        ReceiveSound();
      }
      ff->av_packet_unref(packet);
    }
  }
};

MovieDecoder::MovieDecoder() : state_(std::make_unique<State>()) {}
MovieDecoder::~MovieDecoder() = default;

// A file that does not open, or whose size is not above 0, leaves the decoder unopened.
bool MovieDecoder::Open(const std::string& path, int32_t soundRate, const MovieLimits& limits) {
  State& s = *state_;
  s.file.handle = PlatformOpenFile(path, 0, MOVIE_FILE_MAX_BYTES);
  if (s.file.handle == 0) return false;
  s.file.size = PlatformGetOpenFileSize(s.file.handle);
  if (s.file.size <= 0) return false;
  return OpenStreams(soundRate, limits);
}

// The bytes are read in place, not copied.
bool MovieDecoder::OpenBytes(const uint8_t* bytes, size_t size, int32_t soundRate, const MovieLimits& limits) {
  State& s = *state_;
  if (bytes == nullptr || size == 0) return false;
  s.file.bytes = bytes;
  s.file.size = static_cast<int64_t>(size);
  return OpenStreams(soundRate, limits);
}

bool MovieDecoder::OpenStreams(int32_t soundRate, const MovieLimits& limits) {
  State& s = *state_;
  // Without the libraries a movie is one that does not open.
  s.ff = OpenMovieLibrary();
  if (s.ff == nullptr) return false;
  // The allocation bound is set before FFmpeg allocates anything for this movie.
  LimitMovieAllocations(*s.ff, limits);
  s.packetsLeft = limits.maxPackets;
  auto* buffer = static_cast<uint8_t*>(s.ff->av_malloc(AVIO_BUFFER_SIZE));
  if (buffer == nullptr) return false;
  // A write flag of 0 and no write callback make the context read-only.
  s.io = s.ff->avio_alloc_context(buffer, AVIO_BUFFER_SIZE, 0, &s.file, ReadPacket, nullptr, SeekFile);
  if (s.io == nullptr) {
    // When the I/O context is not made, nothing else owns the buffer, so it is freed here.
    s.ff->av_free(buffer);
    return false;
  }
  s.format = s.ff->avformat_alloc_context();
  if (s.format == nullptr) return false;
  s.format->pb = s.io;
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (s.ff->avformat_open_input(&s.format, nullptr, nullptr, nullptr) < 0) return false;  // frees the context
  if (!FindStreamInfo(*s.ff, s.format, limits)) return false;
  const AVCodec* decoder = nullptr;
  s.stream = s.ff->av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (s.stream < 0 || decoder == nullptr) return false;
  AVStream* video = s.format->streams[s.stream];
  // The product is taken in 64 bits, so a header claiming 65536 by 65536 gives about 4.3 billion
  // instead of wrapping.
  if (int64_t{video->codecpar->width} * video->codecpar->height > limits.maxPixels) return false;
  s.codec = s.ff->avcodec_alloc_context3(decoder);
  if (s.codec == nullptr || s.ff->avcodec_parameters_to_context(s.codec, video->codecpar) < 0) return false;
  // One thread per decoder.
  s.codec->thread_count = 1;
  s.codec->max_pixels = limits.maxPixels;
  if (s.ff->avcodec_open2(s.codec, decoder, nullptr) < 0) return false;
  s.width = s.codec->width;
  s.height = s.codec->height;
  // Frames become images: the images' size limit holds for them too.
  if (s.width <= 0 || s.height <= 0 || !IsAcceptableImageSize(s.width, s.height)) return false;
  s.timeBase = video->time_base;

  // Falls back to the real base frame rate when the average is unknown. At 30000/1001 frames a
  // second, a frame lasts 1000000 × 1001 / 30000, about 33367 µs.
  AVRational rate = video->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = video->r_frame_rate;
  s.frameTimeUs = rate.num > 0 && rate.den > 0 ? s.ff->av_rescale(1000000, rate.den, rate.num) : 0;
  // A rescaling that does not fit gives INT64_MIN: no duration then.
  if (video->duration != AV_NOPTS_VALUE && video->duration > 0) {
    s.durationMs = std::max<int64_t>(0, s.ff->av_rescale_q(video->duration, video->time_base, AVRational{1, 1000}));
  } else if (s.format->duration != AV_NOPTS_VALUE && s.format->duration > 0) {
    // The container's duration is in AV_TIME_BASE units, microseconds, so dividing by 1000 gives
    // ms.
    s.durationMs = s.format->duration / (AV_TIME_BASE / 1000);
  }
  // The count rounds to the nearest frame.
  s.frameCount = video->nb_frames > 0 ? video->nb_frames
                 : s.frameTimeUs > 0
                     ? SaturatingAdd(SaturatingMultiply(s.durationMs, 1000), s.frameTimeUs / 2) / s.frameTimeUs
                     : 0;
  // Without a duration, 300 frames of 33367 µs give 10010 ms.
  if (s.durationMs <= 0) s.durationMs = SaturatingMultiply(s.frameCount, s.frameTimeUs) / 1000;

  // A sound track that does not decode leaves the movie silent.
  if (soundRate > 0 && !s.OpenSound(soundRate)) {
    // Freeing the sound codec makes HasSound false, and soundStream -1 makes Decode drop that
    // stream's packets.
    s.ff->avcodec_free_context(&s.soundCodec);
    s.soundStream = -1;
  }
  s.packet = s.ff->av_packet_alloc();
  s.frame = s.ff->av_frame_alloc();
  // Packet and frame are made last; either one missing leaves the movie unopened.
  return s.packet != nullptr && s.frame != nullptr;
}

bool MovieDecoder::HasSound() const { return state_->soundCodec != nullptr; }

// Leaves an empty list behind, so each piece is handed out once.
std::vector<MovieSound> MovieDecoder::TakeSound() { return std::exchange(state_->sound, {}); }

int32_t MovieDecoder::Width() const { return state_->width; }
int32_t MovieDecoder::Height() const { return state_->height; }
int64_t MovieDecoder::DurationMs() const { return state_->durationMs; }
int64_t MovieDecoder::FrameCount() const { return state_->frameCount; }
int64_t MovieDecoder::FrameTimeUs() const { return state_->frameTimeUs; }

bool MovieDecoder::Next(MovieFrame& out) {
  State& s = *state_;
  if (s.hasPeek) {
    s.hasPeek = false;
    out = std::move(s.peek);
    return true;
  }
  // A null codec means the movie never opened.
  if (s.codec == nullptr || !s.Decode()) return false;
  if (s.frame->width != s.width || s.frame->height != s.height) {
    s.ff->av_frame_unref(s.frame);
    return false;  // a stream that changes size midway is not followed
  }
  // The cached context is reused while the size and pixel format stay the same, and rebuilt when
  // they change.
  s.scaler = s.ff->sws_getCachedContext(s.scaler, s.width, s.height, static_cast<AVPixelFormat>(s.frame->format),
                                        s.width, s.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (s.scaler == nullptr) {
    s.ff->av_frame_unref(s.frame);
    return false;
  }
  // The width rounded up to a whole block: 100 pixels become rows of 128.
  const int32_t stride = (s.width + MOVIE_CONVERT_BLOCK - 1) / MOVIE_CONVERT_BLOCK * MOVIE_CONVERT_BLOCK;
  // One spare block after the last row takes the overrun of the final row.
  s.converted.resize(static_cast<size_t>(stride) * s.height + MOVIE_CONVERT_BLOCK);
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(s.converted.data()), nullptr, nullptr, nullptr};
  // Strides are in bytes, four to a pixel: 128 pixels make 512.
  int strides[4] = {stride * 4, 0, 0, 0};
  s.ff->sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.height, planes, strides);
  out.pixels.resize(static_cast<size_t>(s.width) * s.height);
  for (int32_t y = 0; y < s.height; ++y) {
    const uint32_t* from = s.converted.data() + static_cast<size_t>(y) * stride;
    uint32_t* to = out.pixels.data() + static_cast<size_t>(y) * s.width;
    // Only the first width pixels of each padded row are copied, and alpha is forced to opaque.
    for (int32_t x = 0; x < s.width; ++x) to[x] = from[x] | 0xFF000000u;
  }
  out.ms = s.FrameMs(s.frame);
  s.ff->av_frame_unref(s.frame);
  return true;
}

bool MovieDecoder::Seek(int64_t ms) {
  State& s = *state_;
  if (s.codec == nullptr) return false;
  // Some demuxers (Ogg) land after the asked time: step further back until
  // the first frame is not later than it.
  for (int64_t back = 0;; back = back == 0 ? 1000 : SaturatingMultiply(back, 4)) {
    const int64_t to = std::max<int64_t>(SaturatingSubtract(ms, back), 0);
    if (!s.SeekTo(to)) return false;
    // SeekTo cleared the peek, so this Next decodes a fresh frame, and the next caller gets it
    // back through the peek.
    s.hasPeek = Next(s.peek);
    // Stops on a frame not later than ms, at time 0 whatever frame it found, or when no frame
    // decodes.
    if (!s.hasPeek || s.peek.ms <= ms || to == 0) return s.hasPeek;
  }
}

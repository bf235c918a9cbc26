#pragma once
// One movie file's video stream, decoded frame by frame into opaque
// 0xFFRRGGBB pixels at the video's size. The file is read through the
// installed file-access table (archives included) with a handle of its own,
// so one thread at a time may use a decoder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/ImageStore.h"
#include "platform/image/PixelWords.h"

// The work one movie may ask for: its largest frame, in pixels (frames become
// images, so the images' limit is the default; the decoders that read the
// first frames while the file is opened keep to it too); the most packets
// read from the file, sound and video together, after which the movie ends
// (seeks included; a game's movie has no such end); and the largest single
// allocation of the decoders, which otherwise size some tables from counts
// in the file's headers before they read them (an MP4 chunk table claiming
// 70 million entries asks for 570 MB from a 52-byte file). A frame of the
// largest picture and room for the decoders' own tables is enough.
struct MovieLimits {
  int64_t maxPixels = IMAGE_MAX_PIXELS;
  int64_t maxPackets = INT64_MAX;
  int64_t maxAllocationBytes = IMAGE_MAX_PIXELS * 4 + (int64_t{1} << 20);
};

struct MovieFrame {
  int64_t ms = 0;  // presentation time
  PixelWords pixels;
};

// Sound decoded on the way to a video frame: interleaved stereo floats at
// the rate the decoder was opened with.
struct MovieSound {
  int64_t ms = 0;  // time of the first sample
  std::vector<float> stereo;
};

class MovieDecoder {
 public:
  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // False when the file cannot be opened or holds no decodable video. With a
  // sound rate above 0 the sound track (when there is one that decodes) is
  // decoded too, resampled to that rate. A video larger than limits allow
  // does not open.
  bool Open(const std::string& path, int32_t soundRate, const MovieLimits& limits = MovieLimits());
  // The same for a movie held in memory (a fuzzing input, read without a
  // file); the bytes must outlive the decoder.
  bool OpenBytes(const uint8_t* bytes, size_t size, int32_t soundRate, const MovieLimits& limits);
  bool HasSound() const;
  // The sound decoded since the last call, oldest first.
  std::vector<MovieSound> TakeSound();
  int32_t Width() const;
  int32_t Height() const;
  int64_t DurationMs() const;
  int64_t FrameCount() const;
  int64_t FrameTimeUs() const;
  // The next frame; false at the end of the stream or on a damaged one.
  bool Next(MovieFrame& frame);
  // Back to a key frame at or before ms (the frames up to ms follow); false
  // when the stream cannot seek or holds no frame there.
  bool Seek(int64_t ms);

 private:
  bool OpenStreams(int32_t soundRate, const MovieLimits& limits);

  struct State;
  std::unique_ptr<State> state_;
};

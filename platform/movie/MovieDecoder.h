#pragma once
// One movie file's video stream, decoded frame by frame into opaque
// 0xFFRRGGBB pixels at the video's size. The file is read through the
// installed file-access table (archives included) with a handle of its own,
// so one thread at a time may use a decoder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MovieFrame {
  int64_t ms = 0;  // presentation time
  std::vector<uint32_t> pixels;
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
  // decoded too, resampled to that rate.
  bool Open(const std::string& path, int32_t soundRate);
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
  struct State;
  std::unique_ptr<State> state_;
};

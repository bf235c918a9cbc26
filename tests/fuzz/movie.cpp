// A movie file (Ogg Theora, MP4, Matroska and what else FFmpeg opens): its
// frames and its sound decoded from the start and again after a seek, and
// what the player keeps of them after a seek, at the decoded time stamps.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/movie/MovieDecoder.h"
#include "platform/movie/MovieTiming.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int32_t SOUND_RATE = 48000;
// The work one input may ask for: a few frames of a small picture, from a few
// dozen packets, and no allocation above the sanitizer's pooled sizes. Larger
// pictures are refused once their headers are read; decoding them, or a long
// sound track (whose decoder may set itself up again for every packet), would
// only repeat the same code on more bytes. Each larger allocation is memory
// mapped afresh, which costs milliseconds: so the decoders with large
// contexts (AAC, Vorbis) do not open here, and the sound path is reached
// through the small ones (PCM and the like).
constexpr int FRAME_LIMIT = 8;
constexpr MovieLimits FUZZ_MOVIE_LIMITS{128 * 128, 32, 128 << 10};

// The times a seek goes to, in ascending order: the start and two read from
// the input's last sixteen bytes (which most formats pass over), anywhere in
// 64 bits.
using SoughtTimes = std::array<int64_t, 3>;

SoughtTimes ReadSoughtTimes(const uint8_t* data, size_t size) {
  SoughtTimes times{};
  if (size >= 16) std::memcpy(&times[1], data + size - 16, 16);
  std::sort(times.begin(), times.end());
  return times;
}

// A later seek never keeps a frame an earlier one passed over.
void PassOver(const MovieFrame& frame, int64_t frameTimeUs, const SoughtTimes& times) {
  bool over = false;
  for (const int64_t from : times) {
    const bool overNow = IsFrameOverBy(frame.ms, frameTimeUs, from);
    if (over && !overNow) std::abort();
    over = overNow;
  }
}

// Nor more of a sound piece.
void KeepSound(const std::vector<MovieSound>& pieces, const SoughtTimes& times) {
  std::vector<float> sound;
  for (const MovieSound& piece : pieces) {
    size_t kept = piece.stereo.size();
    for (const int64_t from : times) {
      sound.clear();
      AppendSoundFrom(piece, from, SOUND_RATE, sound);
      if (sound.size() > kept) std::abort();
      kept = sound.size();
    }
  }
}

// Decodes on as the player's thread does, deciding at each sought time what
// it keeps of every frame and sound piece (the sound read on the way to the
// stream's end too).
void Play(MovieDecoder& decoder, const SoughtTimes& times) {
  MovieFrame frame;
  for (int i = 0; i < FRAME_LIMIT; ++i) {
    const bool decoded = decoder.Next(frame);
    KeepSound(decoder.TakeSound(), times);
    if (!decoded) return;
    PassOver(frame, decoder.FrameTimeUs(), times);
  }
}

void Read(const uint8_t* data, size_t size) {
  // Read from memory: writing each input to a file (truncated, written back
  // on close) cost more than decoding a short one; the file path is the
  // movie test's.
  MovieDecoder decoder;
  if (!decoder.OpenBytes(data, size, SOUND_RATE, FUZZ_MOVIE_LIMITS)) return;
  const SoughtTimes times = ReadSoughtTimes(data, size);
  Play(decoder, times);
  // The player seeks within the movie's length.
  const int64_t seekMs = std::clamp<int64_t>(times[1], 0, std::max<int64_t>(decoder.DurationMs(), 0));
  if (decoder.Seek(seekMs)) Play(decoder, times);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}

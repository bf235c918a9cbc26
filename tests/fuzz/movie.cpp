// A movie file (Ogg Theora, MP4 and what else FFmpeg opens): its frames and
// its sound decoded, with a seek back.
#include "platform/movie/MovieDecoder.h"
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

void Read(const uint8_t* data, size_t size) {
  // Read from memory: writing each input to a file (truncated, written back
  // on close) cost more than decoding a short one; the file path is the
  // movie test's.
  MovieDecoder decoder;
  if (!decoder.OpenBytes(data, size, SOUND_RATE, FUZZ_MOVIE_LIMITS)) return;
  MovieFrame frame;
  for (int i = 0; i < FRAME_LIMIT && decoder.Next(frame); ++i) decoder.TakeSound();
  if (decoder.Seek(0)) decoder.Next(frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}

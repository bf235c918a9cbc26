// A movie file (Ogg Theora, MP4 and what else FFmpeg opens): its frames and
// its sound decoded, with a seek back.
#include "platform/movie/MovieDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int32_t SOUND_RATE = 48000;
// The work one input may ask for: a few frames of a small picture. Larger
// pictures are opened (their headers read) but not decoded, which would
// only repeat the same code on more pixels.
constexpr int FRAME_LIMIT = 8;
constexpr int64_t DECODED_PIXEL_LIMIT = 128 * 128;

void Read(const uint8_t* data, size_t size) {
  fuzz::WriteGameFile("Fuzzed.movie", data, size);
  MovieDecoder decoder;
  if (!decoder.Open(fuzz::GameFolder() + "Fuzzed.movie", SOUND_RATE)) return;
  if (int64_t{decoder.Width()} * decoder.Height() > DECODED_PIXEL_LIMIT) return;
  MovieFrame frame;
  for (int i = 0; i < FRAME_LIMIT && decoder.Next(frame); ++i) decoder.TakeSound();
  if (decoder.Seek(0)) decoder.Next(frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}

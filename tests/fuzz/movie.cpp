// A movie file (Ogg Theora, MP4 and what else FFmpeg opens): its frames and
// its sound decoded, with a seek back.
#include "platform/movie/MovieDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int32_t SOUND_RATE = 48000;
constexpr int FRAME_LIMIT = 64;

void Read(const uint8_t* data, size_t size) {
  fuzz::WriteGameFile("Fuzzed.movie", data, size);
  MovieDecoder decoder;
  if (!decoder.Open(fuzz::GameFolder() + "Fuzzed.movie", SOUND_RATE)) return;
  MovieFrame frame;
  for (int i = 0; i < FRAME_LIMIT && decoder.Next(frame); ++i) decoder.TakeSound();
  if (decoder.Seek(0)) decoder.Next(frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}

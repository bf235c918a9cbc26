// A sound file (WAV, Ogg Vorbis, Opus, MP3), opened by the decoder its
// content chooses, decoded whole, then read again after seeks.
#include <memory>
#include <vector>

#include "platform/sound/SoundDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Frames decoded at most: a short input may claim hours of sound.
constexpr int64_t DECODE_FRAME_LIMIT = 1 << 20;
constexpr int32_t READ_FRAMES = 256;

void Read(const uint8_t* data, size_t size) {
  const auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  std::unique_ptr<platform_sound::SoundDecoder> decoder = platform_sound::OpenSoundDecoder(bytes);
  if (!decoder) return;
  std::vector<float> pcm;
  platform_sound::DecodeWhole(*decoder, pcm, DECODE_FRAME_LIMIT);
  std::vector<float> frames(static_cast<size_t>(READ_FRAMES) * 2);
  for (const int64_t frame : {int64_t{0}, decoder->length / 2, decoder->length - 1, decoder->length + 10}) {
    if (decoder->Seek(frame)) decoder->Read(frames.data(), READ_FRAMES);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunReader(Read, data, size);
  return 0;
}

#pragma once
// Decoders of sound files held in memory. Each yields interleaved float
// frames of one or two channels at the file's own rate (more channels are
// reduced to the first two) and seeks to an exact frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform_sound {

using SoundBytes = std::shared_ptr<const std::vector<uint8_t>>;

class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;
  // Up to frames frames into out (frames × channels floats); 0 at the end or
  // on damaged data.
  virtual int32_t Read(float* out, int32_t frames) = 0;
  virtual bool Seek(int64_t frame) = 0;

  int32_t rate = 0;
  int32_t channels = 0;  // 1 or 2
  int64_t length = -1;   // frames, -1 when unknown
};

enum class SoundFormat { Unknown, Wav, Vorbis, Opus, Mp3 };

// The format the bytes hold, by their content.
SoundFormat DetectSoundFormat(const uint8_t* bytes, size_t size);

// A decoder reading from the shared bytes, or null when they do not open.
std::unique_ptr<SoundDecoder> OpenSoundDecoder(const SoundBytes& bytes);

std::unique_ptr<SoundDecoder> OpenWavDecoder(const SoundBytes& bytes);
std::unique_ptr<SoundDecoder> OpenVorbisDecoder(const SoundBytes& bytes);
std::unique_ptr<SoundDecoder> OpenOpusDecoder(const SoundBytes& bytes);
std::unique_ptr<SoundDecoder> OpenMp3Decoder(const SoundBytes& bytes);

// Reads every frame (at most maxFrames); false when nothing could be read.
bool DecodeWhole(SoundDecoder& decoder, std::vector<float>& pcm, int64_t maxFrames);

}  // namespace platform_sound

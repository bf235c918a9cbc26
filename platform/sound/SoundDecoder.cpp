/*
 * Picks a decoder for sound bytes by their leading signatures (WAV, Ogg Opus or Vorbis, MP3) and
 * decodes an opened stream whole into one interleaved buffer. DecodeWhole works with any decoder
 * OpenSoundDecoder returns.
 */
#include "platform/sound/SoundDecoder.h"

#include <cstring>

namespace platform_sound {

namespace {

// False when the bytes end before at plus the text's length, so short input is never read past.
bool StartsWith(const uint8_t* bytes, size_t size, const char* text, size_t at = 0) {
  const size_t length = std::strlen(text);
  return size >= at + length && std::memcmp(bytes + at, text, length) == 0;
}

// The first Ogg page of an Opus stream carries "OpusHead" as its packet.
bool IsOggOpus(const uint8_t* bytes, size_t size) {
  // Searches at most the first 128 bytes.
  const size_t limit = size < 128 ? size : 128;
  for (size_t at = 0; at + 8 <= limit; ++at) {
    if (std::memcmp(bytes + at, "OpusHead", 8) == 0) return true;
  }
  return false;
}

bool IsMpegAudioFrame(const uint8_t* bytes, size_t size) {
  // Needs the frame sync, eleven set bits, across the first two bytes.
  if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return false;
  const int layer = (bytes[1] >> 1) & 3;
  const int bitrate = bytes[2] >> 4;
  const int rate = (bytes[2] >> 2) & 3;
  // Rejects the reserved layer code, the bad bitrate index and the reserved sample rate index.
  return layer != 0 && bitrate != 15 && rate != 3;
}

}  // namespace

SoundFormat DetectSoundFormat(const uint8_t* bytes, size_t size) {
  if (StartsWith(bytes, size, "RIFF") && StartsWith(bytes, size, "WAVE", 8)) return SoundFormat::Wav;
  if (StartsWith(bytes, size, "OggS")) return IsOggOpus(bytes, size) ? SoundFormat::Opus : SoundFormat::Vorbis;
  if (StartsWith(bytes, size, "ID3") || IsMpegAudioFrame(bytes, size)) return SoundFormat::Mp3;
  return SoundFormat::Unknown;
}

std::unique_ptr<SoundDecoder> OpenSoundDecoder(const SoundBytes& bytes) {
  if (!bytes) return nullptr;
  switch (DetectSoundFormat(bytes->data(), bytes->size())) {
    case SoundFormat::Wav: return OpenWavDecoder(bytes);
    case SoundFormat::Vorbis: return OpenVorbisDecoder(bytes);
    case SoundFormat::Opus: return OpenOpusDecoder(bytes);
    case SoundFormat::Mp3: return OpenMp3Decoder(bytes);
    case SoundFormat::Unknown: break;
  }
  return nullptr;
}

bool DecodeWhole(SoundDecoder& decoder, std::vector<float>& pcm, int64_t maxFrames) {
  constexpr int32_t BLOCK = 4096;
  pcm.clear();
  // Reserves only for a known length within the cap.
  if (decoder.length > 0 && decoder.length <= maxFrames) {
    pcm.reserve(static_cast<size_t>(decoder.length * decoder.channels));
  }
  int64_t frames = 0;
  while (frames < maxFrames) {
    const size_t at = pcm.size();
    // Grows by a whole block, then trims to the frames actually read.
    pcm.resize(at + static_cast<size_t>(BLOCK * decoder.channels));
    const int32_t got = decoder.Read(pcm.data() + at, BLOCK);
    pcm.resize(at + static_cast<size_t>((got > 0 ? got : 0) * decoder.channels));
    if (got <= 0) break;
    frames += got;
  }
  // The last block can overshoot: with maxFrames 5000, two blocks give 8192 frames, cut to 5000.
  if (frames > maxFrames) pcm.resize(static_cast<size_t>(maxFrames * decoder.channels));
  pcm.shrink_to_fit();
  return !pcm.empty();
}

}  // namespace platform_sound

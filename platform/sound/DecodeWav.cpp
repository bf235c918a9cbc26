// RIFF WAVE: integer PCM of 8, 16, 24 and 32 bits and float of 32 and 64
// bits, plain or in the extensible format. Every chunk size is checked
// against the bytes left; a data chunk longer than the file is cut to it.
#include <cstring>

#include "platform/sound/SoundDecoder.h"
#include "platform/system/LittleEndian.h"

namespace platform_sound {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// The highest rate accepted.
constexpr uint32_t MAX_RATE = 768000;

struct WavLayout {
  uint16_t format = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
  size_t dataOffset = 0;
  size_t dataSize = 0;
  bool haveFormat = false;
  bool haveData = false;
};

// Reads the fields of the 16-byte base format; the byte rate at offset 8 is not read. For the
// extensible format, the sub-format at offset 24 replaces the format code.
bool ReadFormatChunk(const uint8_t* chunk, size_t size, WavLayout& layout) {
  if (size < 16) return false;
  layout.format = ReadLittle16(chunk);
  layout.channels = ReadLittle16(chunk + 2);
  layout.rate = ReadLittle32(chunk + 4);
  layout.blockAlign = ReadLittle16(chunk + 12);
  layout.bits = ReadLittle16(chunk + 14);
  if (layout.format == FORMAT_EXTENSIBLE) {
    if (size < 26) return false;
    layout.format = ReadLittle16(chunk + 24);  // the first two bytes of the sub-format
  }
  layout.haveFormat = true;
  return true;
}

bool ReadLayout(const std::vector<uint8_t>& bytes, WavLayout& layout) {
  // Chunks start after the 12-byte RIFF header, whose tags are not checked. The walk stops once
  // both chunks are found.
  size_t at = 12;
  while (at + 8 <= bytes.size() && !(layout.haveFormat && layout.haveData)) {
    const uint8_t* header = bytes.data() + at;
    const size_t size = ReadLittle32(header + 4);
    // The loop condition keeps at + 8 within the bytes, so this cannot underflow.
    const size_t left = bytes.size() - at - 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      // A format chunk must fit whole; a data chunk may be cut to the bytes left.
      if (size > left || !ReadFormatChunk(header + 8, size, layout)) return false;
    } else if (std::memcmp(header, "data", 4) == 0) {
      layout.dataOffset = at + 8;
      layout.dataSize = size < left ? size : left;
      layout.haveData = true;
    }
    // A chunk running past the end leaves nothing after it to read.
    if (size > left) break;
    // Chunks are padded to an even size: a 9-byte chunk moves on 8 + 9 + 1 = 18 bytes.
    at += 8 + size + (size & 1);
  }
  return layout.haveFormat && layout.haveData;
}

bool LayoutIsPlayable(const WavLayout& layout) {
  if (layout.channels < 1 || layout.rate < 1 || layout.rate > MAX_RATE) return false;
  const bool integer =
      layout.format == FORMAT_PCM && (layout.bits == 8 || layout.bits == 16 || layout.bits == 24 || layout.bits == 32);
  const bool floating = layout.format == FORMAT_FLOAT && (layout.bits == 32 || layout.bits == 64);
  if (!integer && !floating) return false;
  // The block align must match channels and sample size, 4 for 16-bit stereo; this also keeps it
  // nonzero for the frame count in the constructor.
  return layout.blockAlign == layout.channels * (layout.bits / 8);
}

class WavDecoder final : public SoundDecoder {
 public:
  WavDecoder(SoundBytes bytes, const WavLayout& layout) : bytes_(std::move(bytes)), layout_(layout) {
    rate = static_cast<int32_t>(layout.rate);
    channels = layout.channels >= 2 ? 2 : 1;
    // Whole frames only; a partial frame at the end of the data is dropped.
    length = static_cast<int64_t>(layout.dataSize / layout.blockAlign);
  }

  int32_t Read(float* out, int32_t frames) override {
    int32_t done = 0;
    const uint8_t* data = bytes_->data() + layout_.dataOffset;
    // Stopping at length keeps every frame read inside the data chunk.
    while (done < frames && next_ < length) {
      const uint8_t* frame = data + next_ * layout_.blockAlign;
      // Only the first one or two channels are read; the block align skips the rest.
      for (int32_t channel = 0; channel < channels; ++channel) {
        *out++ = Sample(frame + channel * (layout_.bits / 8));
      }
      ++next_;
      ++done;
    }
    return done;
  }

  bool Seek(int64_t frame) override {
    if (frame < 0 || frame > length) return false;
    next_ = frame;
    return true;
  }

 private:
  float Sample(const uint8_t* p) const {
    if (layout_.format == FORMAT_FLOAT) {
      if (layout_.bits == 32) {
        float value;
        uint32_t raw = ReadLittle32(p);
        std::memcpy(&value, &raw, 4);
        return value;
      }
      double value;
      // The 8 bytes are assembled from two little-endian halves before being reinterpreted as a
      // double.
      uint64_t raw = ReadLittle32(p) | (static_cast<uint64_t>(ReadLittle32(p + 4)) << 32);
      std::memcpy(&value, &raw, 8);
      return static_cast<float>(value);
    }
    switch (layout_.bits) {
      // 8-bit samples are unsigned, with 128 as silence.
      case 8: return (static_cast<int32_t>(p[0]) - 128) / 128.0f;
      case 16: return static_cast<int16_t>(ReadLittle16(p)) / 32768.0f;
      case 24: {
        // The three bytes go into the top of 32 bits, so the sign lands in bit 31; dividing by
        // 2^31 maps 0x7FFFFF to just under 1.
        const int32_t value =
            static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                                 (static_cast<uint32_t>(p[2]) << 24));
        return static_cast<float>(value / 2147483648.0);
      }
      default: return static_cast<float>(static_cast<int32_t>(ReadLittle32(p)) / 2147483648.0);
    }
  }

  SoundBytes bytes_;
  WavLayout layout_;
  int64_t next_ = 0;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenWavDecoder(const SoundBytes& bytes) {
  WavLayout layout;
  if (!ReadLayout(*bytes, layout) || !LayoutIsPlayable(layout)) return nullptr;
  return std::make_unique<WavDecoder>(bytes, layout);
}

}  // namespace platform_sound

#pragma once
// Little-endian words of the file formats read byte by byte (RIFF sounds and
// SoundFonts, bitmaps).
#include <cstdint>

inline uint16_t ReadLittle16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

inline uint32_t ReadLittle32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

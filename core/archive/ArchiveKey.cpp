// CRC-32, the archive key and enciphering.
#include <cstring>
#include <string>

#include "core/archive/ArchiveCodec.h"
#include "core/archive/BuiltInKeys.h"

namespace {

// The table is built once, on first use: the reflected CRC-32 table, one entry per byte value,
// each from eight shift-and-xor steps.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> values{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      values[n] = c;
    }
    return values;
  }();
  return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t length) {
  const auto& table = CrcTable();
  // The CRC starts from all ones and is inverted at the end; a length of zero gives 0.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

ArchiveKey MakeArchiveKey(std::string_view keyString) {
  std::string work(keyString);
  // Strings of four bytes or more are used whole, zero bytes included. A shorter one is cut at its
  // first zero byte if it has one; otherwise the default key string is appended to it.
  if (work.size() < 4) {
    const size_t zero = work.find('\0');
    if (zero != std::string::npos) {
      work.resize(zero);
    } else {
      work += ArchiveDefaultKeyString();
    }
  }
  std::string even;
  std::string odd;
  even.reserve(work.size() / 2 + 1);
  odd.reserve(work.size() / 2);
  // Even-position bytes feed the first CRC and odd-position bytes the second. odd is empty only
  // when work has at most one byte, and its CRC is then taken as 0.
  for (size_t i = 0; i < work.size(); ++i) (i % 2 == 0 ? even : odd) += work[i];
  const uint32_t c1 = Crc32(reinterpret_cast<const uint8_t*>(even.data()), even.size());
  const uint32_t c2 = odd.empty() ? 0 : Crc32(reinterpret_cast<const uint8_t*>(odd.data()), odd.size());
  // The key has seven bytes: the four bytes of the first CRC, low byte first, then the low three
  // of the second.
  return ArchiveKey{static_cast<uint8_t>(c1),       static_cast<uint8_t>(c1 >> 8), static_cast<uint8_t>(c1 >> 16),
                    static_cast<uint8_t>(c1 >> 24), static_cast<uint8_t>(c2),      static_cast<uint8_t>(c2 >> 8),
                    static_cast<uint8_t>(c2 >> 16)};
}

void ApplyArchiveKey(uint8_t* bytes, size_t length, uint64_t position, const ArchiveKey& key) {
  size_t i = 0;
  // The key phase follows the absolute position, so any slice of a stream can be processed on its
  // own. Position 10 starts at key byte 3 and needs four single bytes to reach phase 0.
  size_t keyIndex = static_cast<size_t>(position % 7);
  // Single bytes until the key lines up with a 56-byte pattern (8 key
  // periods), then 8 bytes at a time.
  while (i < length && keyIndex != 0) {
    bytes[i++] ^= key[keyIndex];
    keyIndex = (keyIndex + 1) % 7;
  }
  if (length - i >= 56) {
    uint8_t pattern[56];
    for (size_t k = 0; k < 56; ++k) pattern[k] = key[k % 7];
    uint64_t words[7];
    // memcpy avoids alignment needs. Data and pattern are both copied bytewise, so the xor matches
    // the single-byte path on any byte order.
    std::memcpy(words, pattern, sizeof pattern);
    while (length - i >= 56) {
      for (size_t w = 0; w < 7; ++w) {
        uint64_t value;
        std::memcpy(&value, bytes + i + w * 8, 8);
        value ^= words[w];
        std::memcpy(bytes + i + w * 8, &value, 8);
      }
      // 56 is a multiple of 7, so the phase is still 0 after every block and the tail loop carries
      // on from key byte 0.
      i += 56;
    }
  }
  while (i < length) {
    bytes[i++] ^= key[keyIndex];
    keyIndex = (keyIndex + 1) % 7;
  }
}

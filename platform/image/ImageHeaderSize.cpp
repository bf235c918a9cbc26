// The picture size a file's header declares, read by hand from the fields
// each format keeps it in, before any decoder makes anything.
#include <cstring>

#include "platform/image/ImageDecode.h"

namespace {

uint32_t Big16(const uint8_t* at) { return uint32_t{at[0]} << 8 | at[1]; }
uint32_t Big32(const uint8_t* at) { return Big16(at) << 16 | Big16(at + 2); }
uint32_t Little16(const uint8_t* at) { return uint32_t{at[1]} << 8 | at[0]; }
uint32_t Little32(const uint8_t* at) { return Little16(at + 2) << 16 | Little16(at); }

}  // namespace

// The header chunk comes first, its width and height first in it.
bool ReadPngSize(const uint8_t* bytes, std::size_t size, ImageSize* found) {
  if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
  *found = {Big32(bytes + 16), Big32(bytes + 20)};
  return true;
}

// The info header after the 14-byte file header: OS/2's of 12 bytes holds
// 16-bit sides, every later one signed 32-bit sides (a negative height runs
// top down).
bool ReadBmpSize(const uint8_t* bytes, std::size_t size, ImageSize* found) {
  if (size < 26) return false;
  if (Little32(bytes + 14) == 12) {
    *found = {Little16(bytes + 18), Little16(bytes + 20)};
    return true;
  }
  const int64_t width = static_cast<int32_t>(Little32(bytes + 18));
  const int64_t height = static_cast<int32_t>(Little32(bytes + 22));
  *found = {width < 0 ? -width : width, height < 0 ? -height : height};
  return true;
}

namespace {

// A TIFF file's words, in its byte order.
struct TiffWords {
  bool big = false;
  uint32_t Read16(const uint8_t* at) const { return big ? Big16(at) : Little16(at); }
  uint32_t Read32(const uint8_t* at) const { return big ? Big32(at) : Little32(at); }
};

// A size field's one value as libtiff reads it: of any integer type of up to
// 64 bits, signed or not, holding a size of 32 bits; in the field itself, but
// for the 64-bit types, whose value lies at the offset the field holds.
// Negative for a value libtiff refuses (negative, past 32 bits, or of
// another type).
int64_t ReadTiffSizeValue(const uint8_t* bytes, std::size_t size, const uint8_t* entry, TiffWords words) {
  enum : uint32_t {
    TIFF_TYPE_BYTE = 1,
    TIFF_TYPE_SHORT = 3,
    TIFF_TYPE_LONG = 4,
    TIFF_TYPE_SBYTE = 6,
    TIFF_TYPE_SSHORT = 8,
    TIFF_TYPE_SLONG = 9,
    TIFF_TYPE_LONG8 = 16,
    TIFF_TYPE_SLONG8 = 17,
  };
  const uint8_t* value = entry + 8;
  switch (words.Read16(entry + 2)) {
    case TIFF_TYPE_BYTE: return value[0];
    case TIFF_TYPE_SBYTE: return static_cast<int8_t>(value[0]);
    case TIFF_TYPE_SHORT: return words.Read16(value);
    case TIFF_TYPE_SSHORT: return static_cast<int16_t>(words.Read16(value));
    case TIFF_TYPE_LONG: return words.Read32(value);
    case TIFF_TYPE_SLONG: return static_cast<int32_t>(words.Read32(value));
    case TIFF_TYPE_LONG8:
    case TIFF_TYPE_SLONG8: {
      const std::size_t offset = words.Read32(value);
      if (offset > size || size - offset < 8) return -1;
      const uint8_t* word = bytes + offset;
      const uint32_t high = words.Read32(words.big ? word : word + 4);
      return high == 0 ? int64_t{words.Read32(words.big ? word + 4 : word)} : -1;
    }
    default: return -1;
  }
}

}  // namespace

// The image width and length fields of the first directory, each of one
// value, in the file's byte order.
bool ReadTiffSize(const uint8_t* bytes, std::size_t size, ImageSize* found) {
  constexpr uint32_t TIFF_TAG_WIDTH = 256;
  constexpr uint32_t TIFF_TAG_LENGTH = 257;
  const TiffWords words{bytes[0] == 'M'};
  if (size < 8) return false;
  const std::size_t directory = words.Read32(bytes + 4);
  if (directory > size - 2) return false;
  const std::size_t entries = words.Read16(bytes + directory);
  if (entries > (size - directory - 2) / 12) return false;
  int64_t sides[2] = {-1, -1};
  bool seen[2] = {false, false};
  for (std::size_t i = 0; i < entries; ++i) {
    const uint8_t* entry = bytes + directory + 2 + 12 * i;
    const uint32_t tag = words.Read16(entry);
    // libtiff reads the first of repeated fields, and refuses the file when
    // that one does not hold one size.
    if ((tag != TIFF_TAG_WIDTH && tag != TIFF_TAG_LENGTH) || seen[tag - TIFF_TAG_WIDTH]) continue;
    seen[tag - TIFF_TAG_WIDTH] = true;
    if (words.Read32(entry + 4) == 1) sides[tag - TIFF_TAG_WIDTH] = ReadTiffSizeValue(bytes, size, entry, words);
  }
  if (sides[0] < 0 || sides[1] < 0) return false;
  *found = {sides[0], sides[1]};
  return true;
}

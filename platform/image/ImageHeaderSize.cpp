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

// The image width and length fields of the first directory, each one short
// or long value, in the file's byte order.
bool ReadTiffSize(const uint8_t* bytes, std::size_t size, ImageSize* found) {
  constexpr uint32_t TIFF_TAG_WIDTH = 256;
  constexpr uint32_t TIFF_TAG_LENGTH = 257;
  constexpr uint32_t TIFF_TYPE_SHORT = 3;
  constexpr uint32_t TIFF_TYPE_LONG = 4;
  const bool big = bytes[0] == 'M';
  auto read16 = [big](const uint8_t* at) { return big ? Big16(at) : Little16(at); };
  auto read32 = [big](const uint8_t* at) { return big ? Big32(at) : Little32(at); };
  if (size < 8) return false;
  const std::size_t directory = read32(bytes + 4);
  if (directory > size - 2) return false;
  const std::size_t entries = read16(bytes + directory);
  if (entries > (size - directory - 2) / 12) return false;
  int64_t sides[2] = {-1, -1};
  for (std::size_t i = 0; i < entries; ++i) {
    const uint8_t* entry = bytes + directory + 2 + 12 * i;
    const uint32_t tag = read16(entry);
    const uint32_t type = read16(entry + 2);
    // libtiff keeps the first of repeated fields.
    if ((tag != TIFF_TAG_WIDTH && tag != TIFF_TAG_LENGTH) || read32(entry + 4) != 1 ||
        sides[tag - TIFF_TAG_WIDTH] >= 0) {
      continue;
    }
    if (type == TIFF_TYPE_SHORT) sides[tag - TIFF_TAG_WIDTH] = read16(entry + 8);
    if (type == TIFF_TYPE_LONG) sides[tag - TIFF_TAG_WIDTH] = read32(entry + 8);
  }
  if (sides[0] < 0 || sides[1] < 0) return false;
  *found = {sides[0], sides[1]};
  return true;
}

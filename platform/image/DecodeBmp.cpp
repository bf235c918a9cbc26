// Windows and OS/2 bitmaps: 1, 4 and 8 bits through a palette (8 and 4 also
// run-length coded), 16 and 32 bits with default or given channel masks, 24
// bits; stored bottom-up or top-down. 32-bit pixels count as having alpha only
// when the header gives an alpha mask and some pixel uses it.
#include <algorithm>
#include <array>

#include "platform/image/ImageDecode.h"
#include "platform/image/ImageStore.h"
#include "platform/system/LittleEndian.h"

namespace {

constexpr uint32_t BMP_RGB = 0;
constexpr uint32_t BMP_RLE8 = 1;
constexpr uint32_t BMP_RLE4 = 2;
constexpr uint32_t BMP_BITFIELDS = 3;
constexpr uint32_t BMP_ALPHABITFIELDS = 6;

// 32 bits wide, as the header arithmetic reads its 16-bit fields.
uint32_t ReadU16(const uint8_t* p) { return ReadLittle16(p); }

// One channel mask: where its bits are and how to widen them to 8 bits.
struct ChannelMask {
  uint32_t mask = 0;
  int32_t shift = 0;
  uint32_t maximum = 0;

  explicit ChannelMask(uint32_t value = 0) : mask(value) {
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    maximum = mask >> shift;
  }
  uint32_t Extract(uint32_t pixel) const {
    if (maximum == 0) return 0;
    return static_cast<uint32_t>((static_cast<uint64_t>((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
  }
};

struct BmpHeader {
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  uint32_t bitsPerPixel = 0;
  uint32_t compression = BMP_RGB;
  uint32_t colourCount = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  bool alphaMaskGiven = false;
  std::size_t paletteOffset = 0;
  std::size_t paletteEntrySize = 4;
  std::size_t dataOffset = 0;
};

bool ReadHeader(const uint8_t* bytes, std::size_t size, BmpHeader* header) {
  if (size < 26) return false;
  header->dataOffset = ReadLittle32(bytes + 10);
  const uint32_t infoSize = ReadLittle32(bytes + 14);
  if (infoSize < 12 || infoSize > size - 14) return false;
  const uint8_t* info = bytes + 14;
  if (infoSize == 12) {
    header->width = ReadU16(info + 4);
    header->height = ReadU16(info + 6);
    header->bitsPerPixel = ReadU16(info + 10);
    header->paletteEntrySize = 3;
  } else {
    if (infoSize < 40) return false;
    header->width = static_cast<int32_t>(ReadLittle32(info + 4));
    header->height = static_cast<int32_t>(ReadLittle32(info + 8));
    header->bitsPerPixel = ReadU16(info + 14);
    header->compression = ReadLittle32(info + 16);
    header->colourCount = ReadLittle32(info + 32);
  }
  header->paletteOffset = 14 + infoSize;
  if (header->height < 0) {
    header->topDown = true;
    header->height = -header->height;
  }
  if (header->compression == BMP_BITFIELDS || header->compression == BMP_ALPHABITFIELDS) {
    const std::size_t maskCount = header->compression == BMP_ALPHABITFIELDS ? 4 : 3;
    // Masks follow a 40-byte header, or sit inside a longer one.
    const std::size_t maskOffset = 14 + 40;
    if (maskOffset + 4 * maskCount > size) return false;
    for (std::size_t i = 0; i < maskCount; ++i) header->masks[i] = ReadLittle32(bytes + maskOffset + 4 * i);
    if (infoSize == 40) header->paletteOffset += 4 * maskCount;
    if (maskCount == 4 || infoSize >= 56) {
      if (maskCount == 3) header->masks[3] = ReadLittle32(bytes + 14 + 52);
      header->alphaMaskGiven = header->masks[3] != 0;
    }
  } else if (header->bitsPerPixel == 16) {
    header->masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (header->bitsPerPixel == 32) {
    header->masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  }
  return IsAcceptableImageSize(header->width, header->height);
}

bool ReadPalette(const uint8_t* bytes, std::size_t size, const BmpHeader& header, std::vector<uint32_t>* palette) {
  const uint32_t full = 1u << header.bitsPerPixel;
  const uint32_t count = (header.colourCount == 0 || header.colourCount > full) ? full : header.colourCount;
  if (header.paletteOffset > size) return false;
  // Some writers give fewer entries than they claim: take what is there.
  const std::size_t available = (size - header.paletteOffset) / header.paletteEntrySize;
  palette->assign(full, 0xFF000000u);
  for (std::size_t i = 0; i < std::min<std::size_t>(count, available); ++i) {
    const uint8_t* entry = bytes + header.paletteOffset + i * header.paletteEntrySize;
    (*palette)[i] =
        0xFF000000u | (static_cast<uint32_t>(entry[2]) << 16) | (static_cast<uint32_t>(entry[1]) << 8) | entry[0];
  }
  return true;
}

std::size_t PixelCount(const BmpHeader& header) {
  return static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
}

// Row r of the file (bottom row first unless top-down) is image row RowOf(r).
int32_t ImageRow(const BmpHeader& header, int64_t fileRow) {
  return static_cast<int32_t>(header.topDown ? fileRow : header.height - 1 - fileRow);
}

// The pixels are made only once the file is known to hold all their rows,
// whose length the header gives.
bool DecodeUncompressed(const uint8_t* bytes, std::size_t size, const BmpHeader& header,
                        const std::vector<uint32_t>& palette, DecodedImage* image) {
  const uint64_t stride = ((static_cast<uint64_t>(header.width) * header.bitsPerPixel + 31) / 32) * 4;
  if (header.dataOffset > size || stride * static_cast<uint64_t>(header.height) > size - header.dataOffset) {
    return false;
  }
  image->MakePixels(image->width, image->height);  // every pixel of every row is written below
  const ChannelMask red(header.masks[0]), green(header.masks[1]), blue(header.masks[2]), alpha(header.masks[3]);
  bool anyAlpha = false;
  for (int64_t fileRow = 0; fileRow < header.height; ++fileRow) {
    const uint8_t* in = bytes + header.dataOffset + fileRow * stride;
    uint32_t* out = image->pixels.data() + static_cast<std::size_t>(ImageRow(header, fileRow)) * image->width;
    for (int64_t x = 0; x < header.width; ++x) {
      uint32_t pixel = 0xFF000000u;
      switch (header.bitsPerPixel) {
        case 1: pixel = palette[(in[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: pixel = palette[(in[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15]; break;
        case 8: pixel = palette[in[x]]; break;
        case 24:
          pixel = 0xFF000000u | (static_cast<uint32_t>(in[x * 3 + 2]) << 16) |
                  (static_cast<uint32_t>(in[x * 3 + 1]) << 8) | in[x * 3];
          break;
        case 16:
        case 32: {
          const uint32_t value = header.bitsPerPixel == 16 ? ReadU16(in + x * 2) : ReadLittle32(in + x * 4);
          uint32_t a = 255;
          if (header.alphaMaskGiven) {
            a = alpha.Extract(value);
            anyAlpha = anyAlpha || a != 0;
          }
          pixel = (a << 24) | (red.Extract(value) << 16) | (green.Extract(value) << 8) | blue.Extract(value);
          break;
        }
        default: return false;
      }
      out[x] = pixel;
    }
  }
  // An alpha mask whose every value is 0 is a writer's habit, not a fully
  // transparent picture.
  image->hasAlpha = anyAlpha;
  if (header.alphaMaskGiven && !anyAlpha) {
    for (uint32_t& pixel : image->pixels) pixel |= 0xFF000000u;
  }
  return true;
}

// Run-length coded 8 or 4 bits, walked once to see that the codes reach their
// end-of-bitmap code within the data (without it the file was cut short)
// before the pixels are made, and again to draw them: a header declaring a
// large picture over a few bytes of runs costs no more than those bytes.
// Pixels the runs skip keep palette entry 0; runs beyond the picture are
// dropped.
bool WalkRuns(const uint8_t* bytes, std::size_t size, const BmpHeader& header, const std::vector<uint32_t>& palette,
              DecodedImage* image) {
  const bool fourBits = header.compression == BMP_RLE4;
  const bool draw = image != nullptr;
  std::size_t at = header.dataOffset;
  int64_t x = 0;
  int64_t fileRow = 0;
  auto put = [&](uint32_t index) {
    if (x < header.width && fileRow < header.height) {
      image->pixels[static_cast<std::size_t>(ImageRow(header, fileRow)) * image->width + x] = palette[index];
    }
    ++x;
  };
  while (true) {
    if (at + 2 > size) return false;
    const uint32_t count = bytes[at];
    const uint32_t value = bytes[at + 1];
    at += 2;
    if (count > 0) {
      if (!draw) continue;
      for (uint32_t i = 0; i < count; ++i) put(fourBits ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
    } else if (value == 0) {
      x = 0;
      ++fileRow;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (at + 2 > size) return false;
      x += bytes[at];
      fileRow += bytes[at + 1];
      at += 2;
    } else {
      const std::size_t dataBytes = fourBits ? (value + 1) / 2 : value;
      if (at + dataBytes > size) return false;
      for (uint32_t i = 0; draw && i < value; ++i) {
        const uint32_t byte = bytes[at + (fourBits ? i / 2 : i)];
        put(fourBits ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
      }
      at += (dataBytes + 1) & ~std::size_t{1};
    }
  }
}

bool DecodeRunLength(const uint8_t* bytes, std::size_t size, const BmpHeader& header,
                     const std::vector<uint32_t>& palette, DecodedImage* image) {
  if (header.topDown || header.dataOffset > size || !WalkRuns(bytes, size, header, palette, nullptr)) return false;
  image->pixels.assign(PixelCount(header), palette[0]);
  return WalkRuns(bytes, size, header, palette, image);
}

}  // namespace

bool DecodeBmp(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  BmpHeader header;
  if (!ReadHeader(bytes, size, &header)) return false;
  const uint32_t bits = header.bitsPerPixel;
  const bool paletted = bits == 1 || bits == 4 || bits == 8;
  const bool runLength = header.compression == BMP_RLE8 || header.compression == BMP_RLE4;
  switch (header.compression) {
    case BMP_RGB:
      if (!paletted && bits != 16 && bits != 24 && bits != 32) return false;
      break;
    case BMP_RLE8:
      if (bits != 8) return false;
      break;
    case BMP_RLE4:
      if (bits != 4) return false;
      break;
    case BMP_BITFIELDS:
    case BMP_ALPHABITFIELDS:
      if (bits != 16 && bits != 32) return false;
      break;
    default: return false;
  }
  std::vector<uint32_t> palette;
  if (paletted && !ReadPalette(bytes, size, header, &palette)) return false;
  image->width = static_cast<int32_t>(header.width);
  image->height = static_cast<int32_t>(header.height);
  image->hasAlpha = false;
  return runLength ? DecodeRunLength(bytes, size, header, palette, image)
                   : DecodeUncompressed(bytes, size, header, palette, image);
}

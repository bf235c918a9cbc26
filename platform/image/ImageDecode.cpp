/*
 * Picks the decoder or size reader for a file held whole in memory by its first bytes, then hands
 * the bytes to it. ReadersOf matches the eight-byte PNG signature, JPEG's FF D8 FF, BMP's "BM",
 * and TIFF's "II" or "MM" followed by 42 in that byte order. Unknown or too-short input gives
 * null, so both DecodeImage and ReadImageSize return false without calling any reader.
 */
#include "platform/image/ImageDecode.h"

#include <cstring>

void DecodedImage::MakePixels(int32_t newWidth, int32_t newHeight) {
  width = newWidth;
  height = newHeight;
  // The count is multiplied in size_t, so sides such as 50000 by 50000 (2.5 billion pixels) do not
  // overflow 32-bit int arithmetic.
  pixels = PixelWords(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight));
}

namespace {

// The readers of the format a file's first bytes name.
struct FormatReaders {
  bool (*decode)(const uint8_t* bytes, std::size_t size, DecodedImage* image);
  bool (*readSize)(const uint8_t* bytes, std::size_t size, ImageSize* found);
};

const FormatReaders* ReadersOf(const uint8_t* bytes, std::size_t size) {
  static const FormatReaders PNG{DecodePng, ReadPngSize};
  static const FormatReaders JPEG{DecodeJpeg, ReadJpegSize};
  static const FormatReaders BMP{DecodeBmp, ReadBmpSize};
  static const FormatReaders TIFF{DecodeTiff, ReadTiffSize};
  // The checks below read up to bytes[3], so this guard keeps them in range; the PNG test needs
  // its own eight-byte check.
  if (bytes == nullptr || size < 4) return nullptr;
  static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(bytes, PNG_SIGNATURE, 8) == 0) return &PNG;
  if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return &JPEG;
  if (bytes[0] == 'B' && bytes[1] == 'M') return &BMP;
  if ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
      (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42)) {
    return &TIFF;
  }
  return nullptr;
}

}  // namespace

bool DecodeImage(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  const FormatReaders* readers = ReadersOf(bytes, size);
  return readers != nullptr && readers->decode(bytes, size, image);
}

bool ReadImageSize(const uint8_t* bytes, std::size_t size, ImageSize* found) {
  const FormatReaders* readers = ReadersOf(bytes, size);
  return readers != nullptr && readers->readSize(bytes, size, found);
}

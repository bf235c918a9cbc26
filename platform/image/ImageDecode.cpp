#include "platform/image/ImageDecode.h"

#include <cstring>

void DecodedImage::MakePixels(int32_t newWidth, int32_t newHeight) {
  width = newWidth;
  height = newHeight;
  pixels = PixelWords(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight));
}

ImageFormat ImageFormatOf(const uint8_t* bytes, std::size_t size) {
  if (bytes == nullptr || size < 4) return ImageFormat::None;
  static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 8 && std::memcmp(bytes, PNG_SIGNATURE, 8) == 0) return ImageFormat::Png;
  if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
  if (bytes[0] == 'B' && bytes[1] == 'M') return ImageFormat::Bmp;
  if ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
      (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42)) {
    return ImageFormat::Tiff;
  }
  return ImageFormat::None;
}

bool DecodeImage(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  switch (ImageFormatOf(bytes, size)) {
    case ImageFormat::Png: return DecodePng(bytes, size, image);
    case ImageFormat::Jpeg: return DecodeJpeg(bytes, size, image);
    case ImageFormat::Bmp: return DecodeBmp(bytes, size, image);
    case ImageFormat::Tiff: return DecodeTiff(bytes, size, image);
    case ImageFormat::None: break;
  }
  return false;
}

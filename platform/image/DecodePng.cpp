// PNG through libpng's simplified reader: palette, grey, 16-bit, tRNS and
// interlaced files all come out as 8-bit BGRA, which in memory is our
// little-endian 0xAARRGGBB. Its errors come back as a result, not a jump.
#include <bit>
#include <cstring>

#include "platform/image/ImageDecode.h"
#include "platform/image/ImageLibraries.h"
#include "platform/image/ImageStore.h"

static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as 0xAARRGGBB");

namespace {

// libpng's simplified reader stops after the image data; a file cut short
// after it still lacks its end chunk, which must be there.
bool HasEndChunk(const uint8_t* bytes, std::size_t size) {
  static const uint8_t END_CHUNK[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
  for (std::size_t at = size >= 12 ? size - 12 : 0; at + 12 <= size; --at) {
    if (std::memcmp(bytes + at, END_CHUNK, 8) == 0) return true;
    if (at == 0) break;
  }
  return false;
}

// A file holds a picture only if it has at least its packed samples over
// deflate's greatest ratio: a smaller one is refused before its pixels are
// made. The header is the first chunk, read whole by libpng already.
bool CanHoldPicture(const uint8_t* bytes, std::size_t size, uint64_t width, uint64_t height) {
  const uint32_t bitDepth = bytes[24];
  const uint32_t colourType = bytes[25];
  const uint32_t samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  const uint64_t packedBytes = width * height * bitDepth * samples / 8;
  return static_cast<uint64_t>(size) * DEFLATE_MOST_BYTES_PER_BYTE >= packedBytes;
}

}  // namespace

bool DecodePng(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  const PngLibrary* libpng = OpenPngLibrary();
  if (libpng == nullptr || !HasEndChunk(bytes, size)) return false;
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  if (!libpng->png_image_begin_read_from_memory(&png, bytes, size)) return false;
  if (!IsAcceptableImageSize(png.width, png.height) || !CanHoldPicture(bytes, size, png.width, png.height)) {
    libpng->png_image_free(&png);
    return false;
  }
  image->hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_BGRA;
  image->width = static_cast<int32_t>(png.width);
  image->height = static_cast<int32_t>(png.height);
  image->pixels.assign(static_cast<std::size_t>(png.width) * png.height, 0);
  if (!libpng->png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    libpng->png_image_free(&png);
    return false;
  }
  return true;
}

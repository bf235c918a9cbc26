// TIFF through libtiff, read from memory by client procedures. libtiff turns
// every photometric form into 8-bit RGBA.
#include <algorithm>
#include <cstring>

#include "platform/image/ImageDecode.h"
#include "platform/image/ImageStore.h"
#include "platform/image/PixelMath.h"
#include "platform/image/TiffLibrary.h"

namespace {

struct MemoryFile {
  const uint8_t* bytes;
  std::size_t size;
  std::size_t position;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (count <= 0 || file->position >= file->size) return 0;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), file->size - file->position);
  std::memcpy(buffer, file->bytes + file->position, n);
  file->position += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = file->size;
  const uint64_t target = base + offset;
  if (target < base) return static_cast<toff_t>(-1);
  file->position = static_cast<std::size_t>(std::min<uint64_t>(target, SIZE_MAX));
  return target;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size; }

// Whether libtiff can make the picture at all (its form and codec), and
// whether the file is long enough for it, before its pixels are made.
// Uncompressed samples take their full room, and every pixel has at least
// one sample; compressed data has no such bound worth its cost.
bool CanHoldPicture(const TiffLibrary& library, TIFF* tiff, std::size_t size, uint64_t width, uint64_t height) {
  char message[1024];
  if (!library.TIFFRGBAImageOK(tiff, message)) return false;
  uint16_t compression = COMPRESSION_NONE;
  uint16_t bitsPerSample = 1;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  return compression != COMPRESSION_NONE || width * height * bitsPerSample / 8 <= size;
}

}  // namespace

bool DecodeTiff(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  const TiffLibrary* library = OpenTiffLibrary();
  if (library == nullptr) return false;
  MemoryFile file{bytes, size, 0};
  TIFF* tiff = library->TIFFClientOpen("memory", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                       nullptr, nullptr);
  if (tiff == nullptr) return false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t extraSamples = 0;
  uint16_t* extraTypes = nullptr;
  bool decoded = false;
  if (library->TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) &&
      library->TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) && IsAcceptableImageSize(width, height) &&
      CanHoldPicture(*library, tiff, size, width, height)) {
    image->width = static_cast<int32_t>(width);
    image->height = static_cast<int32_t>(height);
    image->pixels.assign(static_cast<std::size_t>(width) * height, 0);
    library->TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraTypes);
    image->hasAlpha = extraSamples > 0;
    // Returns ABGR words (R in the low byte), top row first.
    decoded =
        library->TIFFReadRGBAImageOriented(tiff, width, height, image->pixels.data(), ORIENTATION_TOPLEFT, 0) != 0;
  }
  library->TIFFClose(tiff);
  if (!decoded) return false;
  // libtiff hands alpha back premultiplied; our decoders give it straight.
  for (uint32_t& pixel : image->pixels) {
    const uint32_t a = image->hasAlpha ? pixel >> 24 : 255;
    pixel = PackPixel(a, Unpremultiply(pixel & 0xFFu, a), Unpremultiply((pixel >> 8) & 0xFFu, a),
                      Unpremultiply((pixel >> 16) & 0xFFu, a));
  }
  return true;
}

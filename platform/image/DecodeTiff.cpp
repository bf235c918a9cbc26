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

// The most bytes one byte of a codec's data can make, where there is such a
// bound (0 where there is none worth its cost, as for the fax codecs, which
// code a blank row of any width in a bit or two).
// - Deflate: 1032 (DEFLATE_MOST_BYTES_PER_BYTE).
// - PackBits: a run is two bytes making at most 128 copies of one: 64.
// - LZW: a code takes at least 9 bits and stands for at most 4096 bytes (each
//   table entry is an earlier one plus a byte, and a 12-bit code names at
//   most entry 4095): 4096 * 8 / 9, rounded up, 3641. A loose bound: a full
//   table's longest string named again and again in 12-bit codes makes about
//   2560.
uint64_t MostBytesPerByte(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 3641;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return DEFLATE_MOST_BYTES_PER_BYTE;
    default: return 0;
  }
}

// Whether libtiff can make the picture at all (its form and codec), and
// whether the file is long enough for it, before its pixels are made. Every
// pixel has at least one sample, and the file holds all the data the codec
// makes them from.
bool CanHoldPicture(const TiffLibrary& library, TIFF* tiff, std::size_t size, uint64_t width, uint64_t height) {
  char message[1024];
  uint16_t compression = COMPRESSION_NONE;
  uint16_t bitsPerSample = 1;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  if (!library.TIFFIsCODECConfigured(compression) || !library.TIFFRGBAImageOK(tiff, message)) return false;
  const uint64_t ratio = MostBytesPerByte(compression);
  const uint64_t sampleBytes = width * height * bitsPerSample / 8;
  return ratio == 0 || (sampleBytes + ratio - 1) / ratio <= size;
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
    // Returns ABGR words (R in the low byte), top row first; stops at the
    // first strip or tile that cannot be decoded.
    decoded =
        library->TIFFReadRGBAImageOriented(tiff, width, height, image->pixels.data(), ORIENTATION_TOPLEFT, 1) != 0;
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

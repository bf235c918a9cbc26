#pragma once
// libtiff's own RGBA reading of a TIFF, to hold the decoders' pictures
// beside. Header only: a test program that includes it links libtiff.
#include <tiffio.h>

#include <cstdint>
#include <vector>

namespace test_support {

// The open file's first picture as libtiff's RGBA reading gives it, top row
// first, in 0xAARRGGBB words (alpha straight for an opaque picture); empty
// when the reading fails.
inline std::vector<uint32_t> ReadRgbaThroughLibtiff(TIFF* tiff) {
  uint32_t width = 0;
  uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  std::vector<uint32_t> raster(std::size_t{width} * height);
  if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1) == 0) return {};
  std::vector<uint32_t> pixels;
  pixels.reserve(raster.size());
  // ABGR words, red in the low byte.
  for (const uint32_t word : raster) {
    pixels.push_back((word & 0xFF000000u) | (word & 0xFFu) << 16 | (word & 0xFF00u) | (word >> 16 & 0xFFu));
  }
  return pixels;
}

}  // namespace test_support

#pragma once
// JPEG TIFFs whose strips or tiles are each a JPEG stream of its own, coded
// at a size the test chooses, and libtiff's own RGBA reading of a TIFF to
// hold the decoder's pictures beside.
#include <cstdint>
#include <vector>

#include "ImageTestSupport.h"

namespace image_test {

// A TIFF of the picture, grey or RGB of 8 bits, in tiles of 16 x 16 or in
// strips of 16 rows, each block coded by libtiff's JPEG encoder as a whole
// stream (its tables in it): a block inside the picture at its own size, the
// right column of tiles at edgeColumns wide (every strip at edgeColumns when
// in strips), the bottom row of tiles or the last strip at edgeRows tall.
// The part of a block inside the picture, or the whole block (libtiff's own
// writer codes a tile whole), or less, which leaves pixels unwritten. Pixels
// of a block past the picture are black.
struct JpegBlockTiff {
  bool grey = false;
  bool tiled = false;
  uint32_t edgeColumns = 0;
  uint32_t edgeRows = 0;
};
std::vector<uint8_t> EncodeJpegBlockTiff(const Picture& picture, const JpegBlockTiff& form);

// The TIFF's pixels as libtiff's RGBA reading gives them (top row first,
// 0xAARRGGBB, alpha straight for an opaque picture); empty when libtiff
// cannot read it.
std::vector<uint32_t> ReadThroughLibtiff(const std::vector<uint8_t>& file);

}  // namespace image_test

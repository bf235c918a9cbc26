#pragma once
// Whether a TIFF file is long enough for the picture its directory declares,
// told from the codec's least cost for a picture of that size, before any
// buffer of the picture is made: a header of a few hundred bytes declaring
// 8192 x 8192 pixels would otherwise cost the whole decode before its data
// ran out, and some codecs fill what is missing instead of failing. A codec
// whose strips declare a size of their own (JBIG) may declare no more than
// the picture, and a JPEG stream may code no less than the part of its block
// inside the picture.
#include <cstddef>
#include <cstdint>

#include "platform/image/TiffLibrary.h"

// compression: the directory's (COMPRESSION_NONE when it names none).
bool CanTiffHoldPicture(const TiffLibrary& library, TIFF* tiff, uint16_t compression, const uint8_t* bytes,
                        std::size_t size, uint64_t width, uint64_t height);

// The columns and rows of a strip or tile, of index block (of any plane), that
// lie inside the picture: a last strip, or a tile at the right or bottom edge,
// reaches past it.
struct TiffBlockInside {
  uint32_t columns = 0;
  uint32_t rows = 0;
};
TiffBlockInside InsideOfTiffBlock(const TiffLibrary& library, TIFF* tiff, uint32_t block);

#include "platform/image/TiffCodecBounds.h"

#include <algorithm>

#include "platform/image/ImageDecode.h"

namespace {

// The most bytes of samples (every sample of every pixel) one byte of a
// codec's data can make, for the codecs that code bytes whatever the picture:
// - Deflate: 1032 (DEFLATE_MOST_BYTES_PER_BYTE).
// - PackBits: a run is two bytes making at most 128 copies of one: 64.
// - LZW: a code takes at least 9 bits and stands for at most 4096 bytes (each
//   table entry is an earlier one plus a byte, and a 12-bit code names at
//   most entry 4095): 4096 * 8 / 9, rounded up, 3641. A loose bound: a full
//   table's longest string named again and again in 12-bit codes makes about
//   2560.
// - ThunderScan: a byte repeats the last 4-bit value at most 63 times,
//   whatever the samples of a pixel: 32.
// - PixarLog: deflate under 16-bit values, each standing for a sample of at
//   most 32 bits: twice deflate's.
// - SGILog: a run of two bytes makes 129 bytes of one byte plane; a pixel of
//   one sample of at most 32 bits has two planes, one of three such samples
//   four: 129 * 12 / 8, rounded up, 194.
// - SGILog24: three bytes a pixel of three samples of at most 32 bits: 4.
// - LZMA: the cheapest step, a repeated match of 273 bytes, takes fourteen
//   decisions of at least 0.022 bits each (the range coder's surest
//   probability is 2017 / 2048): about 7100, loosely 8192.
// - ZSTD: a block of one repeated byte takes four bytes for 128 KiB: 32768.
// - WebP, LERC and JBIG code a picture of one colour of any size in a few
//   dozen bytes, so no ratio holds for them; 16384 to one, more than any
//   picture but a nearly blank one reaches, is taken as the file's bound.
// 0 for a codec whose cost is not counted in bytes of samples.
uint64_t MostBytesPerByte(uint16_t compression) {
  constexpr uint64_t TIFF_BLANK_PICTURE_BYTES_PER_BYTE = 16384;
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_LZW: return 3641;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return DEFLATE_MOST_BYTES_PER_BYTE;
    case COMPRESSION_THUNDERSCAN: return 32;
    case COMPRESSION_PIXARLOG: return 2 * DEFLATE_MOST_BYTES_PER_BYTE;
    case COMPRESSION_SGILOG: return 194;
    case COMPRESSION_SGILOG24: return 4;
    case COMPRESSION_LZMA: return 8192;
    case COMPRESSION_ZSTD: return 32768;
    case COMPRESSION_WEBP:
    case COMPRESSION_LERC:
    case COMPRESSION_JBIG: return TIFF_BLANK_PICTURE_BYTES_PER_BYTE;
    default: return 0;
  }
}

uint64_t BlocksOf(uint64_t width, uint64_t height) { return ((width + 7) / 8) * ((height + 7) / 8); }

// Huffman-coded JPEG spends at least a bit on every 8 x 8 block of every
// component, as the plain JPEG decoder counts; a YCbCr picture's colour
// components are subsampled. Arithmetic-coded strips, which libtiff never
// writes, are held to the same bound.
uint64_t LeastJpegBits(const TiffLibrary& library, TIFF* tiff, uint64_t width, uint64_t height) {
  uint16_t samples = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t across = 1;
  uint16_t down = 1;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  library.TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  if (photometric == PHOTOMETRIC_YCBCR) library.TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
  const uint64_t colourAcross = std::max<uint64_t>(across, 1);
  const uint64_t colourDown = std::max<uint64_t>(down, 1);
  const uint64_t colourBlocks =
      BlocksOf((width + colourAcross - 1) / colourAcross, (height + colourDown - 1) / colourDown);
  return BlocksOf(width, height) + (samples > 0 ? samples - 1u : 0u) * colourBlocks;
}

// The picture as its data codes it: under planar configuration 2 every
// sample is a plane of its own, with rows of its own; a subsampled YCbCr
// picture codes its two colour samples once a block of pixels.
struct CodedLayout {
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t samples = 1;  // of a pixel, extra samples among them
  uint64_t planes = 1;
  uint64_t bitsPerSample = 1;
  uint64_t blockAcross = 1;  // the YCbCr subsampling
  uint64_t blockDown = 1;
};

CodedLayout ReadCodedLayout(const TiffLibrary& library, TIFF* tiff, uint16_t compression, uint64_t width,
                            uint64_t height) {
  uint16_t samples = 1;
  uint16_t bitsPerSample = 1;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  library.TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  CodedLayout layout{width, height, samples, planar == PLANARCONFIG_SEPARATE ? samples : uint64_t{1}, bitsPerSample};
  // The LogLuv codecs make samples of 32 bits whatever depth the directory
  // declares, as their ratios count.
  if (compression == COMPRESSION_SGILOG || compression == COMPRESSION_SGILOG24) layout.bitsPerSample = 32;
  if (photometric == PHOTOMETRIC_YCBCR && samples >= 3) {
    uint16_t across = 1;
    uint16_t down = 1;
    library.TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    layout.blockAcross = std::max<uint64_t>(across, 1);
    layout.blockDown = std::max<uint64_t>(down, 1);
  }
  return layout;
}

// Every sample bit the data codes: a luma sample a pixel and the other
// samples once a block of subsampled pixels (once a pixel without).
uint64_t SampleBits(const CodedLayout& layout) {
  const uint64_t pixels = layout.width * layout.height;
  const uint64_t blocks = ((layout.width + layout.blockAcross - 1) / layout.blockAcross) *
                          ((layout.height + layout.blockDown - 1) / layout.blockDown);
  return (pixels + (std::max<uint64_t>(layout.samples, 1) - 1) * blocks) * layout.bitsPerSample;
}

// The fewest bits the codec can code the picture in; the whole picture's
// sample bits for a codec with no known bound, which only a file of plain
// samples holds.
uint64_t LeastBits(const TiffLibrary& library, TIFF* tiff, uint16_t compression, const CodedLayout& layout) {
  const uint64_t rows = layout.height * layout.planes;
  switch (compression) {
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return LeastJpegBits(library, tiff, layout.width, layout.height);
    // A row takes a bit at least (a blank row coded against a blank one).
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return rows;
    // A row starts with a byte saying how it is coded.
    case COMPRESSION_NEXT: return rows * 8;
    default: break;
  }
  // At most 2^26 pixels of at most 2^32 bits each: it fits.
  const uint64_t sampleBits = SampleBits(layout);
  const uint64_t ratio = MostBytesPerByte(compression);
  if (ratio == 0) return sampleBits;
  return (sampleBits / 8 + ratio - 1) / ratio * 8;
}

// A big-endian word of a JBIG header, its bytes bit-reversed first as libtiff
// reverses a strip before decoding it under the first fill order.
uint64_t ReadJbigWord(const TiffLibrary& library, const uint8_t* bytes, bool reversed) {
  uint8_t word[4] = {bytes[0], bytes[1], bytes[2], bytes[3]};
  if (reversed) library.TIFFReverseBits(word, sizeof word);
  return uint64_t{word[0]} << 24 | uint64_t{word[1]} << 16 | uint64_t{word[2]} << 8 | word[3];
}

// A JBIG strip begins with a header of its own that gives the picture's
// width and height again (at bytes 4 and 8), and the JBIG decoder makes a
// plane of that size before libtiff compares it with the strip's: a strip's
// header may declare no more than the picture. libtiff hands back the
// plane, a bit a pixel, as the strip, the rest of a larger strip never
// written: a plane of fewer bytes than its strip (of a grey picture, or of
// fewer rows) is refused before it is decoded. Data may declare the plane
// shorter than its header does, never longer.
bool JbigStripsFitThePicture(const TiffLibrary& library, TIFF* tiff, const uint8_t* bytes, std::size_t size,
                             uint64_t width, uint64_t height) {
  constexpr std::size_t JBIG_HEADER_BYTES = 20;
  uint64_t* offsets = nullptr;
  if (library.TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets) == 0 || offsets == nullptr) return false;
  uint16_t fillOrder = FILLORDER_MSB2LSB;
  library.TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
  const bool reversed = fillOrder == FILLORDER_MSB2LSB;
  const uint32_t strips = library.TIFFNumberOfStrips(tiff);
  for (uint32_t strip = 0; strip < strips; ++strip) {
    const uint64_t offset = offsets[strip];
    if (offset > size || size - offset < JBIG_HEADER_BYTES) return false;
    const uint8_t* header = bytes + offset;
    const uint64_t planeWidth = ReadJbigWord(library, header + 4, reversed);
    const uint64_t planeHeight = ReadJbigWord(library, header + 8, reversed);
    if (planeWidth > width || planeHeight > height ||
        (planeWidth + 7) / 8 * planeHeight <
            library.TIFFVStripSize64(tiff, InsideOfTiffBlock(library, tiff, strip).rows)) {
      return false;
    }
  }
  return true;
}

// A JPEG strip or tile is a stream of its own whose frame header gives the
// size it codes; libtiff decodes a smaller one with a warning and hands the
// block back whole, the rest never written. A stream short of the part of
// its block inside the picture is refused before any block is decoded (a
// large picture's blocks are probed whole first); one whose frame is not
// found is left to the warning.
bool JpegBlocksCoverThePicture(const TiffLibrary& library, TIFF* tiff, const uint8_t* bytes, std::size_t size) {
  uint64_t* offsets = nullptr;
  uint64_t* counts = nullptr;
  if (library.TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets) == 0 ||
      library.TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts) == 0 || offsets == nullptr || counts == nullptr) {
    return true;
  }
  const uint32_t blocks =
      library.TIFFIsTiled(tiff) ? library.TIFFNumberOfTiles(tiff) : library.TIFFNumberOfStrips(tiff);
  for (uint32_t block = 0; block < blocks; ++block) {
    ImageSize frame;
    if (offsets[block] > size || counts[block] > size - offsets[block] ||
        !ReadJpegSize(bytes + offsets[block], static_cast<std::size_t>(counts[block]), &frame)) {
      continue;
    }
    const TiffBlockInside inside = InsideOfTiffBlock(library, tiff, block);
    if (frame.width < inside.columns || frame.height < inside.rows) return false;
  }
  return true;
}

}  // namespace

TiffBlockInside InsideOfTiffBlock(const TiffLibrary& library, TIFF* tiff, uint32_t block) {
  uint32_t width = 0;
  uint32_t height = 0;
  library.TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  library.TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  uint32_t blockWidth = width;
  uint32_t blockHeight = height;
  if (library.TIFFIsTiled(tiff)) {
    library.TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &blockWidth);
    library.TIFFGetField(tiff, TIFFTAG_TILELENGTH, &blockHeight);
  } else {
    library.TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &blockHeight);
    blockHeight = std::min(blockHeight, height);
  }
  if (blockWidth == 0 || blockHeight == 0) return {};
  const uint64_t across = (uint64_t{width} + blockWidth - 1) / blockWidth;
  const uint64_t down = (uint64_t{height} + blockHeight - 1) / blockHeight;
  if (across == 0 || down == 0) return {};
  const uint64_t inPlane = block % (across * down);
  const uint64_t left = inPlane % across * blockWidth;
  const uint64_t top = inPlane / across * blockHeight;
  return {static_cast<uint32_t>(std::min<uint64_t>(blockWidth, width - left)),
          static_cast<uint32_t>(std::min<uint64_t>(blockHeight, height - top))};
}

bool CanTiffHoldPicture(const TiffLibrary& library, TIFF* tiff, uint16_t compression, const uint8_t* bytes,
                        std::size_t size, uint64_t width, uint64_t height) {
  if (compression == COMPRESSION_JBIG && !JbigStripsFitThePicture(library, tiff, bytes, size, width, height)) {
    return false;
  }
  if (compression == COMPRESSION_JPEG && !JpegBlocksCoverThePicture(library, tiff, bytes, size)) return false;
  return LeastBits(library, tiff, compression, ReadCodedLayout(library, tiff, compression, width, height)) <=
         uint64_t{size} * 8;
}

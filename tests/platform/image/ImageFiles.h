#pragma once
// Writers of small image files for the decoder tests: JPEG and TIFF through
// their libraries, BMP by hand in its several forms.
#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ImageTestSupport.h"

namespace image_test {

// The bytes of a TIFF file that write fills through libtiff.
std::vector<uint8_t> WriteTiff(const std::function<void(TIFF*)>& write);
// Packs sample index of a row of samples of bits bits (1, 2, 4, 8 or 16),
// its bits first to last; 16-bit values in the writer's byte order, as
// libtiff takes them.
void PutSample(uint8_t* row, std::size_t index, uint32_t value, uint16_t bits);

std::vector<uint8_t> EncodeJpeg(const Picture& picture, int32_t quality, bool grey);
// CMYK with the Adobe marker (values stored inverted: 255 = no ink).
std::vector<uint8_t> EncodeCmykJpeg(int32_t width, int32_t height, const uint8_t (&cmyk)[4]);
// Two rows a strip (sixteen under JPEG), under the compression named (a
// libtiff COMPRESSION_ value); JPEG at quality 100, WebP lossless.
std::vector<uint8_t> EncodeTiff(const Picture& picture, bool withAlpha, uint16_t compression = COMPRESSION_NONE);
// One bit a pixel, black where the picture is not white, in one strip under a
// codec of such pictures: the fax codecs and JBIG.
std::vector<uint8_t> EncodeBilevelTiff(const Picture& picture, uint16_t compression);
// Grey from each pixel's low byte as luminance, under SGILog (one sample) or
// SGILog24 (colour).
std::vector<uint8_t> EncodeLogLuvTiff(const Picture& picture, uint16_t compression);
// A whole JPEG file of the picture at quality 100 (YCbCr, its colour halved
// both ways) as the one strip of an old-style JPEG TIFF, which libtiff only
// reads; the picture's sides are whole 16-pixel blocks.
std::vector<uint8_t> EncodeOldJpegTiff(const Picture& picture);
// Grey from each pixel's low byte, its top bits kept, in one strip coded here
// under a codec libtiff only reads: NeXT (2 bits, literal rows) or ThunderScan
// (4 bits, a raw code a pixel).
std::vector<uint8_t> EncodeReadOnlyCodecTiff(const Picture& picture, uint16_t compression);

// Uncompressed in tiles of 16 x 16 pixels, the last ones past the picture's
// edges: RGB of 8 or 16 bits (each 8-bit value v as v * 257), grey of 8 or
// 16 bits from each pixel's low byte, one bit (white where the picture is
// white, black elsewhere), or RGB of 8 bits in three planes (planar
// configuration 2).
enum class TiledForm { Rgb8, Rgb16, Grey8, Grey16, Bilevel, Rgb8Planes };
std::vector<uint8_t> EncodeTiledTiff(const Picture& picture, TiledForm form);
// An RGB picture of 8 bits a sample declaring 8192 x 8192 pixels whose strips
// (one, or one a plane under planar configuration 2) are junkBytes of junk in
// all under the compression named: a file whose data makes far fewer pixels
// than it declares.
std::vector<uint8_t> EncodeJunkRgbTiff(uint16_t compression, bool planes, std::size_t junkBytes);
// Such files, each long enough for a third of its samples under a codec that
// codes a picture by its sample bytes, shared by the decoder tests and the
// image fuzz target's seeds.
struct JunkRgbTiff {
  const char* name;
  uint16_t compression;
  bool planes;
  std::size_t junkBytes;
};
inline constexpr JunkRgbTiff JUNK_RGB_TIFFS[] = {
    {"zstd", COMPRESSION_ZSTD, false, 2240},       {"webp", COMPRESSION_WEBP, false, 4340},
    {"lerc", COMPRESSION_LERC, false, 4360},       {"lzma", COMPRESSION_LZMA, false, 8440},
    {"zstd_planes", COMPRESSION_ZSTD, true, 2240},
};

// An RGB TIFF of 8192 x 8192 pixels (written at 16 x 16 and then declared
// large when height is 16; at its own size else) whose every strip is the
// same junkBytes of junk under the compression named, with extra samples of
// no stated kind, the file padded with zeros to paddedTo bytes: a file long
// enough for the decoder's bound whose data stops short at once.
struct JunkTiff {
  const char* name;
  uint16_t compression;
  uint16_t bits;
  uint16_t extraSamples;
  uint32_t width, height, rowsPerStrip;
  std::size_t junkBytes;
  std::size_t paddedTo;
};
std::vector<uint8_t> EncodeJunkTiff(const JunkTiff& form);
// A bilevel TIFF of side x side pixels in one JBIG strip: a header declaring
// the picture, then junkBytes of junk.
std::vector<uint8_t> EncodeJunkJbigTiff(uint32_t side, std::size_t junkBytes);
// An RGB TIFF of 8 bits of side x side pixels in strips of rowsPerStrip rows
// under the compression named: the first strip coded from real samples, every
// other junkBytes of junk.
std::vector<uint8_t> EncodeTiffOfOneWholeStrip(uint16_t compression, uint32_t side, uint32_t rowsPerStrip,
                                               std::size_t junkBytes);
// A grey TIFF of 16 bits of side x side pixels in one tile of tileSide x
// tileSide under the compression named, whose data codes its first rows rows
// only and then ends.
std::vector<uint8_t> EncodeCutGreyTileTiff(uint16_t compression, uint32_t side, uint32_t tileSide, uint32_t rows);
// A bilevel TIFF of side x side pixels, white but for a stripe of four black
// pixels at the left, in one CCITT Group 4 strip whose data codes its first
// rows rows only and then ends.
std::vector<uint8_t> EncodeCutFaxTiff(uint32_t side, uint32_t rows);
// TIFFs of width x height pixels of 8 bits in one strip whose codec gives
// fewer bytes than the strip holds: grey over a JBIG strip of the picture at
// one bit a pixel (an eighth of its bytes), or grey or RGB over a JPEG strip
// of its first rows rows.
std::vector<uint8_t> EncodeGreyTiffOfJbigStrip(uint32_t width, uint32_t height);
std::vector<uint8_t> EncodeJpegTiffOfRows(bool grey, uint32_t width, uint32_t height, uint32_t rows);
// An opaque RGBA TIFF of 16 bits of width x height pixels in one ZSTD strip
// (one a plane under planar configuration 2), written row by row: at (x, y)
// red x / 64 * 500, green y / 64 * 900 and blue (x + y) / 64 * 700, each
// modulo 65536, in runs that code small.
std::vector<uint8_t> EncodeRgba16TiffInOneStrip(uint32_t width, uint32_t height, bool planes);
// An RGB or RGBA TIFF (samples 3 or 4) of bits 8 or 16 a sample of side x
// side pixels in one strip under the compression named, of the samples above
// (their high bytes at 8 bits), its strip then declared keptPercent of its
// coded bytes long: at 100 the picture itself, below a strip that ends early.
struct OneStripTiff {
  const char* name;
  uint16_t compression;
  uint16_t samples;
  uint16_t bits;
};
std::vector<uint8_t> EncodeCutOneStripTiff(const OneStripTiff& form, uint32_t side, uint32_t keptPercent);
// A JPEG (Huffman or arithmetic coded) declaring side x side pixels, cut
// after its scan's header and followed by junkBytes of junk, without an end
// marker.
std::vector<uint8_t> EncodeJpegOfNoScanData(bool arithmetic, std::size_t junkBytes, uint32_t side);
// A Huffman-coded colour JPEG declaring side x side pixels: comment segments
// of commentBytes in all, its tables, one byte of scan data and its end
// marker.
std::vector<uint8_t> EncodeJpegOfOneScanByte(std::size_t commentBytes, uint32_t side);
// A PNG of side x side pixels of one bit whose image data is a zlib header
// and junkBytes of junk.
std::vector<uint8_t> EncodeJunkBilevelPng(uint32_t side, std::size_t junkBytes);
// A PNG of side x side pixels of one bit whose image data is one whole zlib
// stream of its first rows rows (black): the picture itself when rows is side.
// A private chunk makes it as long as its picture's bound under deflate asks.
std::vector<uint8_t> EncodeBilevelPngOfRows(uint32_t side, uint32_t rows);
// A PNG of side x side pixels of one bit (black), Adam7-interlaced or not,
// whose image data is a zlib stream cut after its first filteredBytes bytes of
// filtered rows (of every pass in turn). Long enough for its bound under
// deflate, as above.
std::vector<uint8_t> EncodeCutBilevelPng(uint32_t side, bool interlaced, std::size_t filteredBytes);
// A PNG through libpng's full writer, naming no gamma: samples of bitDepth
// bits (8 or 16) row by row, as many a pixel as the colour type has (0 grey,
// 2 RGB, 4 grey and alpha, 6 RGBA), Adam7-interlaced or not.
struct PngSamples {
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 8;
  int colourType = 0;
  bool interlaced = false;
  std::vector<uint16_t> samples;
};
std::vector<uint8_t> EncodePngSamples(const PngSamples& form);
// An arithmetic-coded colour JPEG of 16 x 16 pixels of one colour declaring
// side x side, in several scans: progressive, or sequential (the luminance,
// then both chroma components interleaved). Each scan keeps its coded data or
// is its header alone; the end marker is kept or dropped.
std::vector<uint8_t> EncodeMultiScanJpeg(bool progressive, bool keepScanData, bool endMarker, uint32_t side);
// A JPEG whose scan of index scan (from 0) drops 14 bits in successive
// approximation, which libjpeg refuses when it starts that scan of a
// progressive file (of a sequential one it only warns).
std::vector<uint8_t> WithBadProgression(std::vector<uint8_t> jpeg, int scan);
// A JPEG whose scan of index scan (from 0) names first a component its frame
// lacks, which libjpeg refuses when it reads that scan's header.
std::vector<uint8_t> WithUnknownScanComponent(std::vector<uint8_t> jpeg, int scan);

enum class BmpForm { Rgb24, Rgb24TopDown, Bitfields32Alpha, Rgb565, Palette8, Palette1, Rle8, Rle4 };
// Pixels of paletted forms must use at most the palette's colours (first
// seen first); the RLE forms code each row as runs.
std::vector<uint8_t> EncodeBmp(const Picture& picture, BmpForm form);

// The file of one of the writers above with the picture size its header
// declares changed to width x height, and nothing else (a PNG header's check
// sum is mended; a TIFF's strip takes every row): a file too short for the
// picture it declares.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> file, uint32_t width, uint32_t height);

// A little-endian TIFF with the value of one field of its first directory
// changed, where the field holds one value (as a strip's byte count does in a
// file of one strip).
std::vector<uint8_t> WithTiffField(std::vector<uint8_t> file, uint16_t tag, uint32_t value);

}  // namespace image_test

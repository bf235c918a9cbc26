#pragma once
// Image file decoders. Each takes the whole file in memory and gives straight
// (not premultiplied) 0xAARRGGBB pixels, alpha 0xFF where the file has none.
// Damaged, truncated or oversized files give false, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/PixelWords.h"

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  PixelWords pixels;
  bool hasAlpha = false;

  // Sizes the picture, its pixels made but not written (PixelWords): the
  // decoder writes each before it gives the picture.
  void MakePixels(int32_t newWidth, int32_t newHeight);
};

// Deflate makes at most 1032 bytes of one (a match of 258 bytes coded in two
// bits): the bound by which PNG and deflated TIFF files too short for their
// pictures are refused.
constexpr uint64_t DEFLATE_MOST_BYTES_PER_BYTE = 1032;

// Reads a picture file whole through the archive-aware file access; false
// when it is missing, unreadable or implausibly large.
bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes);

// Chooses the decoder by the file's first bytes. On false the image is not a
// picture: its pixels may be partly unwritten, and are dropped unread.
bool DecodeImage(const uint8_t* bytes, std::size_t size, DecodedImage* image);

// The picture size the header of a file of a known format declares, read
// without decoding it (so not checked against the data, nor held to the
// largest picture's); false when the header is cut or holds no size.
struct ImageSize {
  int64_t width = 0;
  int64_t height = 0;
};
bool ReadImageSize(const uint8_t* bytes, std::size_t size, ImageSize* found);
// Each format's, for a file whose first bytes name that format.
bool ReadPngSize(const uint8_t* bytes, std::size_t size, ImageSize* found);
// From the first frame header, walking the file's markers.
bool ReadJpegSize(const uint8_t* bytes, std::size_t size, ImageSize* found);
bool ReadBmpSize(const uint8_t* bytes, std::size_t size, ImageSize* found);
bool ReadTiffSize(const uint8_t* bytes, std::size_t size, ImageSize* found);

bool DecodePng(const uint8_t* bytes, std::size_t size, DecodedImage* image);
bool DecodeJpeg(const uint8_t* bytes, std::size_t size, DecodedImage* image);
bool DecodeBmp(const uint8_t* bytes, std::size_t size, DecodedImage* image);
bool DecodeTiff(const uint8_t* bytes, std::size_t size, DecodedImage* image);

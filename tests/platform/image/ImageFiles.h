#pragma once
// Writers of small image files for the decoder tests: JPEG and TIFF through
// their libraries, BMP by hand in its several forms.
#include <cstdint>
#include <string>
#include <vector>

#include "ImageTestSupport.h"

namespace image_test {

std::vector<uint8_t> EncodeJpeg(const Picture& picture, int32_t quality, bool grey);
// CMYK with the Adobe marker (values stored inverted: 255 = no ink).
std::vector<uint8_t> EncodeCmykJpeg(int32_t width, int32_t height, const uint8_t (&cmyk)[4]);
std::vector<uint8_t> EncodeTiff(const Picture& picture, bool withAlpha);

enum class BmpForm { Rgb24, Rgb24TopDown, Bitfields32Alpha, Rgb565, Palette8, Palette1, Rle8, Rle4 };
// Pixels of paletted forms must use at most the palette's colours (first
// seen first); the RLE forms code each row as runs.
std::vector<uint8_t> EncodeBmp(const Picture& picture, BmpForm form);

}  // namespace image_test

#pragma once
// Helpers of the image tests: a clean drawing state, test images made from
// known pixels (encoded as real files by libpng and loaded back), and pixel
// read-back of the drawing target.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/PlatformImage.h"
#include "tests/support/UnfilledPatterns.h"

namespace image_test {

// Straight ARGB pixels of a test picture.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, straight alpha
};

// PNG bytes of a picture (RGBA when withAlpha, else RGB).
std::vector<uint8_t> EncodePng(const Picture& picture, bool withAlpha);
// Loads the picture as an image through the PNG decoder.
int32_t LoadPicture(const Picture& picture, bool withAlpha);
Picture SolidPicture(int32_t width, int32_t height, uint32_t argb);

// The file decoded under each fill pattern of the memory made unfilled, a
// failure where the two differ: the picture (or refusal) of the first.
test_support::PatternDecode DecodeUnderBothFills(const std::vector<uint8_t>& file);

// Rounded a * b / 255: the rounding every blend product uses.
uint32_t Mul(uint32_t a, uint32_t b);
uint32_t Premultiplied(uint32_t argb);

// A pixel of the back buffer.
uint32_t BackPixel(int32_t x, int32_t y);
// The drawing target's rectangle (with alpha) through a soft image.
std::vector<uint32_t> TargetPixels(int32_t width, int32_t height);

// Every test starts from a black 64 x 48 back buffer and the default state.
class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Fills the whole back buffer with one colour (opaque).
  static void FillBack(uint32_t rgb);
};

}  // namespace image_test

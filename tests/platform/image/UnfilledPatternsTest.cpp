// The fill-pattern check of the decoders: a decoder that leaves a byte of
// its picture unwritten, in the picture's own words or through a scratch
// block, or that refuses a file by what such memory held, gives a picture
// that changes with the pattern, and the check says where; one that writes
// every byte, or refuses the file whatever the memory held, passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ImageTestSupport.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/UnfilledMemory.h"
#include "tests/support/UnfilledPatterns.h"

namespace image_test {
namespace {

using test_support::DecodeUnderTwoPatterns;

// Planted decoders. The real decode copied into a picture made anew but for
// its last pixel;
bool DecodeSkippingLastPixel(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  DecodedImage whole;
  if (!DecodeImage(bytes, size, &whole)) return false;
  image->MakePixels(whole.width, whole.height);
  image->hasAlpha = whole.hasAlpha;
  std::copy(whole.pixels.begin(), whole.pixels.end() - 1, image->pixels.begin());
  return true;
}

// through a scratch block written but for its last byte;
bool DecodeThroughShortScratch(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  if (!DecodeImage(bytes, size, image)) return false;
  const std::size_t count = image->pixels.size() * sizeof(uint32_t);
  const auto scratch = MakeUnfilledBytes(count);
  std::memcpy(scratch.get(), image->pixels.data(), count - 1);
  std::memcpy(image->pixels.data(), scratch.get(), count);
  return true;
}

// refused by an unwritten scratch byte.
bool DecodeRefusedByScratch(const uint8_t* bytes, std::size_t size, DecodedImage* image) {
  const auto scratch = MakeUnfilledBytes(1);
  return DecodeImage(bytes, size, image) && scratch[0] % 2 == 0;
}

std::vector<uint8_t> FivePng() {
  Picture picture{5, 3, {}};
  for (uint32_t i = 0; i < 15; ++i) picture.pixels.push_back(0xFF000000u | i * 0x0F0D0B);
  return EncodePng(picture, false);
}

TEST(UnfilledPatterns, APictureOrRefusalThatChangesWithTheFillIsFound) {
  const std::vector<uint8_t> png = FivePng();
  const test_support::PatternDecode skipped = DecodeUnderTwoPatterns(png.data(), png.size(), DecodeSkippingLastPixel);
  EXPECT_TRUE(skipped.shown);
  EXPECT_EQ(skipped.difference, "pixel 4, 2 is 0xA5A5A5A5 under fill 0xA5 and 0x5A5A5A5A under fill 0x5A");
  const test_support::PatternDecode scratched =
      DecodeUnderTwoPatterns(png.data(), png.size(), DecodeThroughShortScratch);
  EXPECT_TRUE(scratched.difference.starts_with("pixel 4, 2 is ")) << scratched.difference;
  EXPECT_EQ(DecodeUnderTwoPatterns(png.data(), png.size(), DecodeRefusedByScratch).difference,
            "shown under one fill pattern and refused under the other");
}

TEST(UnfilledPatterns, ADecoderThatWritesEveryByteOrRefusesWhateverTheMemoryHeldPasses) {
  const std::vector<uint8_t> png = FivePng();
  const test_support::PatternDecode decoded = DecodeUnderTwoPatterns(png.data(), png.size());
  EXPECT_TRUE(decoded.shown);
  EXPECT_EQ(decoded.image.width, 5);
  EXPECT_EQ(decoded.difference, "");
  const std::vector<uint8_t> cut(png.begin(), png.end() - 20);
  const test_support::PatternDecode refused = DecodeUnderTwoPatterns(cut.data(), cut.size());
  EXPECT_FALSE(refused.shown);
  EXPECT_EQ(refused.difference, "");
}

}  // namespace
}  // namespace image_test

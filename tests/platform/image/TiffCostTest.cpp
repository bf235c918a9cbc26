// What a refused TIFF costs, counted by the resident pages its decode raised:
// junk under any codec is refused at the first rows of its first strip or
// tile, before the picture is made, and the scratch made for a strip, tile
// or row is not filled, so a decode that fails after some rows has cost
// those rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "LargestAllocation.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/ResidentGrowth.h"

namespace image_test {
namespace {

using test_support::ResidentGrowthDuring;
using test_support::SanitizerShadowBytes;

constexpr int64_t MIB = int64_t{1} << 20;
// What the decode of a small picture raises it by, and some: libraries'
// tables, the first rows' scratch.
constexpr int64_t SMALL_GROWTH = 8 * MIB;

// Pictures in one strip (192 to 512 MiB at 8192 x 8192) under codecs of
// bytes, whose reading has libtiff make and zero-fill a buffer of the whole
// strip.
constexpr OneStripTiff ONE_STRIP_TIFFS[] = {
    {"zstd, rgb of 16 bits", COMPRESSION_ZSTD, 3, 16},
    {"deflate, rgba of 16 bits", COMPRESSION_ADOBE_DEFLATE, 4, 16},
    {"lzw, rgb of 8 bits", COMPRESSION_LZW, 3, 8},
    {"zstd, rgba of 8 bits", COMPRESSION_ZSTD, 4, 8},
};

// Each file declares a large picture, strip, tile or row (128 to 512 MiB)
// that its data cannot fill.
TEST(TiffCostTest, FilesWhoseDataCannotMakeTheirPictureCostNoMoreThanASmallPicture) {
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"jbig, a header of 8192 x 8192 and junk", EncodeJunkJbigTiff(8192, 700)},
      {"jpeg, 8192 x 8192 rgb in one strip of junk", EncodeJunkRgbTiff(COMPRESSION_JPEG, false, 400000)},
      {"zstd, one row of 32768 pixels of 4096 samples of 16 bits, junk",
       EncodeJunkTiff({"", COMPRESSION_ZSTD, 16, 4093, 32768, 1, 1, 9000, 0})},
      {"zstd, 16 x 16 grey of 16 bits in one 8192 x 8192 tile cut after 128 rows",
       EncodeCutGreyTileTiff(COMPRESSION_ZSTD, 16, 8192, 128)},
      {"zstd, 8192 x 8192 rgb, its first strip whole and the rest junk",
       EncodeTiffOfOneWholeStrip(COMPRESSION_ZSTD, 8192, 16, 30)},
      {"group 4 fax, 8192 x 8192 in one strip whose data ends after 7,000 rows", EncodeCutFaxTiff(8192, 7000)},
  };
  for (const OneStripTiff& form : ONE_STRIP_TIFFS) {
    cases.push_back({std::string(form.name) + ", 8192 x 8192 in one strip cut to half its bytes",
                     EncodeCutOneStripTiff(form, 8192, 50)});
  }
  for (const Case& c : cases) {
    DecodedImage image;
    bool shown = true;
    int64_t growth = 0;
    const int64_t largest = LargestAllocationDuring(
        [&] { growth = ResidentGrowthDuring([&] { shown = DecodeImage(c.bytes.data(), c.bytes.size(), &image); }); });
    EXPECT_FALSE(shown) << c.name;
    if (growth < 0) GTEST_SKIP() << "the resident high-water mark cannot be reset here";
    // The sanitizer's own marking of the largest block made (a strip, tile or
    // row) is not the decode's.
    const int64_t shadow = SanitizerShadowBytes(static_cast<std::size_t>(std::max<int64_t>(largest, 0)));
    EXPECT_LT(growth, SMALL_GROWTH + shadow) << c.name << ": " << (growth >> 20) << " MiB";
  }
}

// The same forms with their data whole are shown.
TEST(TiffCostTest, TheSameFormsWholeAreShown) {
  DecodedImage strip;
  const std::vector<uint8_t> oneStrip = EncodeTiffOfOneWholeStrip(COMPRESSION_ZSTD, 64, 64, 0);
  ASSERT_TRUE(DecodeImage(oneStrip.data(), oneStrip.size(), &strip));
  // The writer's bytes at 3 * (64 * 63 + 10): i * 7 / 3 for each channel.
  const std::size_t at = std::size_t{3} * (64 * 63 + 10);
  EXPECT_EQ(strip.pixels[64 * 63 + 10], 0xFF000000u | static_cast<uint32_t>(at * 7 / 3 & 255) << 16 |
                                            static_cast<uint32_t>((at + 1) * 7 / 3 & 255) << 8 |
                                            static_cast<uint32_t>((at + 2) * 7 / 3 & 255));

  DecodedImage tile;
  const std::vector<uint8_t> wholeTile = EncodeCutGreyTileTiff(COMPRESSION_ZSTD, 16, 256, 256);
  ASSERT_TRUE(DecodeImage(wholeTile.data(), wholeTile.size(), &tile));
  ASSERT_EQ(tile.width, 16);
  // (x + y) * 1000 at 16 bits, rounded to 8.
  EXPECT_EQ(tile.pixels[16 * 15 + 15], 0xFF000000u | ((30000u + 128) / 257) * 0x010101u);

  // Probed block by block first, as its picture is large and its file small.
  DecodedImage fax;
  const std::vector<uint8_t> wholeFax = EncodeCutFaxTiff(4096, 4096);
  ASSERT_TRUE(DecodeImage(wholeFax.data(), wholeFax.size(), &fax));
  EXPECT_EQ(fax.pixels[4096 * 4095 + 4095], 0xFFFFFFFFu);
  EXPECT_EQ(fax.pixels[4096 * 4095 + 4], 0xFF000000u);

  // Strips of 3 to 8 MiB, probed row by row first.
  for (const OneStripTiff& form : ONE_STRIP_TIFFS) {
    DecodedImage whole;
    const std::vector<uint8_t> bytes = EncodeCutOneStripTiff(form, 1024, 100);
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), &whole)) << form.name;
    // The writer's samples at (1000, 700), their high bytes.
    EXPECT_EQ(whole.pixels[1024 * 700 + 1000],
              0xFF000000u | ((1000u >> 6) * 500 >> 8) << 16 | ((700u >> 6) * 900 >> 8) << 8 | ((1700u >> 6) * 700 >> 8))
        << form.name;
  }
}

}  // namespace
}  // namespace image_test

// What a refused picture costs: the memory its decode touched, counted by the
// resident pages it raised. A file is refused before the picture it declares
// is made when its data cannot make it, and a picture's pixels are not
// touched before they are written.
#include "ImageFiles.h"
#include "platform/image/ImageDecode.h"
#include "tests/support/RefusedDecodeGrowth.h"
#include "tests/support/ResidentGrowth.h"

namespace image_test {
namespace {

using test_support::DecodeGrowth;
using test_support::MeasureRefusedDecode;
using test_support::PICTURE_REFUSED_MOST_GROWTH;
using test_support::ResidentGrowthDuring;
using test_support::RunWithoutSanitizers;
using test_support::SanitizerShadowBytes;

constexpr int64_t MIB = int64_t{1} << 20;
// What the decode of a small picture raises it by, and some: libraries'
// tables, a probe's scratch.
constexpr int64_t SMALL_GROWTH = 8 * MIB;

// The measure the image fuzz target judges refused pictures by: 64 MiB
// touched passes its bound, 1 MiB does not, and pixels made at a size (256
// MiB, the largest picture's) touch nothing until written but what the
// sanitizer marks, where a zero-filled vector touches them all.
TEST(ResidentGrowthTest, SeesPagesTouchedAndNotPagesOnlyMade) {
  uint64_t sum = 0;
  auto touchDuring = [&sum](std::size_t bytes) {
    PixelWords words;
    const int64_t growth = ResidentGrowthDuring([&] {
      words = PixelWords(bytes / 4);
      for (std::size_t i = 0; i < words.size(); i += 1024) words[i] = static_cast<uint32_t>(i);
    });
    for (std::size_t i = 0; i < words.size(); i += 1024) sum += words[i];
    return growth;
  };
  const int64_t large = touchDuring(64 * MIB);
  if (large < 0) GTEST_SKIP() << "the resident high-water mark cannot be reset here";
  EXPECT_GT(large, PICTURE_REFUSED_MOST_GROWTH);
  EXPECT_GE(large, 60 * MIB);
  EXPECT_LT(touchDuring(MIB), PICTURE_REFUSED_MOST_GROWTH);
  EXPECT_GT(sum, 0u);

  DecodedImage picture;
  EXPECT_LT(ResidentGrowthDuring([&] { picture.MakePixels(8192, 8192); }) -
                SanitizerShadowBytes(std::size_t{8192} * 8192 * sizeof(uint32_t)),
            SMALL_GROWTH);
  EXPECT_EQ(picture.pixels.size(), std::size_t{8192} * 8192);
  std::vector<uint32_t> filled;
  EXPECT_GT(ResidentGrowthDuring([&] { filled.resize(std::size_t{64} * MIB / 4); }), PICTURE_REFUSED_MOST_GROWTH);
  EXPECT_EQ(filled[filled.size() / 2], 0u);
}

// The image fuzz target's measure counts what the decoder touched itself, in
// a process built without the sanitizers: two refused TIFFs whose scratch (a
// tile of 128 MiB, a row of 256 MiB) the sanitizer shadows here are no
// findings. Planted in that process, blocks kept past the measure: 64 or 48
// MiB touched of a block of 256 MiB are findings, where a block of 256 MiB
// untouched (a picture made and refused unwritten) is none, and an untouched
// block of 1 GiB hides nothing of 100 MiB touched beside it; the measure of
// before, less an eighth of every large block made, saw 22 MiB and 0.
TEST(ResidentGrowthTest, TheImageTargetCountsTheDecodersOwnGrowth) {
#ifndef PLAIN_DECODE_GROWTH
  GTEST_SKIP() << "the decoders without the sanitizers are built with the fuzz targets only";
#endif
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"zstd, 16 x 16 grey of 16 bits in one 8192 x 8192 tile cut after 128 rows",
       EncodeCutGreyTileTiff(COMPRESSION_ZSTD, 16, 8192, 128)},
      {"zstd, one row of 32768 pixels of 4093 samples of 16 bits, junk",
       EncodeJunkTiff({"", COMPRESSION_ZSTD, 16, 4093, 32768, 1, 1, 9000, 0})},
  };
  for (const auto& c : cases) {
    const DecodeGrowth decode = MeasureRefusedDecode(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(decode.failure, "") << c.name;
    EXPECT_FALSE(decode.shown) << c.name;
    if (decode.growth < 0) GTEST_SKIP() << "the resident high-water mark cannot be reset here";
    EXPECT_LE(decode.growth, PICTURE_REFUSED_MOST_GROWTH) << c.name << ": " << (decode.growth >> 20) << " MiB";
  }

  const struct {
    std::vector<std::string> blocks;
    int64_t least;
    int64_t most;
  } planted[] = {
      {{"256:64"}, PICTURE_REFUSED_MOST_GROWTH + 1, 80 * MIB},
      {{"256:48"}, PICTURE_REFUSED_MOST_GROWTH + 1, 64 * MIB},
      {{"256:0"}, 0, SMALL_GROWTH},
      {{"1024:0", "100:100"}, 100 * MIB, 116 * MIB},
  };
  for (const auto& p : planted) {
    const DecodeGrowth made = RunWithoutSanitizers(nullptr, 0, p.blocks);
    ASSERT_EQ(made.failure, "") << p.blocks.front();
    EXPECT_GE(made.growth, p.least) << p.blocks.back() << ": " << (made.growth >> 20) << " MiB";
    EXPECT_LE(made.growth, p.most) << p.blocks.back() << ": " << (made.growth >> 20) << " MiB";
  }
}

// The filtered bytes of a bilevel PNG of 8192 x 8192 pixels: 1024 bytes and
// a filter byte a row; interlaced, those of its first six passes (rows of
// 1024, 1024, 2048, 2048, 4096 and 4096 pixels, of 1024, 1024, 1024, 2048,
// 2048 and 4096 rows), which reach every even row.
constexpr std::size_t BILEVEL_FILTERED_BYTES = 8192 * (1 + 8192 / 8);
constexpr std::size_t BILEVEL_SIX_PASSES_BYTES = 2 * 1024 * 129 + (1024 + 2048) * 257 + (2048 + 4096) * 513;

// Files of 8192 x 8192 pixels whose data cannot make them: PNGs whose image
// data is a whole stream of a single row, or a stream cut after 7/8 of its
// rows or before its last interlaced pass; arithmetic-coded JPEGs of several
// scans (whose coefficients libjpeg makes for the whole picture when
// decompression starts) with scans of no data or cut in the last; and a JPEG
// of one byte of scan data behind 200 KB of comments, as its twin without
// them. Each is refused at the cost of a small picture; the same files made
// whole at their own size are shown.
TEST(DecodeCostTest, FilesWhoseDataCannotMakeTheirPictureCostNoMoreThanASmallPicture) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"png of one bit, a whole stream of one row", EncodeBilevelPngOfRows(8192, 1)},
      {"png of one bit, a stream cut after 7/8 of its rows",
       EncodeCutBilevelPng(8192, false, BILEVEL_FILTERED_BYTES / 8 * 7)},
      {"png of one bit interlaced, a stream cut before its last pass",
       EncodeCutBilevelPng(8192, true, BILEVEL_SIX_PASSES_BYTES)},
      {"jpeg of one byte of scan data", EncodeJpegOfOneScanByte(0, 8192)},
      {"jpeg of one byte of scan data behind 200 KB of comments", EncodeJpegOfOneScanByte(200000, 8192)},
      {"jpeg progressive, scans of no data and no end marker", EncodeMultiScanJpeg(true, false, false, 8192)},
      {"jpeg sequential in two scans, of no data and no end marker", EncodeMultiScanJpeg(false, false, false, 8192)},
      {"jpeg progressive, scans of no data and an end marker", EncodeMultiScanJpeg(true, false, true, 8192)},
      {"jpeg progressive, cut in its last scan", EncodeMultiScanJpeg(true, true, false, 8192)},
      {"jpeg progressive, its third scan refused", WithBadProgression(EncodeMultiScanJpeg(true, true, true, 8192), 2)},
      {"jpeg progressive, its last scan refused", WithBadProgression(EncodeMultiScanJpeg(true, true, true, 8192), 9)},
      {"jpeg sequential in two scans, cut in its last scan", EncodeMultiScanJpeg(false, true, false, 8192)},
  };
  for (const Case& c : cases) {
    DecodedImage image;
    bool shown = true;
    const int64_t growth = ResidentGrowthDuring([&] { shown = DecodeImage(c.bytes.data(), c.bytes.size(), &image); });
    EXPECT_FALSE(shown) << c.name;
    EXPECT_LT(growth, SMALL_GROWTH) << c.name << ": " << (growth >> 20) << " MiB";
  }

  DecodedImage png;
  const std::vector<uint8_t> wholePng = EncodeBilevelPngOfRows(64, 64);
  ASSERT_TRUE(DecodeImage(wholePng.data(), wholePng.size(), &png));
  EXPECT_EQ(png.pixels.front(), 0xFF000000u);
  EXPECT_EQ(png.pixels.back(), 0xFF000000u);
  for (bool progressive : {true, false}) {
    const std::vector<uint8_t> wholeJpeg = EncodeMultiScanJpeg(progressive, true, true, 16);
    DecodedImage jpeg;
    ASSERT_TRUE(DecodeImage(wholeJpeg.data(), wholeJpeg.size(), &jpeg)) << progressive;
    for (uint32_t pixel : {jpeg.pixels.front(), jpeg.pixels.back()}) {
      EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 200, 3) << progressive;
      EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 60, 3) << progressive;
      EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 30, 3) << progressive;
    }
  }
}

// A JPEG long enough to be decoded without a dry run, cut short: one
// declaring 2048 x 2048 pixels (16 MiB) over the data of its first 256 rows
// of noise, without its end, is refused before it makes up the rows after.
TEST(DecodeCostTest, ALongJpegCutShortIsRefusedBeforeItMakesUpItsRows) {
  Picture noise{2048, 256, {}};
  uint32_t state = 1;
  for (int32_t i = 0; i < noise.width * noise.height; ++i) {
    state = state * 1664525u + 1013904223u;
    noise.pixels.push_back(0xFF000000u | state >> 8);
  }
  std::vector<uint8_t> bytes = WithDeclaredSize(EncodeJpeg(noise, 100, false), 2048, 2048);
  bytes.resize(bytes.size() - 2);  // the end marker
  ASSERT_GT(bytes.size() * 32, std::size_t{2048} * 2048) << "a file short enough for the dry run";
  DecodedImage image;
  bool shown = true;
  const int64_t growth = ResidentGrowthDuring([&] { shown = DecodeImage(bytes.data(), bytes.size(), &image); }) -
                         SanitizerShadowBytes(image.pixels.capacity() * sizeof(uint32_t));
  EXPECT_FALSE(shown);
  EXPECT_LT(growth, SMALL_GROWTH) << (growth >> 20) << " MiB";
}

}  // namespace
}  // namespace image_test

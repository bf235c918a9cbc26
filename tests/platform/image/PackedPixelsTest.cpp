// The packed form of captures: exact round trips for every kind of picture a
// screen shows, the plain form when packing does not pay, and soft images
// that stay packed until their pixels are read.
#include <vector>

#include "ImageTestSupport.h"
#include "platform/image/PackedPixels.h"
#include "platform/image/SoftImage.h"

namespace image_test {
namespace {

using PixelRule = uint32_t (*)(int32_t x, int32_t y);

// Mixes x and y into a word so neighbouring pixels seldom repeat, which leaves the packer no runs
// to shorten; the same (x, y) always gives the same value, so expected pixels can be recomputed.
uint32_t Noise(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  return h * 0x2C1B3C6Du;
}

struct PackCase {
  const char* name;
  int32_t width;
  int32_t height;
  PixelRule rule;
  // Whether PackPixels is expected to return true; when false, the words must hold the pixels
  // plain, row by row.
  bool packs;
};

const PackCase PACK_CASES[] = {
    {"one colour", 64, 48, [](int32_t, int32_t) { return 0xFF000000u; }, true},
    {"a colour per row", 64, 48, [](int32_t, int32_t y) { return 0xFF000000u | static_cast<uint32_t>(y); }, true},
    {"a colour per column", 64, 48, [](int32_t x, int32_t) { return 0xFF000000u | static_cast<uint32_t>(x); }, true},
    {"noise", 64, 48, Noise, false},
    {"noise on every other row", 64, 48, [](int32_t x, int32_t y) { return y % 2 == 0 ? Noise(x, y) : 7u; }, true},
    // Runs of three stay literal, runs of four pack; rows come in pairs.
    {"runs of three", 30, 20, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x / 3 + y / 2 * 100); }, true},
    {"runs of four", 30, 20, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x / 4 + y * 100); }, true},
    {"runs of one to five", 45, 3,
     [](int32_t x, int32_t) {
       // Runs of 1, 2, 3 and 4 pixels, then runs of 5 from x = 10: x = 10..14 gives 6 and x =
       // 15..19 gives 7.
       return static_cast<uint32_t>(x < 1 ? 0 : x < 3 ? 1 : x < 6 ? 2 : x < 10 ? 3 : 4 + x / 5);
     },
     true},
    {"one pixel wide", 1, 50, [](int32_t, int32_t y) { return static_cast<uint32_t>(y / 10); }, true},
    {"one pixel", 1, 1, [](int32_t, int32_t) { return 5u; }, false},
    {"flat rows between noise", 40, 30, [](int32_t x, int32_t y) { return y < 10 || y >= 20 ? Noise(x, y) : 1u; },
     true},
    {"mostly noise with one flat row", 40, 30, [](int32_t x, int32_t y) { return y == 29 ? 1u : Noise(x, y); }, false},
};

// Every case is packed from inside a wider picture, so a packer that reads
// past a row's end or ignores the stride is caught.
TEST(PackedPixelsTest, UnpacksToThePixelsPackedOrKeepsThemPlain) {
  // Extra words at each row's end, filled with OUTSIDE, so the stride exceeds the width and the
  // margin must never be read.
  constexpr int32_t MARGIN = 3;
  constexpr uint32_t OUTSIDE = 0xDEADBEEFu;
  for (const PackCase& c : PACK_CASES) {
    SCOPED_TRACE(c.name);
    const int32_t stride = c.width + MARGIN;
    std::vector<uint32_t> source(static_cast<size_t>(stride) * c.height, OUTSIDE);
    std::vector<uint32_t> expected;
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) {
        source[static_cast<size_t>(y) * stride + x] = c.rule(x, y);
        expected.push_back(c.rule(x, y));
      }
    }
    PixelWords words;
    // Reads width words from each row and steps stride words between rows.
    const bool packed = PackPixels(source.data(), stride, c.width, c.height, words);
    EXPECT_EQ(packed, c.packs);
    if (!packed) {
      EXPECT_EQ(std::vector<uint32_t>(words.begin(), words.end()), expected);
      continue;
    }
    // A packed result must be shorter than the plain pixels, or packing did not pay.
    EXPECT_LT(words.size(), expected.size());
    // Prefilled with OUTSIDE so any pixel UnpackPixels fails to write shows up as a mismatch.
    std::vector<uint32_t> unpacked(expected.size(), OUTSIDE);
    UnpackPixels(words, c.width, c.height, unpacked.data());
    EXPECT_EQ(unpacked, expected);
  }
}

class SoftImageCaptureTest : public ImageTest {
 protected:
  // Flat areas, a gradient and noise over the 64 x 48 back buffer.
  static uint32_t ScenePixel(int32_t x, int32_t y) {
    if (x < 16) return 0x203040;
    // Green rises by 5 per row: row 10 gives 0x003200.
    if (x < 40) return static_cast<uint32_t>(y * 5) << 8;
    // Masked to 24 bits because the draw takes a colour without alpha and the back buffer reads
    // back alpha 0xFF.
    return y < 24 ? Noise(x, y) & 0xFFFFFFu : 0xFFFFFFu;
  }

  static void DrawScene() {
    for (int32_t y = 0; y < 48; ++y) {
      // Each pixel is drawn as its own 1 x 1 box.
      for (int32_t x = 0; x < 64; ++x) PlatformDrawBox(x, y, x + 1, y + 1, ScenePixel(x, y), 1);
    }
  }

  // Dereferences Find without a check, so soft must be a handle the table holds.
  static const SoftImage& Record(int32_t soft) { return *SoftImageTable().Find(soft); }
};

TEST_F(SoftImageCaptureTest, AWholeCaptureStaysPackedUntilReadAndReadsBackExactly) {
  DrawScene();
  const int32_t soft = PlatformMakeSoftImage(64, 48);
  EXPECT_FALSE(Record(soft).HasPlainPixels()) << "a soft image made but not written holds no pixels";
  ASSERT_EQ(PlatformCaptureScreenToSoftImage(0, 0, 64, 48, soft), 0);
  EXPECT_FALSE(Record(soft).HasPlainPixels());
  // Under half of the 3072 plain words.
  EXPECT_LT(Record(soft).packed.size(), 64u * 48u / 2);

  // The image made from it leaves it packed, for the next graphics reset.
  FillBack(0x000000);
  const int32_t image = PlatformCreateImageFromSoftImage(soft);
  EXPECT_FALSE(Record(soft).HasPlainPixels());
  PlatformDrawImage(0, 0, image, 0);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(BackPixel(x, y), 0xFF000000u | ScenePixel(x, y)) << x << "," << y;
  }
  // The pixels read back after making an image from the capture must still be the scene exactly.
  const PlatformPixelView view = PlatformGetSoftImagePixels(soft);
  ASSERT_EQ(view.width, 64);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(view.pixels[y * 64 + x], 0xFF000000u | ScenePixel(x, y));
  }
}

TEST_F(SoftImageCaptureTest, APartCapturedOverAPackedOneKeepsTheRest) {
  DrawScene();
  const int32_t soft = PlatformMakeSoftImage(64, 48);
  PlatformCaptureScreenToSoftImage(0, 0, 64, 48, soft);
  FillBack(0x0000FF);
  // Corners given in reverse order still take the rectangle from (0, 0) to (8, 8), so only the
  // top-left 8 x 8 turns blue and every other pixel must come from the earlier packed capture.
  ASSERT_EQ(PlatformCaptureScreenToSoftImage(8, 8, 0, 0, soft), 0);
  const PlatformPixelView view = PlatformGetSoftImagePixels(soft);
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      const uint32_t expected = x < 8 && y < 8 ? 0xFF0000FFu : 0xFF000000u | ScenePixel(x, y);
      ASSERT_EQ(view.pixels[y * 64 + x], expected) << x << "," << y;
    }
  }
}

TEST_F(SoftImageCaptureTest, AnOffsetCaptureTakesItsRectangle) {
  DrawScene();
  const int32_t soft = PlatformMakeSoftImage(20, 10);
  // Corners (30, 5) and (50, 15) give the 20 x 10 rectangle, so soft pixel (x, y) holds
  // back-buffer pixel (x + 30, y + 5).
  ASSERT_EQ(PlatformCaptureScreenToSoftImage(30, 5, 50, 15, soft), 0);
  const PlatformPixelView view = PlatformGetSoftImagePixels(soft);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(view.pixels[y * 20 + x], 0xFF000000u | ScenePixel(x + 30, y + 5));
  }
}

}  // namespace
}  // namespace image_test

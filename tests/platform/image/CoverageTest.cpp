// The compositor's entry for glyphs: an 8-bit coverage bitmap drawn in a
// colour through brightness, blend mode and mask, plain and through a map.
#include <cmath>

#include "ImageTestSupport.h"
#include "platform/image/Compositor.h"

namespace image_test {
namespace {

class CoverageTest : public ImageTest {};

TEST_F(CoverageTest, CoverageIsOpacityOfTheColour) {
  const uint8_t coverage[4] = {0, 64, 200, 255};
  FillBack(0x102030);
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 128);
  PlatformSetDrawBright(255, 128, 255);
  CompositeCoverage(5, 5, coverage, 4, 1, 4, 0xFFC864);
  for (int32_t i = 0; i < 4; ++i) {
    const uint32_t a = Mul(Mul(255, coverage[i]), 128);
    auto channel = [&](uint32_t colour, uint32_t bright, uint32_t background) {
      return Mul(Mul(Mul(colour, coverage[i]), bright), 128) + Mul(background, 255 - a);
    };
    const uint32_t expected =
        0xFF000000u | (channel(0xFF, 255, 0x10) << 16) | (channel(0xC8, 128, 0x20) << 8) | channel(0x64, 255, 0x30);
    EXPECT_EQ(BackPixel(5 + i, 5), expected) << "coverage " << int(coverage[i]);
  }
  // Unblended drawing still honours coverage (as alpha at 255).
  FillBack(0);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  CompositeCoverage(0, 0, coverage, 4, 1, 4, 0xFFFFFF);
  EXPECT_EQ(BackPixel(0, 0), 0xFF000000u);
  EXPECT_EQ(BackPixel(2, 0), 0xFF000000u | 0xC8C8C8u);
  // Clipped at the target's edges.
  CompositeCoverage(-2, 47, coverage, 4, 1, 4, 0xFFFFFF);
  EXPECT_EQ(BackPixel(1, 47), 0xFFFFFFFFu);
}

TEST_F(CoverageTest, MappedCoverageScalesTheBitmap) {
  // A 2 x 2 bitmap drawn twice as large with nearest sampling.
  const uint8_t coverage[4] = {255, 0, 0, 255};
  FillBack(0);
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
  std::vector<Span> spans;
  RasterizeRect(10, 10, 14, 14, TargetClipBox(), spans);
  AffineMap targetToSource{0.5, 0, -5, 0, 0.5, -5};
  CompositeCoverageMapped(coverage, 2, 2, 2, 0x00FF00, targetToSource, spans);
  EXPECT_EQ(BackPixel(10, 10), 0xFF00FF00u);
  EXPECT_EQ(BackPixel(11, 11), 0xFF00FF00u);
  EXPECT_EQ(BackPixel(12, 10), 0xFF000000u);
  EXPECT_EQ(BackPixel(13, 13), 0xFF00FF00u);
  EXPECT_EQ(BackPixel(14, 14), 0xFF000000u);
}

}  // namespace
}  // namespace image_test

// Boxes, lines, ovals and triangles: which pixels they cover, that none is
// covered twice (additive drawing in steps of 1 would show 2), and that they
// go through brightness and the blend mode.
#include <set>
#include <utility>

#include "ImageTestSupport.h"

namespace image_test {
namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

// Draws additively in steps of 1 on black and collects what was covered;
// fails on a pixel covered twice.
template <typename F>
Pixels Covered(F draw) {
  // Clears the whole 64 x 48 target to black without blending, so every red channel starts at 0
  // whatever earlier draws left there.
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawBox(0, 0, 64, 48, 0, 1);
  // Each covered pixel gains one level per draw in this mode: covered once it reads 1, twice it
  // reads 2, which the check below catches.
  PlatformSetBlendMode(BLEND_MODE_ADD, 1);
  draw();
  // Restores plain drawing, so the next call clears with the same mode as this one.
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  Pixels pixels;
  for (int32_t y = 0; y < 48; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      // White adds 1 to each channel, so red alone is enough to count the draws that reached a
      // pixel.
      const uint32_t red = (BackPixel(x, y) >> 16) & 255;
      EXPECT_LE(red, 1u) << "covered twice at " << x << "," << y;
      // A set of (x, y) pairs compares with Rect's set as exact membership, in any drawing order.
      if (red != 0) pixels.insert({x, y});
    }
  }
  return pixels;
}

// Half-open like the boxes: left and top included, right and bottom left out. Rect(3, 4, 10, 8) is
// 7 x 4 = 28 pixels; it is empty when r <= l or b <= t.
Pixels Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
  Pixels pixels;
  for (int32_t y = t; y < b; ++y) {
    for (int32_t x = l; x < r; ++x) pixels.insert({x, y});
  }
  return pixels;
}

class ShapeTest : public ImageTest {};

TEST_F(ShapeTest, BoxFilledAndOutlined) {
  const uint32_t white = PlatformGetColor(255, 255, 255);
  // Covers x 3 to 9 and y 4 to 7: the box's right and bottom edges are left out as in Rect.
  EXPECT_EQ(Covered([&] { PlatformDrawBox(3, 4, 10, 8, white, 1); }), Rect(3, 4, 10, 8));
  EXPECT_EQ(Covered([&] { PlatformDrawBox(10, 8, 3, 4, white, 1); }), Rect(3, 4, 10, 8)) << "corners in any order";
  Pixels outline = Rect(3, 4, 10, 8);
  // The outline is one pixel wide: the 28 pixels less the 5 x 2 interior leave 18.
  for (const auto& p : Rect(4, 5, 9, 7)) outline.erase(p);
  EXPECT_EQ(Covered([&] { PlatformDrawBox(3, 4, 10, 8, white, 0); }), outline);
  EXPECT_EQ(Covered([&] { PlatformDrawBox(-10, -10, 100, 100, white, 1); }), Rect(0, 0, 64, 48)) << "clipped";
}

TEST_F(ShapeTest, LinesLeaveOutTheEndPixel) {
  const uint32_t white = PlatformGetColor(255, 255, 255);
  struct Case {
    int32_t x1, y1, x2, y2;
    Pixels expected;
  } cases[] = {
      {2, 3, 7, 3, Rect(2, 3, 7, 4)},
      {7, 3, 2, 3, Rect(3, 3, 8, 4)},
      {5, 1, 5, 6, Rect(5, 1, 6, 6)},
      {1, 1, 5, 5, Pixels{{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {0, 0, 6, 2, Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
      {4, 4, 4, 4, Pixels{}},
  };
  // The reversed case 7 -> 2 covers 3 to 7: the start pixel is drawn and the end one is left out,
  // so a line from a point to itself covers nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(Covered([&] { PlatformDrawLine(c.x1, c.y1, c.x2, c.y2, white); }), c.expected)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
  // A far-away line is walked only where it crosses the target.
  EXPECT_EQ(Covered([&] { PlatformDrawLine(-2000000000, 10, 2000000000, 10, white); }), Rect(0, 10, 64, 11));
  // Width 4 about y = 20 covers rows 18 to 21, and the end column 50 is still left out.
  const Pixels thick = Covered([&] { PlatformDrawLine(10, 20, 50, 20, white, 4); });
  EXPECT_EQ(thick, Rect(10, 18, 50, 22));
}

TEST_F(ShapeTest, OvalCoversTheEllipseAndItsRing) {
  const uint32_t white = PlatformGetColor(255, 255, 255);
  // The integer ellipse test x²ry² + y²rx² <= rx²ry² in 64 bits; for radii 12 and 8, (12, 0) gives
  // 9216 <= 9216, so it counts as inside.
  auto inside = [](int32_t x, int32_t y, int32_t rx, int32_t ry) {
    return int64_t{x} * x * ry * ry + int64_t{y} * y * rx * rx <= int64_t{rx} * rx * ry * ry;
  };
  Pixels filled, ring;
  for (int32_t y = -8; y <= 8; ++y) {
    for (int32_t x = -12; x <= 12; ++x) {
      if (!inside(x, y, 12, 8)) continue;
      filled.insert({30 + x, 20 + y});
      // The ring is inside the 12 x 8 ellipse but outside the 10 x 6 one, so it is 2 pixels thick,
      // as asked below.
      if (!inside(x, y, 10, 6)) ring.insert({30 + x, 20 + y});
    }
  }
  EXPECT_EQ(Covered([&] { PlatformDrawOval(30, 20, 12, 8, white, 1); }), filled);
  EXPECT_EQ(Covered([&] { PlatformDrawOval(30, 20, 12, 8, white, 0, 2); }), ring);
  // Zero radii still cover the centre pixel.
  EXPECT_EQ(Covered([&] { PlatformDrawOval(30, 20, 0, 0, white, 1); }), (Pixels{{30, 20}}));
}

TEST_F(ShapeTest, TrianglesFilledByPixelCentresAndOutlined) {
  const uint32_t white = PlatformGetColor(255, 255, 255);
  // Right triangle (0,0) (8,0) (0,8): centre (x+.5, y+.5) inside when x+y+1 <= 8.
  Pixels filled;
  for (int32_t y = 0; y < 8; ++y) {
    // Rows hold 7, 6, ..., 0 pixels, 28 in all; a centre with x + y + 1 == 8 lies on the
    // hypotenuse and is not expected here.
    for (int32_t x = 0; x + y + 1 < 8; ++x) filled.insert({x, y});
  }
  EXPECT_EQ(Covered([&] { PlatformDrawTriangle(0, 0, 8, 0, 0, 8, white, 1); }), filled);
  // Two triangles sharing an edge never both cover a pixel.
  Covered([&] {
    // The result is dropped: the check is Covered's own, which fails on any pixel both triangles
    // take along their shared edge (60,9)-(7,40).
    PlatformDrawTriangle(3, 2, 60, 9, 7, 40, white, 1);
    PlatformDrawTriangle(60, 9, 55, 44, 7, 40, white, 1);
  });
  const Pixels outline = Covered([&] { PlatformDrawTriangle(2, 2, 20, 2, 2, 20, white, 0); });
  // All three corners are on the outline.
  EXPECT_TRUE(outline.count({2, 2}) && outline.count({20, 2}) && outline.count({2, 20}));
  // (5, 5) is inside the triangle, so an outline leaves it uncovered.
  EXPECT_FALSE(outline.count({5, 5}));
}

TEST_F(ShapeTest, ShapesTakeBrightnessAndBlendMode) {
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  // A grey of 100 in every channel, written without blending, as the background of the blend
  // below.
  PlatformDrawBox(0, 0, 64, 48, PlatformGetColor(100, 100, 100), 1);
  // Brightness is set per channel: 128 for red, 255 for green, 0 for blue.
  PlatformSetDrawBright(128, 255, 0);
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 128);
  PlatformDrawBox(0, 0, 4, 4, PlatformGetColor(255, 200, 255), 1);
  // Expected red: the box's 255 scaled by brightness 128 and then by the blend parameter 128, plus
  // the background's 100 weighted by 255 - 128. Blue's brightness of 0 leaves only the background
  // term.
  const uint32_t r = Mul(Mul(255, 128), 128) + Mul(100, 255 - 128);
  const uint32_t g = Mul(Mul(200, 255), 128) + Mul(100, 255 - 128);
  const uint32_t b = Mul(Mul(255, 0), 128) + Mul(100, 255 - 128);
  EXPECT_EQ(BackPixel(1, 1), 0xFF000000u | (r << 16) | (g << 8) | b);
  // Full brightness again, so the subtraction below uses the colour as given.
  PlatformSetDrawBright(255, 255, 255);
  PlatformSetBlendMode(BLEND_MODE_SUBTRACT, 255);
  PlatformDrawBox(10, 10, 12, 12, PlatformGetColor(30, 200, 0), 1);
  // 100 - 30 = 70 for red; 100 - 200 stops at 0 for green; 100 - 0 stays 100 for blue.
  EXPECT_EQ(BackPixel(10, 10), 0xFF000000u | (70u << 16) | (0u << 8) | 100u);
}

TEST_F(ShapeTest, GetColorPacksAndClamps) {
  // Packed as 0xRRGGBB with no alpha byte.
  EXPECT_EQ(PlatformGetColor(1, 2, 3), 0x010203u);
  // Out-of-range channels are clamped: -5 becomes 0 and 300 becomes 255.
  EXPECT_EQ(PlatformGetColor(-5, 300, 255), 0x00FFFFu);
}

}  // namespace
}  // namespace image_test

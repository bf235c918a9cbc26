// Glyph placement, weight, slant, edges and the glyph cache, against the
// tiny test font whose "A" is a square on whole pixels at size 20: columns
// 2..9 from the pen, rows 4..15 from the cell top (ascent 16).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "FontTestSupport.h"
#include "platform/font/Glyph.h"
#include "platform/font/GlyphCache.h"

namespace {

using font_test::Box;
using font_test::InkBox;
using font_test::Pixel;

// Colours as Pixel reads them, with the top byte masked off: text is drawn white and edges red.
constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t RED = 0xFF0000;

// TinyFontPath is called first so the private font is written and added once per program before a
// font is made from its family.
int32_t TinyFont(int32_t type, int32_t thickness = 5, int32_t edgeSize = 1, int32_t italic = 0) {
  font_test::TinyFontPath();
  return PlatformCreateFont(font_test::TINY_FAMILY, 20, thickness, type, -1, edgeSize, italic);
}

// What the square drawn at (x, y) with an edge of the size should show.
uint32_t ExpectedSquarePixel(int32_t px, int32_t py, int32_t x, int32_t y, int32_t edge) {
  // Offsets from the draw point: the square covers columns 2 to 9 and rows 4 to 15, and those
  // pixels are white whatever the edge.
  const int32_t u = px - x;
  const int32_t v = py - y;
  if (u >= 2 && u < 10 && v >= 4 && v < 16) return WHITE;
  if (edge == 0) return 0;
  // Distance outside the square on each axis, zero within its span.
  const int32_t du = u < 2 ? 2 - u : (u >= 10 ? u - 9 : 0);
  const int32_t dv = v < 4 ? 4 - v : (v >= 16 ? v - 15 : 0);
  // Red where du² + dv² ≤ edge² + edge, a round brush. For edge 2 the limit is 6, so (2, 1) at 5
  // is red and (2, 2) at 8 is black; for edge 1 the limit is 2, so the diagonal corner (1, 1) is
  // red.
  return du * du + dv * dv <= edge * edge + edge ? RED : 0;
}

TEST(Glyphs, SquareLandsOnItsPixelsInEveryTypeAndEdgeSize) {
  struct Case {
    int32_t type;
    int32_t edgeSize;
    // Types without an edge show none whatever edgeSize says; edged types show exactly edgeSize.
    int32_t edgeShown;
  } cases[] = {
      {FONT_TYPE_NORMAL, 1, 0},       {FONT_TYPE_ANTIALIASING_8X8, 1, 0},
      {FONT_TYPE_ANTIALIASING, 1, 0}, {FONT_TYPE_EDGE, 1, 1},
      {FONT_TYPE_EDGE, 2, 2},         {FONT_TYPE_ANTIALIASING_EDGE_8X8, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " edge " << c.edgeSize);
    font_test::FreshCanvas(40, 40);
    const int32_t font = TinyFont(c.type, 5, c.edgeSize);
    ASSERT_GT(font, 0);
    EXPECT_EQ(PlatformDrawText(5, 7, "A", WHITE, RED, font), 0);
    int32_t wrong = 0;
    for (int32_t py = 0; py < 40; ++py) {
      // Every pixel of the canvas is compared, so stray ink anywhere counts as wrong.
      for (int32_t px = 0; px < 40; ++px) wrong += Pixel(px, py) != ExpectedSquarePixel(px, py, 5, 7, c.edgeShown);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(PlatformGetTextWidth("A", font), 12);
    // The widest line sets the width: "AA" gives 24, and the edge changes neither width nor line
    // height.
    EXPECT_EQ(PlatformGetTextWidth("AA\nA", font), 24);
    EXPECT_EQ(PlatformGetFontLineHeight(font), 20);
  }
  PlatformDeleteAllFonts();
}

TEST(Glyphs, BoldWidensToTheRightAndItalicLeansTheTop) {
  font_test::FreshCanvas(40, 40);
  // Thickness 7 against the default 5 adds one column on the right: ink ends at 11 instead of 10
  // and the advance grows from 12 to 13.
  const int32_t bold = TinyFont(FONT_TYPE_NORMAL, 7);
  PlatformDrawText(0, 0, "A", WHITE, 0, bold);
  const Box boldBox = InkBox();
  EXPECT_EQ(boldBox.left, 2);
  EXPECT_EQ(boldBox.right, 11);
  EXPECT_EQ(boldBox.top, 4);
  EXPECT_EQ(boldBox.bottom, 16);
  EXPECT_EQ(PlatformGetTextWidth("A", bold), 13);

  font_test::FreshCanvas(40, 40);
  const int32_t italic = TinyFont(FONT_TYPE_NORMAL, 5, 1, 1);
  PlatformDrawText(0, 0, "A", WHITE, 0, italic);
  auto firstInk = [](int32_t row) {
    for (int32_t x = 0; x < 40; ++x) {
      if (Pixel(x, row)) return x;
    }
    return -1;
  };
  EXPECT_EQ(firstInk(15), 2);  // the baseline stays
  EXPECT_GE(firstInk(4), 4);   // twelve pixels up, about 2.5 to the right
  EXPECT_EQ(PlatformGetTextWidth("A", italic), 12);
  PlatformDeleteAllFonts();
}

TEST(Glyphs, ScaledAndTurnedTextMapsTheSquare) {
  const int32_t font = TinyFont(FONT_TYPE_NORMAL);
  font_test::FreshCanvas(80, 80);
  // Scaling by 2 from (10, 10): columns 2 to 10 go to 14 to 30, rows 4 to 16 go to 18 to 42.
  EXPECT_EQ(PlatformDrawTextScaled(10, 10, 2.0, 2.0, "A", WHITE, font), 0);
  Box box = InkBox();
  EXPECT_EQ(box.left, 14);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.top, 18);
  EXPECT_EQ(box.bottom, 42);
  EXPECT_EQ(Pixel(20, 30), WHITE);

  // An edge of one pixel grows to two, the diagonal corners included.
  const int32_t edged = TinyFont(FONT_TYPE_EDGE);
  font_test::FreshCanvas(80, 80);
  PlatformDrawTextScaled(10, 10, 2.0, 2.0, "A", WHITE, edged, RED);
  box = InkBox();
  EXPECT_EQ(box.left, 12);
  EXPECT_EQ(box.right, 32);
  EXPECT_EQ(box.top, 16);
  EXPECT_EQ(box.bottom, 44);
  EXPECT_EQ(Pixel(12, 16), RED);
  // At row 30 the doubled edge fills columns 12 and 13, and the glyph starts at 14.
  EXPECT_EQ(Pixel(13, 30), RED);
  EXPECT_EQ(Pixel(14, 30), WHITE);

  // A quarter turn clockwise about the cell's top-left: text (u, v) goes to
  // (50 - v, 50 + u).
  font_test::FreshCanvas(80, 80);
  EXPECT_EQ(PlatformDrawTextRotated(50, 50, 1.0, 1.0, 0, 0, std::numbers::pi / 2, "A", WHITE, font), 0);
  box = InkBox();
  // With pixel edges, v from 4 to 16 maps to x from 46 down to 34, and u from 2 to 10 maps to y
  // from 52 to 60.
  EXPECT_EQ(box.left, 34);
  EXPECT_EQ(box.right, 46);
  EXPECT_EQ(box.top, 52);
  EXPECT_EQ(box.bottom, 60);

  // The turn centre (6, 10) of the text lands on (40, 40).
  font_test::FreshCanvas(80, 80);
  PlatformDrawTextRotated(40, 40, 1.0, 1.0, 6, 10, 0.0, "A", WHITE, font);
  box = InkBox();
  // At angle 0 the text origin falls at (34, 30), so the square's corner lands at (36, 34).
  EXPECT_EQ(box.left, 36);
  EXPECT_EQ(box.top, 34);

  EXPECT_EQ(PlatformDrawTextScaled(0, 0, 0.0, 1.0, "A", WHITE, font), 0);  // nothing to draw
  // A zero scale draws nothing yet succeeds; an invalid handle (-1) or one never made (12345)
  // returns -1.
  EXPECT_EQ(PlatformDrawTextScaled(0, 0, 1.0, 1.0, "A", WHITE, -1), -1);
  EXPECT_EQ(PlatformDrawTextRotated(0, 0, 1.0, 1.0, 0, 0, 1.0, "A", WHITE, 12345), -1);
  PlatformDeleteAllFonts();
}

TEST(Glyphs, EdgeIsTheCoverageSpreadByARoundBrush) {
  // A single pixel of coverage 200 at (3, 4).
  platform_font::GlyphPlane dot{3, 4, 1, 1, {200}};
  struct Case {
    int32_t radius;
    int32_t size;
    int32_t covered;
  } cases[] = {{0, 1, 1}, {1, 3, 9}, {2, 5, 21}, {3, 7, 37}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radius);
    const platform_font::GlyphPlane grown = platform_font::DilateCoverage(dot, c.radius);
    EXPECT_EQ(grown.width, c.size);
    EXPECT_EQ(grown.height, c.size);
    EXPECT_EQ(grown.left, 3 - c.radius);
    EXPECT_EQ(grown.top, 4 - c.radius);
    int32_t covered = 0;
    for (uint8_t value : grown.coverage) {
      // Grown pixels copy the source value instead of blending toward it.
      EXPECT_TRUE(value == 0 || value == 200);
      covered += value != 0;
    }
    EXPECT_EQ(covered, c.covered);
  }
  EXPECT_TRUE(platform_font::DilateCoverage(platform_font::GlyphPlane{}, 2).Empty());
}

TEST(GlyphCache, DropsTheLeastRecentlyUsed) {
  // With room for two, the third Add must evict one; the Find of 'a' before it leaves 'b' as the
  // least recent.
  platform_font::GlyphCache cache(2);
  cache.Add('a', platform_font::Glyph{1, {}, {}});
  cache.Add('b', platform_font::Glyph{2, {}, {}});
  ASSERT_NE(cache.Find('a'), nullptr);  // 'a' is now the most recent
  cache.Add('c', platform_font::Glyph{3, {}, {}});
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.Find('b'), nullptr);
  ASSERT_NE(cache.Find('a'), nullptr);
  EXPECT_EQ(cache.Find('a')->advance, 1);
  EXPECT_EQ(cache.Find('c')->advance, 3);
}

TEST(Glyphs, AFontKeepsAtMostItsCacheSizeAndStillDrawsLongTexts) {
  PlatformSetFontCacheOptions(16, 1);
  const int32_t font = PlatformCreateFont("IPAGothic", 12, 5, FONT_TYPE_NORMAL);
  std::string text;
  // Each code point from ぁ onward is encoded by hand as three UTF-8 bytes, valid because all forty
  // lie in the three-byte range.
  for (char32_t c = U'ぁ'; c < U'ぁ' + 40; ++c) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  // Forty different glyphs through a cache of 16 must still measure 12 each after eviction.
  EXPECT_EQ(PlatformGetTextWidth(text, font), 40 * 12);
  font_test::FreshCanvas(600, 20);
  EXPECT_EQ(PlatformDrawText(0, 0, text, WHITE, 0, font), 0);
  // Ink past 39 × 12 shows the last character was drawn too.
  EXPECT_GT(InkBox().right, 39 * 12);
  // The cache size is set back to 250 before later tests run.
  PlatformSetFontCacheOptions(250, 1);
  PlatformDeleteAllFonts();
}

}  // namespace

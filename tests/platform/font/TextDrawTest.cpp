// Texts in the installed faces: widths, placement on the cell, per-glyph
// fallback, ill-formed UTF-8, the font types, handles and the default font.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <string>
#include <vector>

#include "FontTestSupport.h"

namespace {

using font_test::Box;
using font_test::InkBox;
using font_test::Pixel;

constexpr uint32_t WHITE = 0xFFFFFF;
constexpr uint32_t RED = 0xFF0000;

// The Windows ascent and descent of an installed family at a size, read with
// FreeType from the file fontconfig names.
struct CellMetrics {
  int32_t ascent = 0;
  int32_t descent = 0;
};

CellMetrics CellOf(const char* file, int32_t size) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  CellMetrics metrics;
  if (FT_New_Face(library, file, 0, &face) == 0) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    metrics.ascent = static_cast<int32_t>(std::lround(double(os2->usWinAscent) * size / face->units_per_EM));
    metrics.descent = static_cast<int32_t>(std::lround(double(os2->usWinDescent) * size / face->units_per_EM));
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return metrics;
}

std::vector<uint32_t> Snapshot() {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < view.height; ++y) {
    for (int32_t x = 0; x < view.width; ++x) pixels.push_back(view.pixels[size_t(y) * view.stride + x] & 0xFFFFFF);
  }
  return pixels;
}

TEST(TextWidth, WholePixelAdvancesOfKnownFaces) {
  struct Case {
    const char* face;
    int32_t size;
    const char* text;
    int32_t width;
  } cases[] = {
      // IPA Gothic is fixed pitch: full-width characters one em, the others half.
      {"IPAGothic", 20, "漢字かなABC", 110},
      {"MS Gothic", 20, "漢字かなABC", 110},
      {"ＭＳ ゴシック", 16, "テスト 1", 64},
      {"IPAGothic", 20, "", 0},
      {"IPAGothic", 20, "ab\r\nabcd\nc", 40},  // the widest line
      // Liberation Sans has Arial's advances (H 1479, e 1139, l 455, o 1139
      // of 2048 units), each rounded to whole pixels.
      {"Arial", 20, "Hello", 14 + 11 + 4 + 4 + 11},
      {"Liberation Sans", 40, "Hello", 29 + 22 + 9 + 9 + 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.size << " " << c.text);
    const int32_t font = PlatformCreateFont(c.face, c.size, 5, FONT_TYPE_ANTIALIASING_8X8);
    ASSERT_GT(font, 0);
    EXPECT_EQ(PlatformGetTextWidth(c.text, font), c.width);
  }
  PlatformDeleteAllFonts();
}

TEST(TextPlacement, CellTopAtYAndBaselineAtTheWindowsAscent) {
  const CellMetrics cell = CellOf("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 40);
  ASSERT_GT(cell.ascent, 0);
  const int32_t font = PlatformCreateFont("Arial", 40, 5, FONT_TYPE_NORMAL);
  EXPECT_EQ(PlatformGetFontLineHeight(font), cell.ascent + cell.descent);
  font_test::FreshCanvas(100, 80);
  PlatformDrawText(10, 10, "H", WHITE, 0, font);
  const Box box = InkBox();
  // "H" stands on the baseline; its cap height is 1409 of 2048 units.
  EXPECT_EQ(box.bottom, 10 + cell.ascent);
  EXPECT_NEAR(box.bottom - box.top, 1409.0 * 40 / 2048, 1.0);
  EXPECT_NEAR(box.left, 10 + 3, 1);  // left side bearing 164 units

  // Lines go down by the cell height.
  font_test::FreshCanvas(100, 120);
  PlatformDrawText(10, 10, "H\nH", WHITE, 0, font);
  EXPECT_EQ(InkBox().bottom, 10 + 2 * cell.ascent + cell.descent);
  PlatformDeleteAllFonts();
}

TEST(TextFallback, CharactersTheFaceLacksComeFromAnotherFace) {
  // Liberation Sans has no kana: "あ" is drawn from an installed Japanese face.
  const int32_t font = PlatformCreateFont("Arial", 20, 5, FONT_TYPE_ANTIALIASING_8X8);
  const int32_t widthA = PlatformGetTextWidth("A", font);
  const int32_t width = PlatformGetTextWidth("Aあ", font);
  EXPECT_EQ(widthA, 13);
  EXPECT_GE(width - widthA, 15);
  EXPECT_LE(width - widthA, 20);
  font_test::FreshCanvas(60, 30);
  PlatformDrawText(0, 0, "あ", WHITE, 0, font);
  const Box kana = InkBox();
  EXPECT_GE(kana.right - kana.left, 12);
  EXPECT_GE(kana.bottom - kana.top, 12);

  // A character that no installed face has is the face's missing-glyph box.
  EXPECT_GT(PlatformGetTextWidth("\U0010FFFD", font), 0);
  font_test::FreshCanvas(60, 30);
  EXPECT_EQ(PlatformDrawText(0, 0, "\U0010FFFD", WHITE, 0, font), 0);

  // The tiny font has only "A": "AB" takes its "B" from elsewhere.
  font_test::TinyFontPath();
  const int32_t tiny = PlatformCreateFont(font_test::TINY_FAMILY, 20, 5, FONT_TYPE_NORMAL);
  EXPECT_GT(PlatformGetTextWidth("AB", tiny), 12 + 5);
  font_test::FreshCanvas(60, 30);
  PlatformDrawText(0, 0, "AB", WHITE, 0, tiny);
  EXPECT_GT(InkBox().right, 14);
  PlatformDeleteAllFonts();
}

TEST(TextUtf8, IllFormedBytesDrawAsReplacementCharacters) {
  struct Case {
    const char* text;
    const char* same;  // the well-formed text it reads as
  } cases[] = {
      {"\xFF", "\uFFFD"},
      {"a\xE3\x81", "a\uFFFD"},  // a character cut in half
      {"\xE3\x81\xE3\x81\x82", "\uFFFDあ"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\x80\x80z", "\uFFFD\uFFFDz"},
  };
  const int32_t font = PlatformCreateFont("IPAGothic", 16, 5, FONT_TYPE_ANTIALIASING_EDGE_8X8, -1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.same);
    EXPECT_EQ(PlatformGetTextWidth(c.text, font), PlatformGetTextWidth(c.same, font));
    font_test::FreshCanvas(100, 24);
    ASSERT_EQ(PlatformDrawText(2, 2, c.text, WHITE, RED, font), 0);
    const std::vector<uint32_t> drawn = Snapshot();
    font_test::FreshCanvas(100, 24);
    PlatformDrawText(2, 2, c.same, WHITE, RED, font);
    EXPECT_EQ(drawn, Snapshot());
  }
  PlatformDeleteAllFonts();
}

TEST(TextTypes, PlainAntialiasedAndEdgedGlyphsDiffer) {
  struct Seen {
    bool grey = false;  // a value between black and white, or red and white
    bool red = false;
    bool whiteByBlack = false;  // a white pixel with a black neighbour
  };
  auto look = [] {
    Seen seen;
    for (int32_t y = 1; y < 39; ++y) {
      for (int32_t x = 1; x < 39; ++x) {
        const uint32_t p = Pixel(x, y);
        seen.red |= p == RED;
        seen.grey |= p != 0 && p != RED && p != WHITE;
        if (p != WHITE) continue;
        for (int32_t dy = -1; dy <= 1; ++dy) {
          for (int32_t dx = -1; dx <= 1; ++dx) seen.whiteByBlack |= Pixel(x + dx, y + dy) == 0;
        }
      }
    }
    return seen;
  };
  struct Case {
    int32_t type;
    bool grey;
    bool red;
    bool whiteByBlack;
  } cases[] = {
      {FONT_TYPE_NORMAL, false, false, true},
      {FONT_TYPE_EDGE, false, true, false},
      {FONT_TYPE_ANTIALIASING_8X8, true, false, false},
      {FONT_TYPE_ANTIALIASING_EDGE_8X8, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int32_t font = PlatformCreateFont("MS Gothic", 24, 5, c.type, -1, 2);
    font_test::FreshCanvas(40, 40);
    PlatformDrawText(6, 6, "漢", WHITE, RED, font);
    const Seen seen = look();
    EXPECT_EQ(seen.grey, c.grey);
    EXPECT_EQ(seen.red, c.red);
    if (!c.grey) {
      EXPECT_EQ(seen.whiteByBlack, c.whiteByBlack);
    }
  }
  PlatformDeleteAllFonts();
}

TEST(TextBlending, CoverageBlendsUnderEveryModeWithBrightness) {
  const int32_t font = PlatformCreateFont("IPAGothic", 24, 5, FONT_TYPE_ANTIALIASING_8X8);
  font_test::FreshCanvas(40, 40);
  PlatformDrawBox(0, 0, 40, 40, 0x404040, 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawText(6, 6, "あ", WHITE, 0, font);
  bool between = false;
  bool background = false;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const uint32_t p = Pixel(x, y);
      background |= p == 0x404040;
      between |= p != 0x404040 && p != WHITE && (p & 0xFF) > 0x40;
    }
  }
  EXPECT_TRUE(background);  // no box of the glyph's size was copied
  EXPECT_TRUE(between);     // partial coverage mixes with what was there

  font_test::FreshCanvas(40, 40);
  PlatformSetDrawBright(128, 128, 128);
  const int32_t plain = PlatformCreateFont("IPAGothic", 24, 5, FONT_TYPE_NORMAL);
  PlatformDrawText(6, 6, "漢", WHITE, 0, plain);
  uint32_t brightest = 0;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) brightest = std::max(brightest, Pixel(x, y));
  }
  EXPECT_EQ(brightest, 0x808080u);
  PlatformSetDrawBright(255, 255, 255);
  PlatformDeleteAllFonts();
}

TEST(FontHandles, OneHandlePerCombinationCountedUntilDeleted) {
  const int32_t a = PlatformCreateFont("IPAGothic", 18, 5, FONT_TYPE_NORMAL, 7, 1, 0);
  const int32_t again = PlatformCreateFont("IPAGothic", 18, 5, FONT_TYPE_NORMAL, 7, 1, 0);
  const int32_t edged = PlatformCreateFont("IPAGothic", 18, 5, FONT_TYPE_EDGE, 7, 1, 0);
  ASSERT_GT(a, 0);
  EXPECT_EQ(a, again);
  EXPECT_NE(a, edged);
  EXPECT_TRUE(PlatformIsFontValid(a));
  EXPECT_EQ(PlatformGetFontCacheState(a), 1);

  EXPECT_EQ(PlatformDeleteFont(a), 0);
  EXPECT_TRUE(PlatformIsFontValid(a));  // made twice, deleted once
  EXPECT_EQ(PlatformDeleteFont(a), 0);
  EXPECT_FALSE(PlatformIsFontValid(a));
  EXPECT_EQ(PlatformDeleteFont(a), -1);
  EXPECT_EQ(PlatformGetFontCacheState(a), -1);

  // A new font in the freed slot does not answer to the old handle.
  const int32_t next = PlatformCreateFont("IPAGothic", 30, 5, FONT_TYPE_NORMAL);
  EXPECT_NE(next, a);
  EXPECT_EQ(PlatformGetTextWidth("A", a), -1);
  EXPECT_EQ(PlatformDrawText(0, 0, "A", WHITE, 0, a), -1);

  // Re-making into a live handle keeps the handle.
  EXPECT_EQ(PlatformCreateFont("IPAGothic", 10, 5, FONT_TYPE_NORMAL, -1, -1, 0, next), next);
  EXPECT_EQ(PlatformGetTextWidth("漢", next), 10);

  PlatformDeleteAllFonts();
  EXPECT_FALSE(PlatformIsFontValid(next));
  EXPECT_FALSE(PlatformIsFontValid(edged));
  EXPECT_FALSE(PlatformIsFontValid(0));
  EXPECT_FALSE(PlatformIsFontValid(-1));
  EXPECT_EQ(PlatformDeleteAllFonts(), 0);
}

TEST(DefaultFont, SettingsTakeEffectOnTheNextUse) {
  PlatformSetDefaultFont("MS Gothic", 7);
  PlatformSetDefaultFontType(FONT_TYPE_ANTIALIASING);
  PlatformSetDefaultFontThickness(5);
  PlatformSetDefaultFontSize(20);
  EXPECT_EQ(PlatformGetDefaultFontSize(), 20);
  EXPECT_EQ(PlatformGetTextWidth("ABCD"), 40);
  PlatformSetDefaultFontSize(10);
  EXPECT_EQ(PlatformGetTextWidth("ABCD"), 20);
  PlatformDeleteAllFonts();
  EXPECT_EQ(PlatformGetTextWidth("ABCD"), 20);  // the default font stays

  // A font made with the default values takes the default face and size.
  const int32_t font = PlatformCreateFont("", -1, -1, FONT_TYPE_NORMAL, -1, -1, 0);
  EXPECT_EQ(PlatformGetTextWidth("漢", font), 10);

  font_test::FreshCanvas(120, 20);
  EXPECT_EQ(PlatformDrawTextFormat(0, 0, WHITE, "%d/%s", 42, "ab"), 0);
  const std::vector<uint32_t> formatted = Snapshot();
  font_test::FreshCanvas(120, 20);
  EXPECT_EQ(PlatformDrawText(0, 0, "42/ab", WHITE), 0);
  EXPECT_EQ(formatted, Snapshot());
  EXPECT_FALSE(InkBox().Empty());
  PlatformSetDefaultFontSize(16);
  PlatformDeleteAllFonts();
}

TEST(DefaultFont, FaceGivenLaterIsAskedForOnceWhenFirstNeeded) {
  int32_t asked = 0;
  auto chooseTiny = [&asked] {
    ++asked;
    return std::string(font_test::TINY_FAMILY);
  };
  font_test::TinyFontPath();
  PlatformSetDefaultFontSize(10);
  PlatformSetDefaultFontLater(chooseTiny);
  PlatformSetDefaultFontThickness(5);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(PlatformGetTextWidth("A"), 6);  // the tiny font's square: 0.6 em
  EXPECT_EQ(PlatformGetTextWidth("AA"), 12);
  EXPECT_EQ(asked, 1);

  // A font made with the default face asks too.
  PlatformSetDefaultFontLater(chooseTiny);
  const int32_t font = PlatformCreateFont("", 20, -1, FONT_TYPE_NORMAL);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(PlatformGetTextWidth("A", font), 12);

  // A face set before the first use wins and nothing is asked.
  PlatformSetDefaultFontLater(chooseTiny);
  PlatformSetDefaultFont("IPAGothic");
  EXPECT_EQ(PlatformGetTextWidth("A"), 5);
  EXPECT_EQ(asked, 2);
  PlatformSetDefaultFontSize(16);
  PlatformDeleteAllFonts();
}

TEST(CharBytes, LengthOfTheFirstCharacter) {
  struct Case {
    int32_t codePage;
    const char* text;
    int32_t bytes;
  } cases[] = {
      {65001, "a", 1},
      {65001, "あい", 3},
      {65001, "😀", 4},
      {65001, "é", 2},
      {65001, "", 0},
      {65001, "\xE3\x81", -1},
      {65001, "\x80", -1},
      {65001, "\xC0\xAF", -1},
      {65001, "\xED\xA0\x80", -1},
      {932, "\x82\xA0\x82\xA2", 2},
      {932, "a", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << c.text);
    EXPECT_EQ(PlatformGetCharBytes(c.codePage, c.text), c.bytes);
  }
}

}  // namespace

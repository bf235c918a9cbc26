// Measured layout: line widths and heights from the font size, the fixed-pitch
// advances and the line-spacing rules, at each rendering mode and scale.
#include <initializer_list>

#include "TextTestSupport.h"

namespace {

struct Measured {
  int32_t width = 0;
  int32_t height = 0;
};

Measured Measure(TextObject& text) {
  Measured measured;
  text.MeasureText(&measured.width, &measured.height);
  return measured;
}

// A text and the size it measures at.
struct SizeCase {
  const char* text;
  int32_t width;
  int32_t height;
};

class TextLayout : public TextTest {
 protected:
  static void ExpectSizes(std::initializer_list<SizeCase> cases) {
    for (const SizeCase& c : cases) {
      SCOPED_TRACE(c.text);
      TextObject text = Text(c.text);
      const Measured measured = Measure(text);
      EXPECT_EQ(measured.width, c.width);
      EXPECT_EQ(measured.height, c.height);
    }
  }
};

TEST_F(TextLayout, WidthsAndHeightsOfLines) {
  const int32_t b = LINE_SPACING;
  ExpectSizes({
      {"\\f[20]abc", 30, 20},
      {"\\f[20]漢字", 40, 20},
      {"\\f[20]a漢b", 40, 20},
      {"\\f[20]ab\n漢字字", 60, 20 + b + 20},
      // An empty line is as high as the font, and spaced like the others.
      {"\\f[20]A\n\nB", 10, 3 * 20 + 2 * b},
      // The default size (22) for the first line, then 30: the line spacing
      // counts after each line, the lines stand at their own heights.
      {"A\n\\f[30]BB", 30, 22 + b + 30},
      {"\\f[20]A\\f+[6]B", 23, 26},
      // Letter spacing narrows every advance; an edge widens only spaces.
      {"\\f[20]\\-[2]abc", 24, 20},
      {"\\f[20]\\Ea b", 32, 20},
      // Pen moves: relative, absolute, and the start of the next line.
      {"\\f[20]a\\mx[10]b", 30, 20},
      {"\\f[20]abc\\ax[5]d", 30, 20},
      {"\\f[20]\\bx[8]a\nb", 18, 20 + b + 20},
      {"\\f[20]a\\my[7]b", 20, 27},
      // A line height code, and a line spacing of its own.
      {"\\f[20]\\m[40]A\nB", 10, 40 + b + 20},
      {"\\f[20]A\\space[10]\nB", 10, 50},
      // Ruby: the base text alone takes room.
      {"\\f[20]\\r[漢字,かんじ]x", 50, 20},
  });
}

TEST_F(TextLayout, SameLogicalSizesAtEveryRenderingModeAndScale) {
  // Rendering modes 0 (antialiased), 1 (plain) and 2 (half-size fonts drawn
  // doubled); then the 320 x 240 game drawn at twice the size.
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    gBasicData.options[BASIC_OPTION_FONT_RENDERING] = static_cast<uint8_t>(mode);
    SelectDefaultFonts();
    TextObject text = Text("\\f[20]ab漢\nc");
    const Measured measured = Measure(text);
    EXPECT_EQ(measured.width, 40);
    EXPECT_EQ(measured.height, 20 + LINE_SPACING + 20);
    EXPECT_EQ(text.coordinateDivisor, mode == 2 ? 1 : 2);
    EXPECT_EQ(text.lineEndX[0], mode == 2 ? 20 : 40);
  }
  gBasicData.options[BASIC_OPTION_FONT_RENDERING] = 0;
  SelectDefaultFonts();
  gScreenScale = 2;
  TextObject text = Text("\\f[20]ab漢\nc");
  const Measured measured = Measure(text);
  EXPECT_EQ(measured.width, 40);
  EXPECT_EQ(measured.height, 20 + LINE_SPACING + 20);
  EXPECT_EQ(text.lineEndX[0], 80);
}

TEST_F(TextLayout, ChoiceModeLinesHaveNoHeightOfTheirOwnWhenEmpty) {
  gSceneState.choiceCount = 3;
  const int32_t b = CHOICE_LINE_SPACING;
  struct Case {
    const char* text;
    int32_t height;
    std::vector<int32_t> heights;
  } cases[] = {
      {"\\f[20]A\nB\nC", 3 * 20 + 2 * b, {20, 20, 20}},
      // The empty middle line adds neither height nor spacing.
      {"\\f[20]A\n\nC", 2 * 20 + b, {20, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextObject text = Text(c.text);
    text.choiceMode = 1;
    EXPECT_EQ(Measure(text).height, c.height);
    EXPECT_EQ(text.lineHeights, c.heights);
  }
}

TEST_F(TextLayout, OlderDataSkipsTheHeightOfLeadingEmptyLines) {
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 202;
  TextObject text = Text("\\f[20]\n\nA");
  // No glyph before the two line feeds: the pen stays on the top line, and
  // only the spacing after the second (recorded) line moves it.
  EXPECT_EQ(Measure(text).height, 20 + LINE_SPACING);
}

TEST_F(TextLayout, IconsTakeTheirScaledSize) {
  const int32_t icon = PlatformMakeImage(24, 16);
  gFontCache.iconHandles = {0, icon};
  gFontCache.iconWidths = {0, 24};
  gFontCache.iconHeights = {0, 16};
  ExpectSizes({
      {"\\f[10]a\\i[1]b", 34, 16},
      {"\\f[10]\\isize[50]\\iS[1]", 12, 10},
      {"\\f[10]\\isize[200]\\i[1]", 48, 32},
      // Icons that do not exist take no room.
      {"\\f[10]a\\i[2]\\i[9999]b", 10, 10},
  });
  PlatformDeleteImage(icon);
}

TEST_F(TextLayout, FontSizesAreLimitedByScaleAndVersion) {
  struct Case {
    int32_t scale;
    int32_t version;
    int32_t requested;
    int32_t used;
  } cases[] = {
      {1, 310, 2, 4}, {1, 310, 500, 128}, {1, 219, 5, 7},   {1, 310, 22, 22},
      {2, 310, 1, 2}, {2, 310, 100, 64},  {2, 219, 70, 64}, {2, 219, 30, 30},
  };
  for (const Case& c : cases) {
    gScreenScale = c.scale;
    gBasicData.settings[BASIC_SETTING_DATA_VERSION] = static_cast<int16_t>(c.version);
    EXPECT_EQ(TextObject::ScaleFontSize(c.requested), c.used) << c.scale << " " << c.version << " " << c.requested;
  }
}

TEST_F(TextLayout, ColoursComeFromTheSystemDatabase) {
  TextObject text = Text("\\c[3]a");
  Measure(text);
  EXPECT_EQ(text.GetColour(1), TEXT_RED);
  EXPECT_EQ(text.GetColour(-1), 0u);
  EXPECT_EQ(text.GetColour(4), 0u);
  // \c[9] is limited to the last colour.
  TextObject limited = Text("\\c[9]a");
  limited.showAll = 1;
  limited.Layout(true, 0.0, 1.0, 1.0);
  EXPECT_EQ(limited.colorIndex, 3);
}

}  // namespace

namespace {

// The left end of the ink in the rows [top, bottom).
int32_t InkLeft(int32_t top, int32_t bottom) {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  for (int32_t x = 0; x < view.width; ++x) {
    for (int32_t y = top; y < bottom; ++y) {
      if ((view.pixels[static_cast<size_t>(y) * view.stride + x] & 0xFFFFFF) != 0) return x;
    }
  }
  return -1;
}

TEST_F(TextTest, AlignmentShiftsByTheRecordedLineEnds) {
  // Line 0 ends at 20, the widest line at 40: centred it moves 10, right 20.
  struct Case {
    const char* text;
    int32_t shift;
  } cases[] = {{"\\f[20]ab\nabcd", 0}, {"\\f[20]<C>ab\nabcd", 10}, {"\\f[20]<R>ab\nabcd", 20}};
  int32_t leftAligned = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextObject text = Text(c.text);
    text.showAll = 1;
    text.originX = 100;
    text.originY = 50;
    text.Layout(false, 0.0, 1.0, 1.0);
    PlatformClearDrawScreen();
    text.Layout(true, 0.0, 1.0, 1.0);
    const int32_t left = InkLeft(50, 70);
    ASSERT_GE(left, 100);
    if (leftAligned < 0) leftAligned = left;
    EXPECT_EQ(left - leftAligned, c.shift);
    // The widest line stays where it is.
    EXPECT_EQ(InkLeft(76, 96), leftAligned);
  }
}

}  // namespace

namespace {

TEST_F(TextTest, DamagedSequencesAreSteppedOverSafely) {
  // Leads at the end, lengths past the end or out of range, short payloads,
  // codes that are never produced, and ruby or image codes without their text.
  const std::string damaged[] = {
      std::string("a\x01", 2),
      std::string("a\x01\x06\x02\x0E", 5),
      std::string("a\x01\x20\x02xyz", 7),
      std::string("a\x01\x02\x08"
                  "b",
                  5),
      std::string("a\x01\x02\x2A"
                  "b",
                  5),
      std::string("a\x01\x03\x16"
                  "b",
                  5),
      std::string("a\x01\x02\x09"
                  "abc",
                  7),
      std::string("a\x01\x02\x09"
                  "ab,c",
                  8),
      std::string("a\x01\x02\x17"
                  "x.png",
                  9),
      std::string("a\x01\x02\x17"
                  "../../x.png]b",
                  16),
      std::string("a\x01\x02\x17]b", 6),
  };
  for (const std::string& text : damaged) {
    TextObject object;
    object.sourceText = text;
    object.showAll = 1;
    int32_t width = 0;
    int32_t height = 0;
    object.MeasureText(&width, &height);
    object.Layout(true, 0.0, 1.0, 1.0);
    object.Layout(true, 0.5, 2.0, 2.0);
    EXPECT_GT(width, 0);
  }
}

}  // namespace

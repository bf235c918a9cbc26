// Source names: shape words, nine-part frames, the cut prefix and the movie
// volume scale.
#include <climits>

#include "PictureTestSupport.h"

namespace {

// Every test here starts with an 80 by 60 PNG at Data/Picture/a.png, the source that the frame and
// cut tests show and measure against.
class PictureSourceTest : public PictureTest {
 protected:
  PictureSourceTest() { WritePng("Data/Picture/a.png", 80, 60); }

  // Shows picture 1 as a shape or nine-part frame from the given word, with a 30 by 20 division.
  // For a shape, that division becomes its size, and the ShapeWords test checks that divisionX
  // stays 30.
  static Game_Picture& ShowShape(const std::string& word) {
    PictureShowParams show = Show(0, 0, 0);
    show.kind = PICTURE_SHOW_SHAPE;
    show.divisionX = 30;
    show.divisionY = 20;
    gPictures.ShowImageRange(1, 1, word, show);
    return Picture(1);
  }
};

// Each row gives the word, whether the picture is shown, the expected kind, param and filled flag,
// and how many error reports the show makes. The two GRAD groups join into one param, so "999-000"
// gives 999000 and "911-119" gives 911119.
TEST_F(PictureSourceTest, ShapeWords) {
  const struct {
    const char* word;
    bool shown;
    int32_t kind;
    int32_t param;
    int32_t filled;
    size_t reports;
  } cases[] = {
      {"<SQUARE>", true, PICTURE_SHAPE_SQUARE, -1, 1, 0},
      {"<SQUARE>FRAME", true, PICTURE_SHAPE_SQUARE, -1, 0, 0},
      {"<LINE>FRAME", true, PICTURE_SHAPE_LINE, -1, 1, 0},  // a line has no outline form
      {"<CIRCLE>", true, PICTURE_SHAPE_CIRCLE, -1, 1, 0},
      {"<TRI-LEFT>", true, PICTURE_SHAPE_TRIANGLE, 2, 1, 0},
      {"<TRI-UP>FRAME", true, PICTURE_SHAPE_TRIANGLE, 4, 0, 0},
      {"<TRI-SIDE>", true, PICTURE_SHAPE_TRIANGLE, -1, 1, 1},  // reported, stays a triangle
      {"<GRADX-999-000>", true, PICTURE_SHAPE_GRADIENT_X, 999000, 1, 0},
      {"<GRADY-911-119>", true, PICTURE_SHAPE_GRADIENT_Y, 911119, 1, 0},
      {"<GRADX-99-000>", false, PICTURE_SHAPE_NONE, -1, 1, 1},  // 14 bytes
      {"<STAR>", false, PICTURE_SHAPE_NONE, -1, 1, 1},
  };
  for (const auto& c : cases) {
    // The reset and the drained error list keep one case's picture and reports from counting in
    // the next.
    gPictures.Reset(true);
    TakeRecordedErrors();
    const Game_Picture& p = ShowShape(c.word);
    EXPECT_EQ(!p.saved.erased, c.shown) << c.word;
    EXPECT_EQ(TakeRecordedErrors().size(), c.reports) << c.word;
    // A word that is not shown leaves an erased picture, so only its visibility and report count
    // are checked.
    if (!c.shown) continue;
    EXPECT_EQ(p.saved.shapeKind, c.kind) << c.word;
    EXPECT_EQ(p.saved.shapeParam, c.param) << c.word;
    EXPECT_EQ(p.saved.shapeFilled, c.filled) << c.word;
    EXPECT_EQ(p.saved.divisionX, 30) << c.word;  // a shape's size
    // Every shown shape, filled or outline, is marked as a frame picture.
    EXPECT_TRUE(p.saved.isFramePicture) << c.word;
  }
}

TEST_F(PictureSourceTest, AFrameImageIsCutIntoNineCellsAndKeepsItsSize) {
  const Game_Picture& p = ShowShape("Picture/a.png");
  EXPECT_FALSE(p.saved.erased);
  EXPECT_EQ(p.live.patternHandles.size(), 9u);
  // Each of the nine cells is a third of the source width, so 80 / 3 gives 26, while the division
  // keeps its own 30 by 20.
  EXPECT_EQ(p.saved.cellWidth.target, 80 / 3);
  EXPECT_EQ(p.saved.divisionX, 30);
  EXPECT_EQ(p.saved.divisionY, 20);
}

// The X and Y ranges are clamped to the 80 by 60 image. X10-50 gives start 10, width 40; X0-999
// gives the whole width 80; a reversed range shrinks to one pixel; and an oversized start lands on
// the last column, 79.
TEST_F(PictureSourceTest, TheCutPrefixIsFittedIntoTheCell) {
  const struct {
    const char* name;
    bool shown;
    int32_t cutX, cutWidth, cutY, cutHeight;
  } cases[] = {
      {"<CUT/X10-50/Y20-60>Picture/a.png", true, 10, 40, 20, 40},
      {"<CUT/X0-999/Y0-999>Picture/a.png", true, 0, 80, 0, 60},  // the whole cell
      {"<CUT/X50-10/Y30-5>Picture/a.png", true, 50, 1, 30, 1},   // reversed: one pixel
      {"<CUT/X99999999999-1/Y0-1>Picture/a.png", true, 79, 1, 0, 1},
      {"<CUT/X5-5/Y5-5>", false, 0, 0, 0, 0},              // 15 bytes and no source after it
      {"<CUT/X1/Y2>", false, 0, 0, 0, 0},                  // 11 bytes: a file name, and no such file
      {"<CUT/X1-2/Y3-4Picture/a.png", false, 0, 0, 0, 0},  // no ">": the name is kept whole
  };
  // Each case shows a new picture number, so an earlier case's picture never stands in for a later
  // one.
  int32_t number = 1;
  for (const auto& c : cases) {
    gPictures.ShowImageRange(number, number, c.name, Show(0, 0, 0));
    const Game_Picture& p = Picture(number);
    EXPECT_EQ(!p.saved.erased, c.shown) << c.name;
    if (c.shown) {
      EXPECT_EQ(p.saved.cutActive, 1) << c.name;
      EXPECT_EQ((std::array<int32_t, 4>{p.saved.cutX, p.saved.cutWidth, p.saved.cutY, p.saved.cutHeight}),
                (std::array<int32_t, 4>{c.cutX, c.cutWidth, c.cutY, c.cutHeight}))
          << c.name;
      // The cell takes the cut's width, and the prefix is stripped from the stored source name.
      EXPECT_EQ(p.saved.cellWidth.target, c.cutWidth) << c.name;
      EXPECT_EQ(p.saved.sourceName, "Picture/a.png") << c.name;
    }
    ++number;
  }
}

// The percent is clamped to 0..100 and then eased as 10000 * (1 - (1 - p)^3). For 50% that is 1 -
// 0.125 = 0.875, giving 8750, and 90% gives 9990.
TEST(MovieVolume, TheCubeCurveStaysInThePlatformRange) {
  const struct {
    int32_t percent;
    int32_t scale;
  } cases[] = {{100, 10000}, {0, 0}, {50, 8750}, {90, 9990}, {150, 10000}, {-50, 0}, {INT_MIN, 0}, {INT_MAX, 10000}};
  for (const auto& c : cases) EXPECT_EQ(MovieVolumeScale(c.percent), c.scale) << c.percent;
}

}  // namespace

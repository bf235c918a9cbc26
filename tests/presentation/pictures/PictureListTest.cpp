// The sorted picture list: range shows, copies and moves between numbers,
// the sampled index and the drawing bands.
#include <algorithm>
#include <climits>

#include "PictureTestSupport.h"
#include "platform/PlatformBackBuffer.h"

namespace {

// Fixture with an 8 by 8 picture file. The band test places these side by side, 8 pixels apart.
class PictureListTest : public PictureTest {
 protected:
  PictureListTest() { WritePng("Data/Picture/a.png", 8, 8); }

  // The numbers in list order. The tests compare them with sorted sequences, so this also checks
  // that the list stays ordered.
  static std::vector<int32_t> Numbers() {
    std::vector<int32_t> numbers;
    for (const Game_Picture& picture : gPictures.pictures) numbers.push_back(picture.saved.number);
    return numbers;
  }
  static void ShowA(int32_t first, int32_t last) {
    gPictures.ShowImageRange(first, last, "Picture/a.png", Show(0, 0, 0));
  }
};

TEST_F(PictureListTest, ARangeShowCreatesTheMissingNumbersInOrder) {
  ShowA(7, 7);
  ShowA(3, 5);
  ShowA(6, 6);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{3, 4, 5, 6, 7}));
  EXPECT_TRUE(TakeRecordedErrors().empty());
  // 0 through 10000 is 10001 numbers. The 3 to 7 already shown are reused, so only the missing
  // ones are added.
  ShowA(0, 10000);  // warned, then shown
  EXPECT_EQ(gPictures.pictures.size(), 10001u);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

TEST_F(PictureListTest, FindIndexIsTheLowerBoundWithFreshOrStaleKeys) {
  // On an empty list every number's lower bound is 0.
  EXPECT_EQ(gPictures.FindIndex(7), 0u);
  // The even numbers from -50 to 50 are shown. Odd numbers and numbers past both ends then test
  // the positions between and outside the shown ones.
  for (int32_t number = -50; number <= 50; number += 2) ShowA(number, number);
  const std::vector<int32_t> shown = Numbers();
  for (int32_t number = -60; number <= 60; ++number) {
    const auto expected = std::lower_bound(shown.begin(), shown.end(), number) - shown.begin();
    EXPECT_EQ(gPictures.FindIndex(number), static_cast<size_t>(expected)) << number;
  }
  // Copies inserted since the last rebuild leave the keys stale.
  gPictures.CopyToRange(-49, -41, 0, false);
  for (int32_t number = -60; number <= 60; ++number) {
    const std::vector<int32_t> numbers = Numbers();
    const auto expected = std::lower_bound(numbers.begin(), numbers.end(), number) - numbers.begin();
    EXPECT_EQ(gPictures.FindIndex(number), static_cast<size_t>(expected)) << number;
  }
}

TEST_F(PictureListTest, ACopyReplacesTheTargetWhichGoesAtTheNextUpdate) {
  ShowA(1, 1);
  ShowA(100, 100);
  // A mark on picture 1, so the copy can be checked to carry its state.
  gPictures.pictures[0].saved.x.target = 42;
  // The old picture 100 stays beside the copy, erased, until the next UpdateAll. That is why 100
  // appears twice, with the new one first.
  gPictures.CopyToRange(100, 101, 1, false);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 100, 100, 101}));
  EXPECT_FALSE(gPictures.pictures[1].saved.erased);
  EXPECT_DOUBLE_EQ(gPictures.pictures[1].saved.x.target, 42);
  EXPECT_TRUE(gPictures.pictures[2].saved.erased);
  gPictures.UpdateAll();
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 100, 101}));
}

TEST_F(PictureListTest, MovingToARangeErasesTheSource) {
  ShowA(5, 5);
  // MOVE_TO copies picture 5 to 20, 21 and 22 and erases 5, which leaves the list at the next
  // update.
  gPictures.ApplyEffectRange(20, 22, PICTURE_EFFECT_MOVE_TO, 5, 0, 0, 0);
  gPictures.UpdateAll();
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{20, 21, 22}));
  gPictures.ApplyEffectRange(20, 22, PICTURE_EFFECT_COPY, 99, 0, 0, 0);  // no such source
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{20, 21, 22}));
}

TEST_F(PictureListTest, RangeOperationsOverHugeSpansWalkOnlyThePictures) {
  ShowA(-3, -1);
  // The erase covers all of int32 but walks only the four pictures present, so the span size costs
  // nothing.
  ShowA(INT_MAX, INT_MAX);
  gPictures.EraseRange(INT_MIN, INT_MAX, 0, 0, PICTURE_COLOR_KEEP);
  gPictures.UpdateAll();
  EXPECT_TRUE(gPictures.pictures.empty());
  // A show over every number is refused after its report instead of failing to allocate.
  ShowA(INT_MIN, INT_MAX);
  EXPECT_TRUE(gPictures.pictures.empty());
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

TEST_F(PictureListTest, TheMaskEffectsSwitchEveryPictureOfTheRange) {
  ShowA(1, 3);
  // The range 2 to 9 holds only pictures 2 and 3, so picture 1 keeps useMask 0.
  gPictures.ApplyEffectRange(2, 9, PICTURE_EFFECT_MASK_ON, 0, 0, 0, 0);
  EXPECT_EQ(gPictures.pictures[0].saved.useMask, 0);
  EXPECT_EQ(gPictures.pictures[1].saved.useMask, 1);
  EXPECT_EQ(gPictures.pictures[2].saved.useMask, 1);
  gPictures.ApplyEffectRange(3, 3, PICTURE_EFFECT_MASK_OFF, 0, 0, 0, 0);
  EXPECT_EQ(gPictures.pictures[2].saved.useMask, 0);
}

TEST_F(PictureListTest, EachBandDrawsItsNumbersOnly) {
  PlatformResizeBackBuffer(64, 16);
  const struct {
    int32_t number;
    int32_t layer;
  } cases[] = {{-100001, PICTURE_LAYER_BELOW_TILES},
               {-100000, PICTURE_LAYER_BELOW_TILES},
               {-99999, PICTURE_LAYER_BELOW_CHARACTERS},
               {-1, PICTURE_LAYER_BELOW_CHARACTERS},
               {0, PICTURE_LAYER_NORMAL},
               {99999, PICTURE_LAYER_NORMAL},
               {100000, PICTURE_LAYER_ABOVE_WINDOWS},
               {INT_MAX, PICTURE_LAYER_ABOVE_WINDOWS}};
  int32_t x = 0;
  for (const auto& c : cases) {
    gPictures.ShowImageRange(c.number, c.number, "Picture/a.png", Show(x, 0, 0));
    x += 8;
  }
  gPictures.UpdateAll();
  for (const int32_t layer : {-2, -1, 0, 1, 2}) {
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    PlatformClearDrawScreen();
    gPictures.DrawLayer(layer);
    const PlatformPixelView view = PlatformGetBackBufferPixels();
    for (size_t i = 0; i < std::size(cases); ++i) {
      // Reads row 4 at column i * 8 + 4, the middle of the i-th 8 by 8 picture. White, the colour
      // the check expects, counts as drawn.
      const bool drawn = (view.pixels[4 * view.stride + static_cast<int32_t>(i) * 8 + 4] & 0xFFFFFF) == 0xFFFFFF;
      EXPECT_EQ(drawn, cases[i].layer == layer) << "picture " << cases[i].number << " in layer " << layer;
    }
  }
}

TEST_F(PictureListTest, DrawingPlacesTheCellAtItsAnchorAndScale) {
  PlatformResizeBackBuffer(64, 64);
  WritePng("Data/Picture/two.png", 8, 4, 0xFF0000);
  PictureShowParams show = Show(20, 20, 0);
  show.divisionX = 2;
  show.anchor = 4;  // bottom-right at (20, 20)
  // One cell is 8 / 2 = 4 by 4, doubled to 8 by 8. With the bottom-right corner at (20, 20) it
  // covers 12 to 19, so (20, 20) and (11, 12) stay uncoloured.
  show.zoomX = 200;
  show.zoomY = 200;
  gPictures.ShowImageRange(1, 1, "Picture/two.png", show);
  gPictures.UpdateAll();
  PlatformClearDrawScreen();
  gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  auto red = [&](int32_t px, int32_t py) { return (view.pixels[py * view.stride + px] & 0xFFFFFF) == 0xFF0000; };
  EXPECT_TRUE(red(12, 12));
  EXPECT_TRUE(red(19, 19));
  EXPECT_FALSE(red(20, 20));
  EXPECT_FALSE(red(11, 12));
  EXPECT_DOUBLE_EQ(gPictures.pictures[0].live.drawnLeft, 12);
  EXPECT_DOUBLE_EQ(gPictures.pictures[0].live.drawnBottom, 20);
}

}  // namespace

// Picture effects and image filters as they show in the draw, and what
// events read of a picture (its values as drawn, the mouse test).
#include <vector>

#include "PictureSections.h"
#include "PictureTestSupport.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "map/Game_Map.h"
#include "map/MapPictureLink.h"
#include "platform/PlatformBackBuffer.h"

namespace {

constexpr uint32_t GREY = 0x646464;

class PictureEffectTest : public PictureTest {
 protected:
  PictureEffectTest() {
    PlatformResizeBackBuffer(160, 120);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 300;
    WritePng("Data/Picture/g.png", 20, 10, GREY);
  }

  static void ShowGrey(int32_t number, int32_t x = 10, int32_t y = 10) {
    gPictures.ShowImageRange(number, number, "Picture/g.png", Show(x, y, 0));
  }
  static void Effect(int32_t number, int32_t code, int32_t p1, int32_t p2, int32_t p3, int32_t frames) {
    gPictures.ApplyEffectRange(number, number, code, p1, p2, p3, frames);
  }
  static uint32_t DrawnAt(int32_t x, int32_t y) {
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformClearDrawScreen();
    gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
    const PlatformPixelView view = PlatformGetBackBufferPixels();
    return view.pixels[y * view.stride + x] & 0xFFFFFF;
  }
};

TEST_F(PictureEffectTest, ShiftScaleAndShakeMoveTheDrawnBox) {
  ShowGrey(1);
  gPictures.UpdateAll();
  Effect(1, 2, 10, 5, 0, 0);  // shift
  Picture(1).RefreshDrawnGeometry();
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnLeft, 20);
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnTop, 15);
  Effect(1, 25, 0, 0, 0, 0);   // all effects off
  Effect(1, 4, 0, 0, 200, 0);  // scale about (0, 0) to 200 %
  Picture(1).RefreshDrawnGeometry();
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnLeft, 20);
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnRight, 60);
  Effect(1, 25, 0, 0, 0, 0);
  Effect(1, 3, 8, 0, 3, 4);  // shake: 8 pixels, three half-swings of 4 frames
  gPictures.UpdateAll();     // phase 7 of 8: 8 - 3 * 8 / 4 = 2, odd count to the right
  Picture(1).RefreshDrawnGeometry();
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnLeft, 12);
}

// An effect started with fewer frames than none ends at once at its target,
// as a move of fewer frames does. Counted from below 0 it would stand beyond
// its target for good: a shift of (50, 20) over -5 frames at (400, 220).
TEST_F(PictureEffectTest, AShiftOfFewerFramesThanNoneEndsAtOnce) {
  for (const int32_t frames : {-5, -1000}) {
    gPictures.Reset(true);
    ShowGrey(1, 100, 100);
    Effect(1, 2, 50, 20, 0, frames);
    for (int update = 0; update < 3; ++update) {
      Picture(1).RefreshDrawnGeometry();
      EXPECT_DOUBLE_EQ(Picture(1).live.drawnLeft, 150) << frames << " update " << update;
      EXPECT_DOUBLE_EQ(Picture(1).live.drawnTop, 120) << frames << " update " << update;
      gPictures.UpdateAll();
    }
  }
  // Planted: the count taken as given.
  Picture(1).saved.effects.shift.left = Picture(1).saved.effects.shift.total = -5;
  Picture(1).RefreshDrawnGeometry();
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnLeft, 400);
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnTop, 220);
}

// Every counted effect: started over 10 frames and run 4, then started anew
// with fewer frames than none, it stands at its new target at once and stays.
TEST_F(PictureEffectTest, EveryCountedEffectOfFewerFramesThanNoneEndsAtOnce) {
  using Values = std::vector<int32_t>;
  const struct {
    const char* name;
    int32_t code, p1, p2, p3;
    Values (*current)(const PictureEffects&);
    Values target;
  } cases[] = {
      {"tint",
       1,
       50,
       -50,
       0,
       [](const PictureEffects& e) { return Values{e.tint.Current()}; },
       {MakeColorCode(125, 75, 100)}},
      {"shift",
       2,
       50,
       20,
       0,
       [](const PictureEffects& e) {
         return Values{e.shift.Current(0), e.shift.Current(1)};
       },
       {50, 20}},
      {"scale",
       4,
       5,
       6,
       150,
       [](const PictureEffects& e) {
         return Values{e.scale.Current(0), e.scale.Current(1), e.scale.Current(2)};
       },
       {5, 6, 150}},
      {"pivot",
       11,
       7,
       8,
       0,
       [](const PictureEffects& e) {
         return Values{e.pivot.Current(0), e.pivot.Current(1)};
       },
       {7, 8}},
      {"extra zoom",
       12,
       150,
       50,
       0,
       [](const PictureEffects& e) {
         return Values{e.extraZoom.Current(0), e.extraZoom.Current(1)};
       },
       {150, 50}},
      {"extra angle", 13, 900, 0, 0, [](const PictureEffects& e) { return Values{e.extraAngle.Current()}; }, {900}},
      {"extra opacity",
       14,
       -100,
       0,
       0,
       [](const PictureEffects& e) { return Values{e.extraOpacity.Current()}; },
       {-100}},
  };
  for (const auto& c : cases) {
    for (const int32_t frames : {-1, -5, -1000, INT32_MIN}) {
      gPictures.Reset(true);
      ShowGrey(1);
      Effect(1, c.code, -c.p1, -c.p2, c.p3 / 2, 10);
      UpdateFrames(4);
      Effect(1, c.code, c.p1, c.p2, c.p3, frames);
      for (int update = 0; update < 3; ++update) {
        EXPECT_EQ(c.current(Picture(1).saved.effects), c.target) << c.name << " " << frames << " update " << update;
        gPictures.UpdateAll();
      }
    }
  }
  // Planted: the count taken as given.
  PictureEffects& effects = Picture(1).saved.effects;
  effects.extraOpacity.left = effects.extraOpacity.total = -5;
  EXPECT_NE(effects.extraOpacity.Current(), -100);
}

TEST_F(PictureEffectTest, EffectsAtTheRangesEndsStepAndDrawWithoutWrapping) {
  // Each started on a shown picture, then one update and a draw.
  const struct {
    const char* name;
    int32_t code, p1, p2, p3, frames;
    int32_t (*read)(const PictureEffects&);
    int32_t expected;
    int updates = 1;
  } cases[] = {
      {"shake of the longest half-swing", 3, 8, 0, 3, INT32_MAX, [](const PictureEffects& e) { return e.shake.phase; },
       INT32_MAX - 1},
      {"beat of half the range", 7, 10, 10, 0, 1 << 30, [](const PictureEffects& e) { return e.beat.phase; },
       INT32_MAX - 1},
      {"beat pausing the smallest count starts again at once", 7, 10, 10, INT32_MIN, 4,
       [](const PictureEffects& e) { return e.beat.phase; }, 8},
      {"blink of half the range", 5, 0, 0, 0, 1 << 30, [](const PictureEffects& e) { return e.blink.phase; }, 1},
      {"animation up from the smallest pattern", 8, INT32_MIN, 50, 0, 1,
       [](const PictureEffects& e) { return e.animation.current; }, INT32_MIN + 1},
      {"animation down to the smallest pattern", 8, 50, INT32_MIN, 0, 1,
       [](const PictureEffects& e) { return e.animation.current; }, 49},
      // Half-swings of 1 frame end every second update: the odd count
      // falls to the even one below, which never ends and takes the odd
      // one above again at the second end.
      {"shake of the most half-swings at its second swing end", 3, 5, 5, INT32_MAX, 1,
       [](const PictureEffects& e) { return e.shake.count; }, INT32_MAX, 4},
      {"shake of an even count at the top at its second swing end", 3, 5, 5, INT32_MAX - 1, 1,
       [](const PictureEffects& e) { return e.shake.count; }, INT32_MAX - 1, 4},
      {"shake of the most half-swings at its third swing end", 3, 5, 5, INT32_MAX, 1,
       [](const PictureEffects& e) { return e.shake.count; }, INT32_MAX - 1, 6},
  };
  for (const auto& c : cases) {
    ShowGrey(1);
    Effect(1, c.code, c.p1, c.p2, c.p3, c.frames);
    for (int i = 0; i < c.updates; ++i) gPictures.UpdateAll();
    DrawnAt(12, 12);
    EXPECT_EQ(c.read(Picture(1).saved.effects), c.expected) << c.name;
  }
}

TEST_F(PictureEffectTest, ColourEffectsOffsetTheBrightness) {
  WritePng("Data/Picture/w.png", 8, 8, 0xFFFFFF);
  gPictures.ShowImageRange(1, 1, "Picture/w.png", Show(10, 10, 0));
  gPictures.UpdateAll();
  Effect(1, 1, -200, 0, 0, 0);  // tint: red to 0 %
  EXPECT_EQ(DrawnAt(12, 12), 0x00FFFFu);
  Effect(1, 25, 0, 0, 0, 0);
  EXPECT_EQ(DrawnAt(12, 12), 0xFFFFFFu);
  // A pulse of a single frame has no middle: it shows nothing (and never divides by zero).
  Effect(1, 17, -200, -200, -200, 1);
  EXPECT_EQ(DrawnAt(12, 12), 0xFFFFFFu);
  // A pulse of 4 frames is at its height halfway.
  Effect(1, 17, -200, 0, 0, 4);
  gPictures.UpdateAll();
  gPictures.UpdateAll();  // 2 of 4 left: k = (2 - |2 - 2|) / 2 = 1
  // Red at 0 %: the offset (int)(-100 * 2.55) = -254 leaves brightness 1.
  EXPECT_EQ(DrawnAt(12, 12), 0x01FFFFu);
}

TEST_F(PictureEffectTest, FramesCountUpdatesInSlowerGames) {
  ShowGrey(1);
  gFrameTicks = 2;
  Effect(1, 26, 0, 255, 0, 255);  // levels; the fourth value is the frames value
  ASSERT_EQ(Picture(1).saved.imageFilters.size(), 1u);
  EXPECT_EQ(Picture(1).saved.imageFilters[0], (std::vector<int32_t>{5, 0, 255, 0, 127}));
  Effect(1, 21, 0, 0, 0, 1);  // one frame stays one
  EXPECT_EQ(Picture(1).saved.imageFilters[1][4], 1);
}

TEST_F(PictureEffectTest, AFilterWorksOnAPrivateCopyAndIsDroppedWhole) {
  ShowGrey(1);
  ShowGrey(2, 40);
  gPictures.UpdateAll();
  const int32_t handles = PlatformGetImageHandleCount();
  Effect(1, 24, 0, 0, 0, 0);  // colour inversion
  EXPECT_EQ(DrawnAt(12, 12), 0x9B9B9Bu);
  EXPECT_EQ(DrawnAt(42, 12), GREY);  // the other picture of the same file keeps it
  // A copy of the filtered picture shows the shared image; then the filters go.
  Effect(3, 15, 1, 0, 0, 0);
  Effect(1, 27, 0, 0, 0, 0);
  EXPECT_TRUE(Picture(1).saved.imageFilters.empty());
  EXPECT_EQ(Picture(1).live.filterCopyHandle, -1);
  EXPECT_EQ(DrawnAt(12, 12), GREY);
  gPictures.UpdateAll();
  EXPECT_EQ(DrawnAt(12, 12), GREY);
  EXPECT_EQ(DrawnAt(42, 12), GREY);
  gPictures.EraseRange(3, 3, 0, 0, PICTURE_COLOR_KEEP);
  gPictures.UpdateAll();
  EXPECT_EQ(PlatformGetImageHandleCount(), handles);
}

TEST_F(PictureEffectTest, FiltersComeBackWithALoadedSave) {
  ShowGrey(1);
  gPictures.UpdateAll();
  Effect(1, 24, 0, 0, 0, 0);
  bool saved = false;
  std::vector<uint8_t> bytes = SavePictureSection(&saved);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(LoadPictureSection(std::move(bytes)));
  EXPECT_NE(Picture(1).live.filterCopyHandle, -1);
  EXPECT_EQ(DrawnAt(12, 12), 0x9B9B9Bu);
}

// A show starts the picture without the filters of before, also after a save
// and a load; an even number of inversions must not come back as one.
TEST_F(PictureEffectTest, AShowDropsTheFiltersForGood) {
  const struct {
    const char* name;
    int inversions;
    void (*reshow)();
  } cases[] = {
      {"shown again", 1, [] { ShowGrey(1); }},
      {"shown again after two inversions", 2, [] { ShowGrey(1); }},
      {"erased at once, then shown", 1,
       [] {
         gPictures.EraseRange(1, 1, 0, 0, PICTURE_COLOR_KEEP);
         ShowGrey(1);
       }},
      {"shown as a text, then as the image", 1,
       [] {
         gPictures.ShowTextRange(1, 1, "a", Show(10, 10, 0));
         ShowGrey(1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gPictures.pictures.clear();
    ShowGrey(1);
    gPictures.UpdateAll();
    for (int i = 0; i < c.inversions; ++i) Effect(1, 24, 0, 0, 0, 0);
    c.reshow();
    gPictures.UpdateAll();
    EXPECT_TRUE(Picture(1).saved.imageFilters.empty());
    EXPECT_EQ(DrawnAt(12, 12), GREY);
    bool saved = false;
    std::vector<uint8_t> bytes = SavePictureSection(&saved);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(LoadPictureSection(std::move(bytes)));
    EXPECT_EQ(Picture(1).live.filterCopyHandle, -1);
    EXPECT_EQ(DrawnAt(12, 12), GREY);
  }
}

TEST_F(PictureEffectTest, BlurStrengthsPastSixteenGrowAndAreHeldAtTheRangesEnd) {
  // The strength is value x 10 x (value + 1) up to 16, then 160 x (value +
  // 1): from 13,421,772 on past the int32 range, where it is held. Each
  // value is applied twice, and once more by a loaded save.
  for (const int32_t value : {16, 13421771, 13421772, 1 << 24, 1 << 30, INT32_MAX}) {
    ShowGrey(1);
    Effect(1, 27, 0, 0, 0, 0);  // the filters of the value before go
    gPictures.UpdateAll();
    Effect(1, 23, value, 0, 0, 0);
    gPictures.UpdateAll();
    Effect(1, 23, value, 0, 0, 0);
    EXPECT_EQ(DrawnAt(12, 12), GREY) << value;
    bool saved = false;
    std::vector<uint8_t> bytes = SavePictureSection(&saved);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(LoadPictureSection(std::move(bytes)));
    ASSERT_EQ(Picture(1).saved.imageFilters.size(), 2u) << value;
    EXPECT_EQ(DrawnAt(12, 12), GREY) << value;
  }
}

TEST_F(PictureEffectTest, StringsAndShapesTakeNoFilters) {
  PictureShowParams show = Show(0, 0, 0);
  show.kind = PICTURE_SHOW_SHAPE;
  show.divisionX = show.divisionY = 10;
  gPictures.ShowImageRange(1, 1, "<SQUARE>", show);
  Effect(1, 23, 0, 0, 0, 0);
  EXPECT_TRUE(Picture(1).saved.imageFilters.empty());
  EXPECT_EQ(Picture(1).live.filterCopyHandle, -1);
}

TEST_F(PictureEffectTest, InformationReadsTheValuesAsDrawn) {
  ShowGrey(1, 0, 0);
  gPictures.MoveRange(1, 1, MoveTo(120, 0, 60));
  UpdateFrames(30);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 0), 60);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 2), 20);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 4), 1);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 5), 255);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 7), 100);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 10), -1);  // not a string picture
  EXPECT_EQ(gPictures.GetPictureInfo(1, 13), -1);  // not four-corner
  EXPECT_EQ(gPictures.GetPictureInfo(1, 99), -1);
  EXPECT_EQ(gPictures.GetPictureInfo(7, 9), 0);
  EXPECT_EQ(gPictures.GetPictureInfo(7, 1), -1);
  gPictures.EraseRange(1, 1, 30, 0, PICTURE_COLOR_KEEP);
  UpdateFrames(29);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 9), 1);
  UpdateFrames(1);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 9), 0);
}

TEST_F(PictureEffectTest, AMapFollowingPictureReadsItsScreenPosition) {
  InstallMapPictureLink();
  gMap.scrollX = 320 * 4;
  PictureShowParams show = Show(180, 0, 0);
  show.flags = PICTURE_FLAG_FOLLOWS_MAP;
  gPictures.ShowImageRange(1, 1, "Picture/g.png", show);
  EXPECT_EQ(gPictures.GetPictureInfo(1, 0), 180);
}

TEST_F(PictureEffectTest, TheMouseTestHitsTheDrawnShape) {
  ShowGrey(1, 10, 10);  // 20 x 10 at (10, 10)
  gPictures.UpdateAll();
  const struct { int32_t x, y, hit; } plain[] = {{10, 10, 1}, {30, 20, 1}, {31, 15, 0}, {9, 15, 0}, {20, 21, 0}};
  for (const auto& c : plain) {
    gInputState.mouseX = c.x;
    gInputState.mouseY = c.y;
    EXPECT_EQ(gPictures.GetPictureInfo(1, 8), c.hit) << c.x << ", " << c.y;
  }
  // Four corners: a point exactly on a vertex is on the outline.
  PictureShowParams show = Show(0, 0, 0);
  show.kind = PICTURE_SHOW_FOUR_CORNER;
  show.cornerX = {40, 80, 40, 80};
  show.cornerY = {40, 40, 80, 80};
  gPictures.ShowFileRange(2, 2, "Picture/g.png", show);
  gPictures.UpdateAll();
  const struct { int32_t x, y, hit; } corners[] = {{40, 40, 1}, {80, 80, 1}, {60, 60, 1}, {39, 60, 0}, {60, 81, 0}};
  for (const auto& c : corners) {
    gInputState.mouseX = c.x;
    gInputState.mouseY = c.y;
    EXPECT_EQ(gPictures.GetPictureInfo(2, 8), c.hit) << c.x << ", " << c.y;
  }
}

TEST_F(PictureEffectTest, OldGameDataTestsATurnedPictureUnturned) {
  PictureShowParams show = Show(40, 40, 0);
  show.angle = 450;
  gPictures.ShowImageRange(1, 1, "Picture/g.png", show);
  gPictures.UpdateAll();
  gInputState.mouseX = 59;  // a corner of the unturned box, outside the turned one
  gInputState.mouseY = 41;
  EXPECT_EQ(gPictures.GetPictureInfo(1, 8), 0);
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 229;
  EXPECT_EQ(gPictures.GetPictureInfo(1, 8), 1);
}

}  // namespace

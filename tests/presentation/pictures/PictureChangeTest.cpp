// Shows, moves and erases of one picture: how the drawn values change over
// the frames, through the list's update as the game runs it.
#include "PictureTestSupport.h"
#include "map/Game_Map.h"
#include "map/MapPictureLink.h"

namespace {

// Fixture for one picture's changes over frames. The helpers read picture 1 at the current point
// of its change, so a test can step updates and compare with what would be drawn.
class PictureChangeTest : public PictureTest {
 protected:
  // Every test here shows a 40 x 20 image. The anchor test depends on that size, since its centre
  // lies 20 across and 10 down.
  PictureChangeTest() { WritePng("Data/Picture/a.png", 40, 20); }

  // Picture 1 showing a.png at (x, y) over frames.
  static void ShowA(PictureShowParams show) { gPictures.ShowImageRange(1, 1, "Picture/a.png", show); }
  // The drawn opacity is picture 1's Interpolate between the start and the target of its current
  // change, not the target alone.
  static int32_t Opacity() {
    const Game_Picture& p = Picture(1);
    return p.Interpolate(p.saved.opacity.target, p.saved.opacity.start);
  }
  static double X() {
    const Game_Picture& p = Picture(1);
    return p.Interpolate(p.saved.x.target, p.saved.x.start);
  }
};

// A 30-frame show from nothing reaches 255 * n / 30 after n updates, rounded half up. So 1 gives
// 8.5 → 9, 15 gives 127.5 → 128 and 29 gives 246.5 → 247. Past the end it stays at 255.
TEST_F(PictureChangeTest, ANewPictureFadesInFromNothing) {
  ShowA(Show(0, 0, 30));
  struct {
    int32_t updates;
    int32_t opacity;
  } cases[] = {{0, 0}, {1, 9}, {15, 128}, {29, 247}, {30, 255}, {40, 255}};
  // The case counts are totals, so each step runs only the updates since the case before.
  int32_t done = 0;
  for (const auto& c : cases) {
    UpdateFrames(c.updates - done);
    done = c.updates;
    EXPECT_EQ(Opacity(), c.opacity) << "after " << c.updates << " updates";
  }
}

// With two ticks per frame, each update counts two frames. So 8 updates use 16 of the 30 frames
// and leave 14, and the expected opacity is 255 - 3570 / 30 = 136 in integer steps.
TEST_F(PictureChangeTest, TheFrameTicksOfSlowerGamesCountTwice) {
  gFrameTicks = 2;
  ShowA(Show(0, 0, 30));
  UpdateFrames(8);  // 16 of 30 frames gone
  EXPECT_EQ(Opacity(), 255 - 255 * 14 / 30);
}

// The move from 0 to 100 over 10 frames stands at 50 after 5 updates. The new show then starts
// from the drawn point, not from either end. Its next 5 of 10 frames give 60 + (200 - 60) * 5 / 10
// = 130.
TEST_F(PictureChangeTest, AShowDuringAMoveStartsWhereThePictureIsDrawn) {
  ShowA(Show(0, 0, 0));
  UpdateFrames(1);
  gPictures.MoveRange(1, 1, MoveTo(100, 0, 10));
  UpdateFrames(5);
  EXPECT_DOUBLE_EQ(X(), 50);
  ShowA(Show(200, 0, 10));
  EXPECT_DOUBLE_EQ(Picture(1).saved.x.start, 60);  // drawn after this show's own tick: 100 - 100 * 4 / 10
  UpdateFrames(5);
  EXPECT_DOUBLE_EQ(X(), 130);
}

// The fade from 0 toward 200 over 10 frames is at 100 after 5 updates. The second move starts its
// opacity from that drawn value, not from 0 or 200.
TEST_F(PictureChangeTest, AMoveDuringAMoveStartsTheOpacityFromTheDrawnOne) {
  ShowA(Show(0, 0, 0, 0));
  UpdateFrames(1);
  PictureMoveParams fade = MoveTo(0, 0, 10);
  fade.opacity = 200;
  gPictures.MoveRange(1, 1, fade);
  UpdateFrames(5);
  EXPECT_EQ(Opacity(), 100);
  PictureMoveParams back = MoveTo(0, 0, 10);
  back.opacity = 0;
  gPictures.MoveRange(1, 1, back);
  EXPECT_EQ(Picture(1).saved.opacity.start, 120);  // drawn after the move's own tick: 200 - 200 * 4 / 10
}

// With PICTURE_VALUE_KEEP on one axis, the move leaves both zooms at 100.
TEST_F(PictureChangeTest, AMoveChangesTheZoomsOnlyWhenBothAreGiven) {
  ShowA(Show(0, 0, 0));
  PictureMoveParams move = MoveTo(0, 0, 0);
  move.zoomX = 150;
  move.zoomY = PICTURE_VALUE_KEEP;
  gPictures.MoveRange(1, 1, move);
  EXPECT_DOUBLE_EQ(Picture(1).saved.zoomX.target, 100);
  EXPECT_DOUBLE_EQ(Picture(1).saved.zoomY.target, 100);
  move.zoomY = 50;
  gPictures.MoveRange(1, 1, move);
  EXPECT_DOUBLE_EQ(Picture(1).saved.zoomX.target, 150);
  EXPECT_DOUBLE_EQ(Picture(1).saved.zoomY.target, 50);
}

TEST_F(PictureChangeTest, ANewAnchorStartsFromWhereThePictureIsDrawn) {
  ShowA(Show(100, 100, 0));
  UpdateFrames(1);
  PictureShowParams centred = Show(100, 100, 10);
  centred.anchor = 1;  // centre of the 40 x 20 cell
  ShowA(centred);
  // The old top-left (100, 100), taken about the centre of the 40 x 20 cell, is (100 + 20, 100 +
  // 10) = (120, 110).
  const Game_Picture& p = Picture(1);
  // The start, taken about the new anchor, is the old top-left corner.
  EXPECT_DOUBLE_EQ(p.saved.x.start, 120);
  EXPECT_DOUBLE_EQ(p.saved.y.start, 110);
  EXPECT_EQ(p.saved.previousAnchor, 1);
  EXPECT_EQ(p.saved.anchor, 1);
}

// Picture 1, erased with 0 frames, is gone after one update. Picture 2 fades over 20 frames, and
// the second erase, given 11 updates in, does not restart it.
TEST_F(PictureChangeTest, ErasesEndAtOnceOrFadeAndASecondEraseDoesNothing) {
  gPictures.ShowImageRange(1, 2, "Picture/a.png", Show(0, 0, 0));
  gPictures.EraseRange(1, 1, 0, 0, PICTURE_COLOR_KEEP);
  gPictures.EraseRange(2, 2, 20, 0, PICTURE_COLOR_KEEP);
  UpdateFrames(1);
  EXPECT_EQ(gPictures.Find(1), nullptr);
  UpdateFrames(10);
  gPictures.EraseRange(2, 2, 0, 0, PICTURE_COLOR_KEEP);  // ignored: an erase runs
  UpdateFrames(1);
  ASSERT_NE(gPictures.Find(2), nullptr);
  // Twelve updates have run, so 20 - 12 = 8 frames of the fade are left, and 8 more updates remove
  // the picture.
  EXPECT_EQ(Picture(2).saved.changeTimer, 8);
  UpdateFrames(8);
  EXPECT_EQ(gPictures.Find(2), nullptr);
}

// A show with a delay of 3 leaves the picture not ready through 3 updates. It takes effect on the
// 4th, and its target is set then.
TEST_F(PictureChangeTest, DelayedOperationsRunWhenTheirFramesHavePassed) {
  PictureShowParams later = Show(10, 0, 0);
  later.delay = 3;
  gPictures.ShowImageRange(1, 1, "Picture/a.png", later);
  EXPECT_TRUE(Picture(1).saved.notReady);
  UpdateFrames(3);
  EXPECT_TRUE(Picture(1).saved.notReady);
  UpdateFrames(1);
  EXPECT_FALSE(Picture(1).saved.notReady);
  EXPECT_DOUBLE_EQ(Picture(1).saved.x.target, 10);
}

// The erase runs at once while the delayed move waits. When the move's 2 frames pass, it does not
// bring the erased picture back.
TEST_F(PictureChangeTest, ADelayedMoveDoesNotReviveAnErasedPictureButADelayedShowDoes) {
  ShowA(Show(0, 0, 0));
  PictureMoveParams move = MoveTo(50, 0, 60);
  move.delay = 2;
  gPictures.MoveRange(1, 1, move);
  gPictures.EraseRange(1, 1, 0, 0, PICTURE_COLOR_KEEP);
  UpdateFrames(5);
  EXPECT_EQ(gPictures.Find(1), nullptr);

  // A delayed show given before the same immediate erase brings the picture back at x 70 once its
  // delay has passed.
  ShowA(Show(0, 0, 0));
  PictureShowParams show = Show(70, 0, 0);
  show.delay = 2;
  ShowA(show);
  gPictures.EraseRange(1, 1, 0, 0, PICTURE_COLOR_KEEP);
  UpdateFrames(5);
  ASSERT_NE(gPictures.Find(1), nullptr);
  EXPECT_FALSE(Picture(1).saved.erased);
  EXPECT_DOUBLE_EQ(Picture(1).saved.x.target, 70);
}

TEST_F(PictureChangeTest, APatternBeyondTheCellsIsReportedAndStartsNoChange) {
  PictureShowParams show = Show(0, 0, 0);
  show.divisionX = 2;
  ShowA(show);
  // Clears the errors of the show, so the count below belongs to the move alone.
  TakeRecordedErrors();
  PictureMoveParams move = MoveTo(90, 0, 30);
  move.pattern = 3;
  gPictures.MoveRange(1, 1, move);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  EXPECT_EQ(Picture(1).saved.pattern.target, 3);
  EXPECT_DOUBLE_EQ(X(), 90);  // no change runs: the targets show at once
}

// The animation values are planted directly: from pattern 3 down to 1, one step per update.
TEST_F(PictureChangeTest, PatternAnimationOnceStepsDownAndStops) {
  PictureShowParams show = Show(0, 0, 0);
  show.divisionX = 4;
  ShowA(show);
  Game_Picture& p = Picture(1);
  p.saved.effects.animation.first = p.saved.effects.animation.current = 3;
  p.saved.effects.animation.last = 1;
  p.saved.effects.animation.countdown = p.saved.effects.animation.interval = 1;
  std::vector<int32_t> seen{p.saved.effects.animation.current};
  for (int i = 0; i < 5; ++i) {
    gPictures.UpdateAll();
    seen.push_back(Picture(1).saved.effects.animation.current);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 2, 1, 1, 1, 1}));
  EXPECT_EQ(Picture(1).saved.effects.animation.interval, 0);
  EXPECT_EQ(Picture(1).saved.pattern.target, 1);
}

// An even count of 100000 with a period of 1 is checked after each of 1000 updates and must not
// fall below its start.
TEST_F(PictureChangeTest, AnEvenShakeCountFromOneHundredThousandNeverEnds) {
  ShowA(Show(0, 0, 0));
  Picture(1).saved.effects.shake.count = 100000;
  Picture(1).saved.effects.shake.period = 1;
  for (int i = 0; i < 1000; ++i) {
    gPictures.UpdateAll();
    ASSERT_GE(Picture(1).saved.effects.shake.count, 100000) << "after " << i + 1 << " updates";
  }
}

// Each byte of the code is a percentage for red, green or blue. The offset is (percent - 100) *
// 2.55, cut toward zero: 200 gives 254, 50 gives -127.5 → -127, and 100 gives 0.
TEST_F(PictureChangeTest, ColourCodesGiveOffsetsAndTheKeepBitKeepsThem) {
  const struct {
    int32_t code;
    std::array<int32_t, 3> offsets;
  } cases[] = {
      {PICTURE_COLOR_NORMAL, {0, 0, 0}},
      // 2.55 is just below its decimal value in binary: 100 * 2.55 truncates to 254.
      {0x000064, {-254, -254, 0}},
      {(200 << 16) | (50 << 8) | 100, {254, -127, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureColorOffsets(c.code), c.offsets) << std::hex << c.code;
  PictureShowParams show = Show(0, 0, 0);
  show.colorCode = 0x000064;
  ShowA(show);
  PictureMoveParams move = MoveTo(0, 0, 0);
  // The keep bit, even with a normal colour, makes the move keep the offsets shown for 0x000064.
  move.colorCode = PICTURE_COLOR_KEEP | PICTURE_COLOR_NORMAL;
  gPictures.MoveRange(1, 1, move);
  EXPECT_EQ(Picture(1).saved.color.target, (std::array<int32_t, 3>{-254, -254, 0}));
}

}  // namespace

namespace {

// The map link is installed for pictures that follow the map. The scroll is global, so the
// destructor sets it back to 0 for later tests.
class PictureMapFollowTest : public PictureTest {
 protected:
  PictureMapFollowTest() {
    WritePng("Data/Picture/a.png", 40, 20);
    InstallMapPictureLink();
  }
  ~PictureMapFollowTest() override {
    gMap.scrollX = 0;
    gMap.scrollY = 0;
  }
};

TEST_F(PictureMapFollowTest, AFollowingPictureKeepsMapPixelsAndIsDrawnLessTheScroll) {
  gMap.scrollX = 320 * 4;  // quarter pixels
  gMap.scrollY = -7;       // toward zero: -1 pixel
  PictureShowParams show = Show(500, 10, 0);
  show.flags = PICTURE_FLAG_FOLLOWS_MAP;
  gPictures.ShowImageRange(1, 1, "Picture/a.png", show);
  Game_Picture& p = Picture(1);
  // The stored target is the given point plus the scroll in whole pixels: 500 + 320 = 820 and 10 -
  // 1 = 9.
  EXPECT_DOUBLE_EQ(p.saved.x.target, 820);
  EXPECT_DOUBLE_EQ(p.saved.y.target, 9);
  gPictures.UpdateAll();
  // The draw subtracts the scroll at draw time, now 0, so the picture lands at its map x of 820.
  gMap.scrollX = 0;
  gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  EXPECT_DOUBLE_EQ(Picture(1).live.drawnLeft, 820);
  // A relative show of a following picture moves it by the given amount only.
  show.x = 5;
  show.y = 0;
  show.relative = 1;
  gPictures.ShowImageRange(1, 1, "Picture/a.png", show);
  EXPECT_DOUBLE_EQ(Picture(1).saved.x.target, 825);
  // Leaving the map: a relative show gives back the scroll.
  gMap.scrollX = 100 * 4;
  // Without the follow flag, the relative show turns the map x back to screen by the 100-pixel
  // scroll and adds the given 5.
  show.flags = 0;
  gPictures.ShowImageRange(1, 1, "Picture/a.png", show);
  EXPECT_DOUBLE_EQ(Picture(1).saved.x.target, 825 + 5 - 100);
  EXPECT_FALSE(Picture(1).saved.followsMap);
}

}  // namespace

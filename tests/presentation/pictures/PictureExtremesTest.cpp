// Pictures given the ends of the int32 range (frame counts, places, zooms,
// corners, sizes): changes end, places are held at the range's ends, and
// every kind draws without leaving the range.
#include <climits>

#include "PictureTestSupport.h"
#include "platform/PlatformBackBuffer.h"

namespace {

// Fixture for the extreme-value tests: a 40 by 20 picture file and a 160 by 120 back buffer set as
// the draw screen, which DrawFrame draws into.
class PictureExtremesTest : public PictureTest {
 protected:
  PictureExtremesTest() {
    WritePng("Data/Picture/a.png", 40, 20);
    PlatformResizeBackBuffer(160, 120);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  }

  // Updates before drawing, so the drawn edges read afterwards (drawnLeft, drawnTop, drawnRight)
  // come from the state after this frame's update.
  static void DrawFrame() {
    gPictures.UpdateAll();
    PlatformClearDrawScreen();
    gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  }
};

TEST_F(PictureExtremesTest, ANegativeFrameCountEndsTheChangeAtOnce) {
  // Picture 1 stands at (0, 0); each case changes it with INT32_MIN frames,
  // at once or queued, and after one update it stands at (100, 50).
  struct {
    const char* name;
    void (*change)();
  } cases[] = {
      {"show", [] { gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(100, 50, INT32_MIN)); }},
      {"move", [] { gPictures.MoveRange(1, 1, MoveTo(100, 50, INT32_MIN)); }},
      {"queued move",
       [] {
         // The update inside this case uses up the delay of 1, so the single update after the
         // change is the one that meets the INT32_MIN frame count, as in the other cases.
         PictureMoveParams move = MoveTo(100, 50, INT32_MIN);
         move.delay = 1;
         gPictures.MoveRange(1, 1, move);
         UpdateFrames(1);
       }},
      {"four-corner move",
       [] {
         // The corners span (100, 50) to (140, 70), the 40 by 20 size of the image, so the drawn
         // left and top match the other cases while MoveTo's own x and y stay 0.
         PictureMoveParams move = MoveTo(0, 0, INT32_MIN);
         move.cornerX = {100, 140, 100, 140};
         move.cornerY = {50, 50, 70, 70};
         gPictures.MoveRangeEx(1, 1, move);
       }},
  };
  for (const auto& c : cases) {
    // Every case starts from picture 1 shown at (0, 0) and updated once, so no earlier case's
    // change carries over.
    gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(0, 0, 0));
    UpdateFrames(1);
    c.change();
    UpdateFrames(1);
    const Game_Picture& p = Picture(1);
    // A timer of -1 together with ChangeRuns() being false shows that the negative frame count
    // ended the change instead of counting down from INT32_MIN.
    EXPECT_EQ(p.saved.changeTimer, -1) << c.name;
    EXPECT_FALSE(p.ChangeRuns()) << c.name;
    DrawFrame();
    EXPECT_EQ(p.live.drawnLeft, 100) << c.name;
    EXPECT_EQ(p.live.drawnTop, 50) << c.name;
  }
}

TEST_F(PictureExtremesTest, AnEraseOfANegativeFrameCountReleasesThePicture) {
  // A delay of 0 erases at once; a delay of 1 queues the erase, and UpdateFrames(1 + delay) adds
  // the frame the queue waits.
  for (const int32_t delay : {0, 1}) {
    gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(0, 0, 0));
    gPictures.EraseRange(1, 1, INT32_MIN, delay, PICTURE_COLOR_KEEP);
    UpdateFrames(1 + delay);
    EXPECT_EQ(gPictures.Find(1), nullptr) << "delay " << delay;
  }
}

TEST_F(PictureExtremesTest, PlacesAndSizesAtTheRangesEndsAreHeld) {
  // INT32_MIN + 1 is used because no expected edge takes that value, while INT32_MIN and INT32_MAX
  // are both real expected edges.
  constexpr int32_t KEEP = INT32_MIN + 1;  // the case does not check this edge
  struct Case {
    const char* name;
    const char* source;
    PictureShowParams show;
    int32_t screenScale;
    int32_t left, right;
  };
  auto image = [](int32_t x, int32_t zoom, int32_t angle = 0, int32_t anchor = 0) {
    PictureShowParams show = Show(x, 0, 0);
    show.zoomX = show.zoomY = zoom;
    show.angle = angle;
    show.anchor = anchor;
    return show;
  };
  // The four corners go in the order (low, low), (high, low), (low, high), (high, high), so with
  // INT32_MIN and INT32_MAX the quad covers the whole range.
  auto corners = [](int32_t low, int32_t high, int32_t zoom, int32_t angle) {
    PictureShowParams show = Show(0, 0, 0);
    show.kind = PICTURE_SHOW_FOUR_CORNER;
    show.cornerX = {low, high, low, high};
    show.cornerY = {low, low, high, high};
    show.zoomX = show.zoomY = zoom;
    show.angle = angle;
    return show;
  };
  // x serves as both x and y, and the size goes into both division fields, which shapes read as
  // their size.
  auto shape = [](int32_t x, int32_t size, int32_t flags = 0) {
    PictureShowParams show = Show(x, x, 0);
    show.kind = PICTURE_SHOW_SHAPE;
    show.divisionX = show.divisionY = size;
    show.flags = flags;
    return show;
  };
  const Case cases[] = {
      {"image at x INT32_MAX", "Picture/a.png", image(INT32_MAX, 100), 1, INT32_MAX, INT32_MAX},
      {"image at x INT32_MIN", "Picture/a.png", image(INT32_MIN, 100), 1, INT32_MIN, INT32_MIN},
      {"image at x INT32_MAX on a doubled screen", "Picture/a.png", image(INT32_MAX, 100), 2, INT32_MAX, INT32_MAX},
      {"centred image of zoom INT32_MIN", "Picture/a.png", image(0, INT32_MIN, 0, 1), 1, 429496729, KEEP},
      {"image of zoom INT32_MAX at x INT32_MAX", "Picture/a.png", image(INT32_MAX, INT32_MAX), 1, INT32_MAX, INT32_MAX},
      {"turned image of zoom INT32_MIN", "Picture/a.png", image(INT32_MAX, INT32_MIN, 450, 5), 2, KEEP, KEEP},
      {"four corners at the range's ends", "Picture/a.png", corners(INT32_MIN, INT32_MAX, 100, 0), 1, INT32_MIN,
       INT32_MAX},
      {"four corners turned and zoomed", "Picture/a.png", corners(INT32_MIN, INT32_MAX, INT32_MAX, 900), 2, KEEP, KEEP},
      {"frame spanning the range", "Picture/a.png", shape(INT32_MIN, INT32_MAX), 1, INT32_MIN, KEEP},
      {"tiled frame spanning the range", "Picture/a.png", shape(INT32_MIN, INT32_MAX, PICTURE_FLAG_TILED_FRAME), 2,
       INT32_MIN, KEEP},
      {"square spanning the range", "<SQUARE>", shape(INT32_MIN, INT32_MAX), 2, INT32_MIN, KEEP},
      {"circle spanning the range", "<CIRCLE>", shape(INT32_MIN, INT32_MAX), 1, INT32_MIN, KEEP},
      {"gradient spanning the range", "<GRADX-900-009>", shape(INT32_MIN, INT32_MAX), 2, INT32_MIN, KEEP},
  };
  // The scale is set before Reset and the show, so each case is laid out at its own screen scale.
  for (const Case& c : cases) {
    gScreenScale = c.screenScale;
    gPictures.Reset(true);
    // Four-corner shows go through ShowFileRange; every other kind goes through ShowImageRange.
    if (c.show.kind == PICTURE_SHOW_FOUR_CORNER) {
      gPictures.ShowFileRange(1, 1, c.source, c.show);
    } else {
      gPictures.ShowImageRange(1, 1, c.source, c.show);
    }
    DrawFrame();
    const Game_Picture& p = Picture(1);
    // The extreme geometry must leave the picture shown rather than erased, before any edge is
    // checked.
    EXPECT_FALSE(p.saved.erased) << c.name;
    if (c.left != KEEP) {
      EXPECT_EQ(p.live.drawnLeft, c.left) << c.name;
    }
    if (c.right != KEEP) {
      EXPECT_EQ(p.live.drawnRight, c.right) << c.name;
    }
  }
}

}  // namespace

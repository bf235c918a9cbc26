// Pictures given the ends of the int32 range: changes of a negative frame
// count end at once.
#include <climits>

#include "PictureTestSupport.h"
#include "platform/PlatformBackBuffer.h"

namespace {

class PictureExtremesTest : public PictureTest {
 protected:
  PictureExtremesTest() {
    WritePng("Data/Picture/a.png", 40, 20);
    PlatformResizeBackBuffer(160, 120);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  }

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
         PictureMoveParams move = MoveTo(100, 50, INT32_MIN);
         move.delay = 1;
         gPictures.MoveRange(1, 1, move);
         UpdateFrames(1);
       }},
      {"four-corner move",
       [] {
         PictureMoveParams move = MoveTo(0, 0, INT32_MIN);
         move.cornerX = {100, 140, 100, 140};
         move.cornerY = {50, 50, 70, 70};
         gPictures.MoveRangeEx(1, 1, move);
       }},
  };
  for (const auto& c : cases) {
    gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(0, 0, 0));
    UpdateFrames(1);
    c.change();
    UpdateFrames(1);
    const Game_Picture& p = Picture(1);
    EXPECT_EQ(p.saved.changeTimer, -1) << c.name;
    EXPECT_FALSE(p.ChangeRuns()) << c.name;
    DrawFrame();
    EXPECT_EQ(p.live.drawnLeft, 100) << c.name;
    EXPECT_EQ(p.live.drawnTop, 50) << c.name;
  }
}

TEST_F(PictureExtremesTest, AnEraseOfANegativeFrameCountReleasesThePicture) {
  for (const int32_t delay : {0, 1}) {
    gPictures.ShowImageRange(1, 1, "Picture/a.png", Show(0, 0, 0));
    gPictures.EraseRange(1, 1, INT32_MIN, delay, PICTURE_COLOR_KEEP);
    UpdateFrames(1 + delay);
    EXPECT_EQ(gPictures.Find(1), nullptr) << "delay " << delay;
  }
}

}  // namespace

// Captures after a graphics reset: the pictures that show a capture move to
// the image made again from its kept pixels, and only then does the old image go.
#include "presentation/ScreenEffects.h"
#include "presentation/pictures/PictureTestSupport.h"

namespace {

class CaptureRebuildTest : public PictureTest {
 protected:
  CaptureRebuildTest() {
    PlatformResizeBackBuffer(32, 16);
    gScreenWidth = 32;
    gScreenHeight = 16;
  }
};

TEST_F(CaptureRebuildTest, OldCapturesGoOnlyAfterThePicturesTakeTheNewOnes) {
  CaptureScreen(gSystem, SCREEN_CAPTURE_MAP);
  gPictures.ShowImageRange(1, 1, "<SCREENSHOT>", Show(0, 0, 0));
  gPictures.ShowImageRange(2, 2, "<MAP_SCREENSHOT>", Show(0, 0, 0));
  const int32_t oldScreen = gSystem.screenCaptureImage;
  const int32_t oldMap = gSystem.mapCaptureImage;
  ASSERT_NE(oldScreen, -1);
  ASSERT_EQ(Picture(1).imageHandle, oldScreen);
  ASSERT_EQ(Picture(2).imageHandle, oldMap);

  // Contents lost, handles kept.
  gPictures.ReloadImages(0);
  EXPECT_NE(gSystem.screenCaptureImage, oldScreen);
  EXPECT_NE(gSystem.mapCaptureImage, oldMap);
  EXPECT_EQ(Picture(1).imageHandle, gSystem.screenCaptureImage);
  EXPECT_EQ(Picture(2).imageHandle, gSystem.mapCaptureImage);
  int32_t width = 0;
  EXPECT_EQ(PlatformGetImageSize(gSystem.screenCaptureImage, &width, nullptr), 0);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(PlatformGetImageSize(oldScreen, nullptr, nullptr), -1);
  EXPECT_EQ(PlatformGetImageSize(oldMap, nullptr, nullptr), -1);
}

}  // namespace

// Captures: the pixels are taken at the capture, the image a picture shows is
// made from them on first read; after a graphics reset the pictures that show
// a capture move to the image made again from its kept pixels, and only then
// does the old image go. Until it is read a capture is kept packed, and reads
// back exactly.
#include <algorithm>

#include "platform/image/SoftImage.h"
#include "presentation/ScreenCapture.h"
#include "presentation/pictures/PictureTestSupport.h"

namespace {

class CaptureRebuildTest : public PictureTest {
 protected:
  CaptureRebuildTest() {
    PlatformResizeBackBuffer(32, 16);
    gScreenWidth = 32;
    gScreenHeight = 16;
  }

  static void FillBackBuffer(uint32_t colour) {
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformDrawBox(0, 0, 32, 16, colour, 1);
  }

  static uint32_t BackBufferPixel(int32_t x, int32_t y) {
    const PlatformPixelView view = PlatformGetBackBufferPixels();
    return view.pixels[static_cast<size_t>(y) * static_cast<size_t>(view.stride) + static_cast<size_t>(x)];
  }
};

TEST_F(CaptureRebuildTest, TheMapCaptureImageIsMadeOnFirstReadFromThePixelsOfItsMoment) {
  FillBackBuffer(0xFF0000);
  const int32_t handles = PlatformGetImageHandleCount();
  ASSERT_EQ(CaptureScreen(gScreenCaptureState, SCREEN_CAPTURE_MAP), 1);
  EXPECT_EQ(gScreenCaptureState.mapCaptureImage, -1);
  EXPECT_EQ(PlatformGetImageHandleCount(), handles);
  // Taken once: a later frame that nobody asked for keeps the first pixels.
  gScreenCaptureState.mapCapturedThisFrame = 0;
  EXPECT_EQ(CaptureScreen(gScreenCaptureState, SCREEN_CAPTURE_MAP), 0);
  // A reset before the first read makes nothing.
  gPictures.ReloadImages(0);
  EXPECT_EQ(gScreenCaptureState.mapCaptureImage, -1);

  FillBackBuffer(0x0000FF);
  gPictures.ShowImageRange(1, 1, "<MAP_SCREENSHOT>", Show(0, 0, 0));
  ASSERT_NE(gScreenCaptureState.mapCaptureImage, -1);
  EXPECT_EQ(Picture(1).live.imageHandle, gScreenCaptureState.mapCaptureImage);
  FillBackBuffer(0x000000);
  PlatformDrawImage(0, 0, gScreenCaptureState.mapCaptureImage, 0);
  EXPECT_EQ(BackBufferPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(BackBufferPixel(31, 15), 0xFFFF0000u);

  // A new capture replaces the read image; the next read shows its pixels.
  FillBackBuffer(0x00FF00);
  gScreenCaptureState.mapCaptureWanted = 1;
  ASSERT_EQ(CaptureScreen(gScreenCaptureState, SCREEN_CAPTURE_MAP), 1);
  EXPECT_EQ(gScreenCaptureState.mapCaptureImage, -1);
  EXPECT_EQ(ReadCaptureImage(gScreenCaptureState, SCREEN_CAPTURE_MAP),
            ReadCaptureImage(gScreenCaptureState, SCREEN_CAPTURE_MAP));
  FillBackBuffer(0x000000);
  PlatformDrawImage(0, 0, gScreenCaptureState.mapCaptureImage, 0);
  EXPECT_EQ(BackBufferPixel(5, 5), 0xFF00FF00u);
}

TEST_F(CaptureRebuildTest, CapturesHoldNoPlainPixelsUntilReadAndReadBackExactly) {
  // Flat areas, a gradient down the screen, noise, and rows repeated at the bottom.
  const auto scenePixel = [](int32_t x, int32_t y) -> uint32_t {
    const int32_t row = std::min(y, 11);
    if (x < 10) return 0x102030;
    if (x < 20) return static_cast<uint32_t>(row * 16);
    return (static_cast<uint32_t>(x * 7919 + row * 104729) * 2654435761u) >> 8;
  };
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 32; ++x) PlatformDrawBox(x, y, x + 1, y + 1, scenePixel(x, y), 1);
  }
  const struct {
    int32_t kind;
    const OwnedSoftImage& soft;
  } kinds[] = {{SCREEN_CAPTURE_MAP, gScreenCaptureState.mapCaptureSoftImage},
               {SCREEN_CAPTURE_FULL, gScreenCaptureState.screenCaptureSoftImage}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    ASSERT_EQ(CaptureScreen(gScreenCaptureState, k.kind), 1);
    EXPECT_FALSE(SoftImageTable().Find(k.soft)->HasPlainPixels());
  }
  FillBackBuffer(0x000000);
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    PlatformDrawImage(0, 0, ReadCaptureImage(gScreenCaptureState, k.kind), 0);
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 32; ++x)
        ASSERT_EQ(BackBufferPixel(x, y), 0xFF000000u | scenePixel(x, y)) << x << "," << y;
    }
    FillBackBuffer(0x000000);
  }
}

TEST_F(CaptureRebuildTest, OldCapturesGoOnlyAfterThePicturesTakeTheNewOnes) {
  CaptureScreen(gScreenCaptureState, SCREEN_CAPTURE_MAP);
  gPictures.ShowImageRange(1, 1, "<SCREENSHOT>", Show(0, 0, 0));
  gPictures.ShowImageRange(2, 2, "<MAP_SCREENSHOT>", Show(0, 0, 0));
  const int32_t oldScreen = gScreenCaptureState.screenCaptureImage;
  const int32_t oldMap = gScreenCaptureState.mapCaptureImage;
  ASSERT_NE(oldScreen, -1);
  ASSERT_EQ(Picture(1).live.imageHandle, oldScreen);
  ASSERT_EQ(Picture(2).live.imageHandle, oldMap);

  // Contents lost, handles kept.
  gPictures.ReloadImages(0);
  EXPECT_NE(gScreenCaptureState.screenCaptureImage, oldScreen);
  EXPECT_NE(gScreenCaptureState.mapCaptureImage, oldMap);
  EXPECT_EQ(Picture(1).live.imageHandle, gScreenCaptureState.screenCaptureImage);
  EXPECT_EQ(Picture(2).live.imageHandle, gScreenCaptureState.mapCaptureImage);
  int32_t width = 0;
  EXPECT_EQ(PlatformGetImageSize(gScreenCaptureState.screenCaptureImage, &width, nullptr), 0);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(PlatformGetImageSize(oldScreen, nullptr, nullptr), -1);
  EXPECT_EQ(PlatformGetImageSize(oldMap, nullptr, nullptr), -1);
}

// A reset point starts the captures afresh, and their kept pixels go with
// the old state.
TEST_F(CaptureRebuildTest, AFreshStateDeletesTheKeptPixels) {
  ASSERT_EQ(CaptureScreen(gScreenCaptureState, SCREEN_CAPTURE_FULL), 1);
  const int32_t soft = gScreenCaptureState.screenCaptureSoftImage;
  ASSERT_NE(SoftImageTable().Find(soft), nullptr);
  gScreenCaptureState = ScreenCaptureState();
  EXPECT_EQ(SoftImageTable().Find(soft), nullptr);
  EXPECT_EQ(static_cast<int32_t>(gScreenCaptureState.screenCaptureSoftImage), -1);
}

}  // namespace

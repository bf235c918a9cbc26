// The screen filters: how a change starts, where the frame is drawn while
// they are on, and the blur strengths their stages apply.
#include <vector>

#include "presentation/ScreenCapture.h"
#include "presentation/ScreenEffects.h"
#include "presentation/screen/ScreenTestSupport.h"

namespace {

using namespace screen_test;

class ScreenFiltersTest : public ScreenTest {
 protected:
  // The pixels of a screen image (drawing goes back to the back buffer).
  static std::vector<uint32_t> ScreenPixels(int32_t screen) {
    PlatformSetDrawScreen(screen);
    const int32_t soft = PlatformMakeSoftImage(WIDTH, HEIGHT);
    PlatformCaptureScreenToSoftImage(0, 0, WIDTH, HEIGHT, soft);
    const PlatformPixelView view = PlatformGetSoftImagePixels(soft);
    std::vector<uint32_t> pixels(view.pixels, view.pixels + static_cast<size_t>(WIDTH) * HEIGHT);
    PlatformDeleteSoftImage(soft);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    return pixels;
  }

  // A white box on black in screen.
  static void DrawPattern(int32_t screen) {
    PlatformSetDrawScreen(screen);
    Fill(0, 0, 0);
    PlatformDrawBox(20, 14, 44, 34, 0xFFFFFF, 1);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  }

  // The pattern blurred directly with the given width and strength (none
  // for a strength of 0).
  static std::vector<uint32_t> Blurred(int32_t width, int32_t strength) {
    const int32_t screen = PlatformMakeScreenImage(WIDTH, HEIGHT, 0);
    DrawPattern(screen);
    if (strength != 0) PlatformFilterImageBlur(screen, IMAGE_FILTER_GAUSS, width, strength);
    std::vector<uint32_t> pixels = ScreenPixels(screen);
    PlatformDeleteImage(screen);
    return pixels;
  }

  // The pattern in the filter screen after the first stage.
  static std::vector<uint32_t> FirstStage() {
    DrawPattern(gScreenCaptureState.filterScreen);
    ApplyFirstFilterStage(gSystem, gScreenCaptureState);
    return ScreenPixels(gScreenCaptureState.filterScreen);
  }
};

TEST_F(ScreenFiltersTest, AChangeStartsFromTheValuesOnScreen) {
  SetScreenFilter(gSystem, gScreenCaptureState, 1, 30, 40, 50, 10);
  EXPECT_EQ(gSystem.filtersActive, 1);
  EXPECT_NE(gScreenCaptureState.filterScreen, -1);
  for (int i = 0; i < 4; ++i) UpdateScreenEffects(gSystem);
  // Counter 6 of 10: each start = target + 6 * (start - target) / 10.
  SetScreenFilter(gSystem, gScreenCaptureState, 2, 0, 0, 0, 5);
  EXPECT_EQ(gSystem.filter1.mode, 1);
  EXPECT_EQ(gSystem.filter1.start[0], 30 - 6 * 30 / 10);
  EXPECT_EQ(gSystem.filter1.start[1], 40 - 6 * 40 / 10);
  EXPECT_EQ(gSystem.filter1.start[2], 50 - 6 * 50 / 10);
  EXPECT_EQ(gSystem.filter1.left, 5);
  EXPECT_EQ(gSystem.filter1.total, 5);

  // Off: every value 0, the filter screen kept; kind 0 only switches them on.
  const int32_t screen = gScreenCaptureState.filterScreen;
  SetScreenFilter(gSystem, gScreenCaptureState, -1, 9, 9, 9, 9);
  EXPECT_EQ(gSystem.filtersActive, 0);
  EXPECT_EQ(gSystem.filter1.target[2], 0);
  EXPECT_EQ(gScreenCaptureState.filterScreen, screen);
  gSystem.blur2.target[0] = 7;
  SetScreenFilter(gSystem, gScreenCaptureState, 0, 9, 9, 9, 9);
  EXPECT_EQ(gSystem.filtersActive, 1);
  EXPECT_EQ(gSystem.blur2.target[0], 7);
  EXPECT_EQ(gSystem.filter1.target[0], 0);
}

TEST_F(ScreenFiltersTest, TheFrameGoesThroughTheFilterScreen) {
  // Off: drawing goes to the back buffer.
  BeginScreenFilters(gSystem, gScreenCaptureState);
  EXPECT_EQ(PlatformGetDrawScreen(), DRAW_SCREEN_BACK);
  // On with all-zero values: drawn off screen, shown unchanged by stage 2,
  // even when the frame left a faint blend behind.
  SetScreenFilter(gSystem, gScreenCaptureState, 0, 0, 0, 0, 0);
  Fill(0, 0, 0);
  BeginScreenFilters(gSystem, gScreenCaptureState);
  EXPECT_EQ(PlatformGetDrawScreen(), gScreenCaptureState.filterScreen);
  Fill(10, 200, 30);
  ApplyFirstFilterStage(gSystem, gScreenCaptureState);
  EXPECT_TRUE(Near(BackRgb(1, 1), {0, 0, 0}));
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 20);
  FinishScreenFilters(gSystem, gScreenCaptureState);
  EXPECT_EQ(PlatformGetDrawScreen(), DRAW_SCREEN_BACK);
  EXPECT_TRUE(Near(BackRgb(1, 1), {10, 200, 30}));
}

TEST_F(ScreenFiltersTest, ABlurIsCappedWhileItChanges) {
  // Target 20 over 10 frames: nothing at the start (counter = total > 0);
  // at counter 1 the strength 2000 - 200 = 1800 is capped to 1600 with the
  // wide kernel; settled, it is 2000.
  SetScreenFilter(gSystem, gScreenCaptureState, 3, 20, 0, 0, 10);
  const std::vector<uint32_t> plain = Blurred(8, 0);
  EXPECT_EQ(FirstStage(), plain);
  for (int i = 0; i < 9; ++i) UpdateScreenEffects(gSystem);
  EXPECT_EQ(FirstStage(), Blurred(16, 1600));
  // Counter 5 would be 1000: below the cap.
  gSystem.blur1.left = 5;
  EXPECT_EQ(FirstStage(), Blurred(16, 1000));
  gSystem.blur1.left = 1;
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(FirstStage(), Blurred(16, 2000));
  EXPECT_NE(Blurred(16, 2000), Blurred(16, 1600));
  // A narrow blur: target 3 set at once gives 300 with the narrow kernel.
  SetScreenFilter(gSystem, gScreenCaptureState, 3, 3, 0, 0, 0);
  EXPECT_EQ(FirstStage(), Blurred(8, 300));
}

TEST_F(ScreenFiltersTest, AChangeGivenANegativeFrameCountShowsItsTargetAtOnce) {
  // What a change of 0 frames shows, before and after updates, with the
  // counter held at 0.
  const struct {
    const char* name;
    int32_t kind;
    int32_t frames;
  } cases[] = {
      {"hue turned, -1 frames", 1, -1},
      {"hue turned, the smallest count", 1, INT32_MIN},
      {"hue set, the smallest count", 2, INT32_MIN},
      {"blur, -30 frames", 3, -30},
      {"blur, the smallest count", 3, INT32_MIN},
  };
  for (const auto& c : cases) {
    SetScreenFilter(gSystem, gScreenCaptureState, c.kind, 20, 40, 60, 0);
    const std::vector<uint32_t> target = FirstStage();
    SetScreenFilter(gSystem, gScreenCaptureState, -1, 0, 0, 0, 0);
    SetScreenFilter(gSystem, gScreenCaptureState, c.kind, 20, 40, 60, c.frames);
    EXPECT_EQ(FirstStage(), target) << c.name;
    for (int i = 0; i < 3; ++i) UpdateScreenEffects(gSystem);
    EXPECT_EQ(FirstStage(), target) << c.name;
    EXPECT_EQ(gSystem.filter1.left, 0) << c.name;
    EXPECT_EQ(gSystem.blur1.left, 0) << c.name;
    SetScreenFilter(gSystem, gScreenCaptureState, -1, 0, 0, 0, 0);
  }
}

TEST_F(ScreenFiltersTest, ABlurOverTheLongestChangeSetsOutFromItsStart) {
  // Strength 2^30 from none over INT32_MAX frames: after n updates
  // 2^30 x 100 - 2^30 x 100 x (INT32_MAX - n) / INT32_MAX, truncated.
  SetScreenFilter(gSystem, gScreenCaptureState, 3, 1 << 30, 0, 0, INT32_MAX);
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(FirstStage(), Blurred(8, 51));
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(FirstStage(), Blurred(8, 101));
}

}  // namespace

// The loading screen: its gauge and fade values, and its frames read back from
// the back buffer with images written into a scratch game folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/LoadingScreen.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformTest.h"
#include "support/RestoreDrawState.h"
#include "support/RestoreGlobals.h"
#include "support/RuntimeReset.h"
#include "support/RuntimeStateTest.h"
#include "tests/core/CoreTestFolder.h"

namespace {

// The width is percent × image width / 100, truncated and kept between 0 and the width: 1 of 150
// gives 1.5, cut to 1; 130 of 200 gives 200; -34 gives 0.
TEST(LoadingScreen, GaugeWidthIsTruncatedAndClampedToTheImage) {
  const int32_t cases[][3] = {{0, 200, 0},     {50, 200, 100},  {33, 100, 33}, {1, 150, 1},
                              {100, 200, 200}, {130, 200, 200}, {190, 37, 37}, {-34, 200, 0}};
  for (const auto& c : cases) EXPECT_EQ(LoadingGaugeWidth(c[0], c[1]), c[2]) << c[0] << " of " << c[1];
}

// The table fits two rules, both truncated. Bit 1 fades over negative progress at -progress × 255
// / 100, and bit 2 fades over 100 to 190 at (progress − 100) × 255 / 100. So -90 gives 229.5, cut
// to 229, and 130 gives 76. Bits 0, or a bit given the other range, give 0.
TEST(LoadingScreen, FadeOpacityByProgressAndFadeBits) {
  const int32_t cases[][3] = {
      {-100, 1, 255}, {-90, 1, 229}, {-1, 1, 2},  {0, 1, 0},    {100, 3, 0}, {130, 2, 76}, {160, 2, 153},
      {190, 3, 229},  {130, 1, 0},   {-67, 2, 0}, {-100, 0, 0}, {190, 0, 0}, {-34, 3, 86}, {50, 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadingFadeOpacity(c[0], c[1]), c[2]) << "progress " << c[0] << " bits " << c[1];
  }
}

// The two colours share no bits, so an additive blend of gauge over background reads back as BACK
// | GAUGE.
constexpr uint32_t BACK = 0x000064;   // the background image's colour
constexpr uint32_t GAUGE = 0x006400;  // the gauge image's colour

class LoadingScreenFrames : public RuntimeStateTest {
 protected:
  // Each test runs on a 640 × 480 back buffer at screen scale 2, with the gauge placed at (10,
  // 20), which lands at (20, 40) on the buffer.
  void SetUp() override {
    RuntimeStateTest::SetUp();
    PlatformTestSettings settings;
    settings.virtualClock = true;  // the missing-image notice waits
    PlatformSetTestSettings(settings);
    gScreenScale = 2;
    PlatformResizeBackBuffer(640, 480);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    gBasicData.settings[BASIC_SETTING_GAUGE_X] = 10;
    gBasicData.settings[BASIC_SETTING_GAUGE_Y] = 20;
  }
  // Frees the loading screen's images after every test.
  void TearDown() override { DrawLoadingScreen(LOADING_SCREEN_FREE); }

  // Writes a fully opaque single-colour PNG into the scratch folder's Data directory; a failed
  // write ends only this helper, not the test.
  void WriteImage(const std::string& name, int32_t width, int32_t height, uint32_t colour) {
    std::filesystem::create_directories(folder_.Path() / "Data");
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xFF000000u | colour);
    const PlatformPixelView view{width, height, width, pixels.data()};
    ASSERT_TRUE(PlatformWritePng((folder_.Path() / "Data" / name).c_str(), view, 6));
  }

  // Reads the back buffer through its stride and drops the alpha byte.
  static uint32_t Pixel(int32_t x, int32_t y) {
    const PlatformPixelView view = PlatformGetBackBufferPixels();
    return view.pixels[static_cast<size_t>(y * view.stride + x)] & 0xFFFFFF;
  }

  CoreTestFolder folder_{"loading_screen"};

 private:
  // These restore the test settings, the draw state and the additive flag after each test.
  RestoreTestSettings restoreSettings_;
  RestoreDrawState restoreDraw_;
  RestoreGlobals<bool> restoreGauge_{gLoadingGaugeAdditive};
};

TEST_F(LoadingScreenFrames, GaugeRevealedFromTheLeftAndLightNamesDrawAdditively) {
  WriteImage("back.png", 320, 240, BACK);
  WriteImage("bar.png", 200, 10, GAUGE);
  gBasicData.texts[BASIC_TEXT_LOADING_BACK_IMAGE] = "back.png";
  gBasicData.texts[BASIC_TEXT_LOADING_GAUGE_IMAGE] = "bar<LIGHT>.png";
  // The <LIGHT> mark in the gauge's name turns on additive drawing at load.
  DrawLoadingScreen(LOADING_SCREEN_LOAD);
  EXPECT_TRUE(gLoadingGaugeAdditive);
  DrawLoadingScreen(50);
  // 100 of the gauge's 200 pixels, at scale 2 from (20, 40): added to the background.
  EXPECT_EQ(Pixel(20, 40), BACK | GAUGE);
  // The last lit pixel is (219, 59); x 220 and y 60 lie past the gauge.
  EXPECT_EQ(Pixel(219, 59), BACK | GAUGE);
  EXPECT_EQ(Pixel(220, 50), BACK);
  EXPECT_EQ(Pixel(100, 60), BACK);
  EXPECT_EQ(Pixel(639, 479), BACK);
  // Past 100 the whole gauge shows, never more.
  DrawLoadingScreen(100);
  // The full gauge is 400 buffer pixels wide from x 20, so 419 is its last column.
  EXPECT_EQ(Pixel(419, 50), BACK | GAUGE);
  EXPECT_EQ(Pixel(420, 50), BACK);
}

TEST_F(LoadingScreenFrames, FadesFollowTheFadeBits) {
  WriteImage("back.png", 320, 240, BACK);
  gBasicData.texts[BASIC_TEXT_LOADING_BACK_IMAGE] = "back.png";
  DrawLoadingScreen(LOADING_SCREEN_LOAD);
  gBasicData.options[BASIC_OPTION_LOADING_FADE] = 1;
  // Bit 1 at -100 is opacity 255, which blacks out the back image fully; at 190, bit 1 adds no
  // fade.
  DrawLoadingScreen(-100);
  EXPECT_EQ(Pixel(5, 5), 0u);
  DrawLoadingScreen(190);
  EXPECT_EQ(Pixel(5, 5), BACK);
  gBasicData.options[BASIC_OPTION_LOADING_FADE] = 2;
  // With bit 2, negative progress draws no fade; 160 gives opacity 153, leaving about 100 × 102 /
  // 255 = 40 of the blue.
  DrawLoadingScreen(-100);
  EXPECT_EQ(Pixel(5, 5), BACK);
  DrawLoadingScreen(160);
  // 153 of 255 black over the blue of 100.
  EXPECT_NEAR(static_cast<int>(Pixel(5, 5)), 100 * (255 - 153) / 255, 1);
}

TEST_F(LoadingScreenFrames, FadeOverAnEmptyScreenLeavesItBlackAndTheFadeBlendSet) {
  gBasicData.options[BASIC_OPTION_LOADING_FADE] = 1;
  // No image names are set, so only the fade draws.
  DrawLoadingScreen(LOADING_SCREEN_LOAD);
  DrawLoadingScreen(-50);
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  for (const size_t at :
       {size_t{0}, static_cast<size_t>(view.stride * 240 + 320), static_cast<size_t>(view.stride * 480 - 1)}) {
    EXPECT_EQ(view.pixels[at], 0xFF000000u) << at;
  }
  // What is drawn next blends as after the fade's box: 127 of 255 white.
  PlatformDrawBox(0, 0, 10, 10, PlatformGetColor(255, 255, 255), 1);
  EXPECT_NEAR(static_cast<int>(Pixel(5, 5) & 0xFF), 127, 1);
}

TEST_F(LoadingScreenFrames, MissingImagesAreNamedAndTheScreenDrawsWithout) {
  WriteImage("back.png", 320, 240, BACK);
  gBasicData.texts[BASIC_TEXT_LOADING_BACK_IMAGE] = "back.png";
  gBasicData.texts[BASIC_TEXT_LOADING_GAUGE_IMAGE] = "gone.png";
  PlatformClearDrawScreen();
  // Loading with a missing gauge image shows a notice, which is why the fixture turns on the
  // virtual clock.
  DrawLoadingScreen(LOADING_SCREEN_LOAD);
  // The notice is white text at (10, 120) on the drawing target.
  bool white = false;
  for (int32_t y = 120; y < 140 && !white; ++y) {
    for (int32_t x = 10; x < 200 && !white; ++x) white = Pixel(x, y) == 0xFFFFFF;
  }
  EXPECT_TRUE(white);
  // The back image still draws without a gauge.
  DrawLoadingScreen(50);
  EXPECT_EQ(Pixel(20, 40), BACK);
  // Values outside the frames do nothing.
  PlatformClearDrawScreen();
  DrawLoadingScreen(200);
  DrawLoadingScreen(-101);
  EXPECT_EQ(Pixel(20, 40), 0u);
}

}  // namespace

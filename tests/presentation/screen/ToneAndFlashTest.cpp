// The colour tone and the flash: their counters frame by frame, the values
// they show, and the pixels their drawing passes give.
#include <array>

#include "presentation/ScreenEffects.h"
#include "presentation/screen/ScreenTestSupport.h"

namespace {

using namespace screen_test;

class ToneAndFlashTest : public ScreenTest {};

std::array<int16_t, 3> Tone() { return {gSystem.toneCurrent[0], gSystem.toneCurrent[1], gSystem.toneCurrent[2]}; }

TEST_F(ToneAndFlashTest, AToneChangeShowsItsStartFirstAndItsTargetLast) {
  // Over 0 frames: one step at the start value, then the target, then idle.
  StartToneChange(gSystem, 100, -50, 0, 0);
  EXPECT_EQ(gSystem.tone.left, 1);
  EXPECT_EQ(gSystem.tone.total, 1);
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(Tone(), (std::array<int16_t, 3>{0, 0, 0}));
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(Tone(), (std::array<int16_t, 3>{100, -50, 0}));
  EXPECT_EQ(gSystem.tone.left, -1);

  // Over 10 frames from (100, -50, 0): counter and total 11; the sixth step shows
  // counter 6: target + 6 * (start - target) / 11, truncated toward zero.
  StartToneChange(gSystem, -255, 128, 60, 10);
  for (int i = 0; i < 6; ++i) UpdateScreenEffects(gSystem);
  EXPECT_EQ(Tone(), (std::array<int16_t, 3>{-255 + 6 * 355 / 11, 128 - 6 * 178 / 11, 60 - 6 * 60 / 11}));
  for (int i = 0; i < 6; ++i) UpdateScreenEffects(gSystem);
  EXPECT_EQ(Tone(), (std::array<int16_t, 3>{-255, 128, 60}));
  EXPECT_EQ(gSystem.tone.left, -1);

  // Two ticks a frame: the counter falls by 2 and still ends on 0.
  gFrameTicks = 2;
  StartToneChange(gSystem, 0, 0, 0, 2);
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(gSystem.tone.left, 1);
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(gSystem.tone.left, 0);
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(gSystem.tone.left, -1);
  EXPECT_EQ(Tone(), (std::array<int16_t, 3>{0, 0, 0}));
}

TEST_F(ToneAndFlashTest, FrameCountsAreClampedToTheSixteenBitCounters) {
  // Unclamped, 40000 + 1 wraps to a negative counter and the change never runs.
  StartToneChange(gSystem, 255, 0, 0, 40000);
  EXPECT_EQ(gSystem.tone.total, 32767);
  UpdateScreenEffects(gSystem);
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(gSystem.tone.left, 32765);
  // Below 0 frames the change is immediate, never a division by a total of 0.
  StartToneChange(gSystem, -10, 0, 0, -1);
  EXPECT_EQ(gSystem.tone.total, 1);
  UpdateScreenEffects(gSystem);
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(gSystem.toneCurrent[0], -10);
  // A damaged save's total of 0 does not divide by zero either.
  gSystem.tone.left = 3;
  gSystem.tone.total = 0;
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(gSystem.tone.left, 2);

  StartScreenFlash(gSystem, 0, 0, 0, 100000);
  EXPECT_EQ(gSystem.flashTotal, 32767);
  EXPECT_EQ(gSystem.flashCounter, 32767);
  StartScreenFlash(gSystem, 0, 0, 0, -20);
  EXPECT_EQ(gSystem.flashCounter, 0);  // shows nothing
}

TEST_F(ToneAndFlashTest, ChannelsAtTheRangesEndsAreHeldToTheSixteenBitFields) {
  // Any flash request of 0 or more shows full, any tone far past 255 brightens.
  StartScreenFlash(gSystem, INT32_MAX, INT32_MIN, 40000, 10);
  EXPECT_EQ(gSystem.flashColor[0], INT16_MAX);
  EXPECT_EQ(gSystem.flashColor[1], INT16_MIN);
  EXPECT_EQ(gSystem.flashColor[2], INT16_MAX);
  StartScreenFlash(gSystem, -255, 0, 255, 10);
  EXPECT_EQ(gSystem.flashColor[0], 0);
  EXPECT_EQ(gSystem.flashColor[1], 255);
  EXPECT_EQ(gSystem.flashColor[2], 510);
  StartToneChange(gSystem, INT32_MAX, INT32_MIN, 40000, 0);
  EXPECT_EQ(gSystem.tone.target, (std::array<int16_t, 3>{INT16_MAX, INT16_MIN, INT16_MAX}));
}

TEST_F(ToneAndFlashTest, TheTonePassesDimAndAddOverTheScene) {
  // (128, -64, 0): the darkening pass dims green to 191 and reports it; the
  // additive pass adds a red box of 128.
  gSystem.toneCurrent[0] = 128;
  gSystem.toneCurrent[1] = -64;
  gSystem.toneCurrent[2] = 0;
  Fill(0, 0, 0);
  int32_t brightness[3] = {255, 255, 255};
  DimByColorTone(gSystem, brightness);
  EXPECT_EQ(brightness[0], 255);
  EXPECT_EQ(brightness[1], 191);
  EXPECT_EQ(brightness[2], 255);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawBox(0, 0, WIDTH, HEIGHT, PlatformGetColor(100, 100, 100), 1);  // the "scene"
  DrawAdditiveColorTone(gSystem);
  ResetDrawBrightness();
  EXPECT_TRUE(Near(BackRgb(10, 10), {100 + 128, 100 * 191 / 255, 100}));

  // (-255, 0, 0): red is dimmed away and nothing is added.
  gSystem.toneCurrent[0] = -255;
  gSystem.toneCurrent[1] = 0;
  DimByColorTone(gSystem);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawBox(0, 0, WIDTH, HEIGHT, PlatformGetColor(200, 200, 200), 1);
  DrawAdditiveColorTone(gSystem);
  ResetDrawBrightness();
  EXPECT_TRUE(Near(BackRgb(63, 47), {0, 200, 200}));

  // A brightening tone leaves the brightness alone in the darkening pass.
  gSystem.toneCurrent[0] = gSystem.toneCurrent[1] = gSystem.toneCurrent[2] = 40;
  int32_t untouched[3] = {1, 2, 3};
  DimByColorTone(gSystem, untouched);
  EXPECT_EQ(untouched[1], 2);
}

TEST_F(ToneAndFlashTest, AFlashFadesByItsCounter) {
  // Red -255 gives 0, 0 or more gives 255; 30 frames: counter and total 31.
  StartScreenFlash(gSystem, -255, 0, 255, 30);
  EXPECT_EQ(gSystem.flashTotal, 31);
  EXPECT_EQ(gSystem.flashColor[0], 0);
  EXPECT_EQ(gSystem.flashColor[2], 510);
  gFrameTicks = 2;
  UpdateScreenEffects(gSystem);
  EXPECT_EQ(gSystem.flashCounter, 29);
  Fill(0, 0, 0);
  DrawFlash(gSystem);
  const int32_t shown = 255 * (29 * 255 / 31) / 255;
  EXPECT_TRUE(Near(BackRgb(5, 5), {0, shown, shown}));

  // Once the counter is below 1 nothing is drawn.
  for (int i = 0; i < 15; ++i) UpdateScreenEffects(gSystem);
  EXPECT_EQ(gSystem.flashCounter, -1);
  Fill(0, 0, 0);
  DrawFlash(gSystem);
  EXPECT_TRUE(Near(BackRgb(5, 5), {0, 0, 0}));
}

}  // namespace

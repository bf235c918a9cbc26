// The function keys' effects on the game state, and screenshot file names.
#include <gtest/gtest.h>

#include <ctime>

#include "app/SystemValueHooks.h"
#include "app/testplay/ScreenshotName.h"
#include "app/testplay/TestPlayKeys.h"
#include "app/testplay/WindowKeys.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformWindow.h"
#include "support/RestoreGlobals.h"
#include "support/RuntimeReset.h"
#include "support/RuntimeStateTest.h"

namespace {

TEST(ScreenshotName, LocalDateAndTimeWithFixedWidths) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* name;
  };
  const Case cases[] = {
      {2024, 3, 5, 9, 7, 3, "ScreenShot_2024_0305_09_07_03.png"},
      {1999, 12, 31, 23, 59, 59, "ScreenShot_1999_1231_23_59_59.png"},
      {2026, 1, 1, 0, 0, 0, "ScreenShot_2026_0101_00_00_00.png"},
  };
  // Month and day are joined without a separator, and every field below the year is zero-padded to
  // two digits; the tm fields take the year less 1900 and a month counted from 0.
  for (const Case& c : cases) {
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    EXPECT_EQ(FormatScreenshotName(local), c.name);
  }
}

class TestPlayKeys : public RuntimeStateTest {
 protected:
  // One press as a single poll sees it: held and newly pressed, handled once, then cleared so the
  // next call starts with the key up.
  static void Press(KeyFlags& key) {
    key.held = 1;
    key.pressed = 1;
    HandleTestPlayKeys();
    key = KeyFlags{};
  }
};

TEST_F(TestPlayKeys, InformationKeyFlipsTheTitleModeWithTheDividendsSign) {
  gBasicData.options[BASIC_OPTION_ALLOW_INFO_KEY] = 1;
  // Traced cases: 1 gives 0, 0 gives 1, -10 gives -1 and -1 gives 0.
  const int32_t cases[][2] = {{1, 0}, {0, 1}, {-10, -1}, {-1, 0}};
  for (const auto& c : cases) {
    gSceneState.requests.titleMode = c[0];
    Press(gInputState.f8);
    EXPECT_EQ(gSceneState.requests.titleMode, c[1]) << c[0];
  }
  // With the option off, F8 leaves the mode as it is.
  gBasicData.options[BASIC_OPTION_ALLOW_INFO_KEY] = 0;
  gSceneState.requests.titleMode = 1;
  Press(gInputState.f8);
  EXPECT_EQ(gSceneState.requests.titleMode, 1);
}

TEST_F(TestPlayKeys, SpeedKeyCyclesTheThreeLevelsWhenAllowed) {
  gBasicData.options[BASIC_OPTION_ALLOW_SPEED_KEY] = 1;
  // From level 0 the key steps to 1, then 2, then back to 0, and on.
  for (const int32_t expected : {1, 2, 0, 1}) {
    Press(gInputState.f5);
    EXPECT_EQ(gSystem.frameSkipLevel, expected);
  }
  gBasicData.options[BASIC_OPTION_ALLOW_SPEED_KEY] = 0;
  Press(gInputState.f5);
  EXPECT_EQ(gSystem.frameSkipLevel, 1);
  // A held key that was pressed on an earlier poll does nothing.
  gBasicData.options[BASIC_OPTION_ALLOW_SPEED_KEY] = 1;
  gInputState.f5.held = 1;
  HandleTestPlayKeys();
  gInputState.f5 = KeyFlags{};
  EXPECT_EQ(gSystem.frameSkipLevel, 1);
}

TEST_F(TestPlayKeys, CursorLockKeyTogglesOnlyWhereTheGameAllowsIt) {
  // Outside test play F9 opens no viewer; it only switches the lock.
  gTestPlay = 0;
  gSceneState.mouseClip.lockOn = 1;
  gSceneState.requests.titleMode = 0;
  // With the lock not enabled, F9 changes neither the lock nor the title mode.
  Press(gInputState.f9);
  EXPECT_EQ(gSceneState.mouseClip.lockOn, 1);
  EXPECT_EQ(gSceneState.requests.titleMode, 0);
  gSceneState.mouseClip.lockEnabled = 1;
  // Once the lock is enabled, each press flips it and sets the title mode to -10.
  for (const int32_t expected : {0, 1}) {
    Press(gInputState.f9);
    EXPECT_EQ(gSceneState.mouseClip.lockOn, expected);
    EXPECT_EQ(gSceneState.requests.titleMode, -10);
  }
}

TEST(WindowSizeStep, GrowsByWholeScalesWhileTheNextFitsThenMaximises) {
  const RestoreRuntimeState restore;
  ResetRuntimeState();
  gScreenWidth = 640;
  gScreenHeight = 480;
  struct Case {
    double scale;
    bool maximised;
    int32_t screenWidth, screenHeight;
    bool maximise;
    int32_t next;
  } cases[] = {
      {1.0, false, 1920, 1080, false, 2},   // 2.01 x 640 and 2.01 x 480 fit
      {2.0, false, 1920, 1080, true, 1},    // 3.01 x 640 = 1926.4 does not
      {1.999, false, 1920, 1080, true, 1},  // a scale a hair below 2 counts as 2
      {2.0, true, 1920, 1080, false, 1},    // a maximised window goes back to 1
      {1.0, false, 1287, 965, false, 2},    // 1286.4 x 964.8 fits
      {1.0, false, 1287, 964, true, 1},
  };
  for (const Case& c : cases) {
    // The next whole scale is taken while 1.01 above it fits on both axes, otherwise the window is
    // maximised; a maximised window goes back to scale 1.
    const WindowSizeStep step = ChooseWindowSizeStep(c.scale, c.maximised, c.screenWidth, c.screenHeight);
    EXPECT_EQ(step.maximise, c.maximise) << c.scale << " " << c.screenHeight;
    if (!c.maximise) {
      EXPECT_EQ(step.scale, c.next) << c.scale;
    }
  }
}

// Routes window messages to the game's hook for these tests. On teardown it returns to windowed
// mode at scale 1 and removes the hook, so no window state carries over into the next test.
class WindowKeys : public TestPlayKeys {
 protected:
  void SetUp() override {
    TestPlayKeys::SetUp();
    PlatformSetWindowMessageHook(WindowMessageHook);
  }
  void TearDown() override {
    PlatformSetWindowMessageHook(nullptr);
    ChangeWindowMode(1);
    PlatformSetWindowScale(1.0, -1.0);
    TestPlayKeys::TearDown();
  }
};

TEST_F(WindowKeys, WindowSizeKeyStepsScalesThenMaximisesAndStartsOver) {
  gBasicData.options[BASIC_OPTION_ALLOW_WINDOW_SIZE_KEY] = 1;
  gScreenWidth = 160;
  gScreenHeight = 120;
  gGameSettings.WindowModeFlag = 1;
  PlatformSetWindowScale(1.0, -1.0);
  // Expected from the primary screen the platform reports.
  const PlatformRect screen = PlatformGetPrimaryScreenSize();
  // The small 160 × 120 screen needs room for at least scale 2, or the loop below would test
  // nothing.
  ASSERT_GE(screen.width, 2.01 * gScreenWidth);
  int32_t scale = 1;
  // Applies the same fit rule as ChooseWindowSizeStep to the real screen, expecting one scale step
  // per press.
  while (screen.width >= (scale + 1.01) * gScreenWidth && screen.height >= (scale + 1.01) * gScreenHeight) {
    Press(gInputState.f4);
    ++scale;
    EXPECT_EQ(PlatformGetWindowScale(), scale);
    EXPECT_EQ(gWindowMaximized, 0);
  }
  // The next press maximises, and the one after that restores scale 1.
  Press(gInputState.f4);
  EXPECT_EQ(gWindowMaximized, 1);
  Press(gInputState.f4);
  EXPECT_EQ(gWindowMaximized, 0);
  EXPECT_EQ(PlatformGetWindowScale(), 1.0);
  // The game may forbid the key.
  gBasicData.options[BASIC_OPTION_ALLOW_WINDOW_SIZE_KEY] = 0;
  Press(gInputState.f4);
  EXPECT_EQ(PlatformGetWindowScale(), 1.0);
}

TEST_F(WindowKeys, FullScreenKeyLeavesFullScreenThenAlternatesMaximisedAndNormal) {
  gBasicData.options[BASIC_OPTION_ALLOW_FULL_SCREEN_KEY] = 1;
  gGameSettings.WindowModeFlag = 0;
  // Starts in full screen, outside test play.
  ChangeWindowMode(0);
  gTestPlay = 0;
  // The first F11 leaves full screen for an unmaximised window at scale 1; later presses toggle
  // maximising.
  Press(gInputState.f11);
  EXPECT_EQ(gGameSettings.WindowModeFlag, 1);
  EXPECT_FALSE(PlatformIsFullScreen());
  EXPECT_EQ(PlatformGetWindowScale(), 1.0);
  EXPECT_EQ(gWindowMaximized, 0);
  Press(gInputState.f11);
  EXPECT_EQ(gWindowMaximized, 1);
  Press(gInputState.f11);
  EXPECT_EQ(gWindowMaximized, 0);
  EXPECT_EQ(gGameSettings.WindowModeFlag, 1);
  // Outside test play the game may forbid it; in test play Shift+F11 works
  // whatever the game says.
  gBasicData.options[BASIC_OPTION_ALLOW_FULL_SCREEN_KEY] = 0;
  // Forbidden outside test play, so nothing is maximised.
  Press(gInputState.f11);
  EXPECT_EQ(gWindowMaximized, 0);
  gTestPlay = 1;
  gInputState.shiftHeld = 1;
  // In test play with Shift held, the key ignores the option.
  Press(gInputState.f11);
  EXPECT_EQ(gWindowMaximized, 1);
}

TEST_F(WindowKeys, AWindowsKeyPressDefersAGraphicsReloadToFullScreen) {
  gGraphicsRestorePending = 0;
  gGameSettings.WindowModeFlag = 1;
  // Only the press is flagged; handling it sets the pending reload.
  gInputState.windowsKeyPressed = 1;
  HandleTestPlayKeys();
  gInputState.windowsKeyPressed = 0;
  EXPECT_EQ(gGraphicsRestorePending, 1);
  // In a window the request waits; in full screen the graphics are reloaded
  // and the window is at scale 1.
  PlatformSetWindowScale(2.0, -1.0);
  // Still windowed, so the request stays pending.
  HandleTestPlayKeys();
  EXPECT_EQ(gGraphicsRestorePending, 1);
  gGameSettings.WindowModeFlag = 0;
  gSceneState.requests.tileGraphicsChanged = false;
  // In full screen the reload runs: the pending flag is cleared and the tile graphics are marked
  // changed.
  HandleTestPlayKeys();
  EXPECT_EQ(gGraphicsRestorePending, 0);
  EXPECT_TRUE(gSceneState.requests.tileGraphicsChanged);
  // Back in a window, the scale is 1 even though it was set to 2.
  ChangeWindowMode(1);
  EXPECT_EQ(PlatformGetWindowScale(), 1.0);
}

TEST_F(TestPlayKeys, ReloadKeyAtAnErrorBoxWaitsForTheNextFrame) {
  const RestoreGlobals restore(gDataReloadDeferred);
  // The box waits inside a running event: reloading there would free the
  // command lists that event runs.
  gTestPlay = 1;
  // F11 is pressed at the error box, in test play.
  gInputState.f11.held = 1;
  gInputState.f11.pressed = 1;
  HandleTestPlayKeysAtErrorBox();
  gInputState.f11 = KeyFlags{};
  // Nothing is requested for this frame; only the deferred flag is set, and the guard restores it
  // afterwards.
  EXPECT_FALSE(gSceneState.requests.reloadPending);
  EXPECT_EQ(gSceneState.requests.clearScreenOnReload, 0);
  EXPECT_TRUE(gDataReloadDeferred);
}

}  // namespace

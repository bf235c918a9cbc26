// The function keys' effects on the game state, and screenshot file names.
#include <gtest/gtest.h>

#include <ctime>

#include "app/testplay/ScreenshotName.h"
#include "app/testplay/TestPlayKeys.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "support/RuntimeReset.h"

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

class TestPlayKeys : public ::testing::Test {
 protected:
  void SetUp() override { ResetRuntimeState(); }
  void TearDown() override { ResetRuntimeState(); }

  static void Press(KeyFlags& key) {
    key.held = 1;
    key.pressed = 1;
    HandleTestPlayKeys();
    key = KeyFlags{};
  }
};

TEST_F(TestPlayKeys, InformationKeyFlipsTheTitleModeWithTheDividendsSign) {
  gBasicData.options[BASIC_OPTION_ALLOW_INFO_KEY] = 1;
  const int32_t cases[][2] = {{1, 0}, {0, 1}, {-10, -1}, {-1, 0}};
  for (const auto& c : cases) {
    gSceneState.titleMode = c[0];
    Press(gInputState.f8);
    EXPECT_EQ(gSceneState.titleMode, c[1]) << c[0];
  }
  gBasicData.options[BASIC_OPTION_ALLOW_INFO_KEY] = 0;
  gSceneState.titleMode = 1;
  Press(gInputState.f8);
  EXPECT_EQ(gSceneState.titleMode, 1);
}

TEST_F(TestPlayKeys, SpeedKeyCyclesTheThreeLevelsWhenAllowed) {
  gBasicData.options[BASIC_OPTION_ALLOW_SPEED_KEY] = 1;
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
  gSceneState.cursorLockOn = 1;
  gSceneState.titleMode = 0;
  Press(gInputState.f9);
  EXPECT_EQ(gSceneState.cursorLockOn, 1);
  EXPECT_EQ(gSceneState.titleMode, 0);
  gSceneState.cursorLockEnabled = 1;
  for (const int32_t expected : {0, 1}) {
    Press(gInputState.f9);
    EXPECT_EQ(gSceneState.cursorLockOn, expected);
    EXPECT_EQ(gSceneState.titleMode, -10);
  }
}

}  // namespace

// System values: defaults by screen and chip size, writes with their clamps
// and -1 defaults, numbers without a value, the snapshot's own record, the
// clock, the map scroll and the window values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/SystemValueHooks.h"
#include "catalogue/MessageCatalogue.h"
#include "core/DownloadProgress.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "data/Game_Variables.h"
#include "data/SystemValueLinks.h"
#include "map/Game_Map.h"
#include "platform/PlatformWindow.h"
#include "support/RestoreGlobals.h"
#include "support/RuntimeReset.h"
#include "support/RuntimeStateTest.h"

namespace {

constexpr int32_t SV = 9000000;

// Screen set-up as start-up makes it: game size, chip size, drawing scale.
void UseScreen(int32_t width, int32_t height, int32_t chip, int32_t scale) {
  ResetRuntimeState();
  gChipSize = chip;
  gScreenScale = scale;
  gScreenWidth = width * scale;
  gScreenHeight = height * scale;
  gBasicData.options[BASIC_OPTION_CHIP_SIZE] = static_cast<uint8_t>(chip);
  gBasicData.settings[BASIC_SETTING_SCREEN_WIDTH] = static_cast<int16_t>(width);
  gBasicData.settings[BASIC_SETTING_SCREEN_HEIGHT] = static_cast<int16_t>(height);
  gSystem = Game_System();
  gVariables = Game_Variables();
  for (int32_t n = 1; n <= 4; ++n) gVariables.SetSystemValue(n, -1);
}

int32_t Read(int32_t n) { return gVariables.GetNumber(SV + n); }
void Write(int32_t n, int32_t value) { gVariables.SetNumber(SV + n, value); }

// Each test leaves the runtime's records and the installed links as it found them.
class SystemValues : public RuntimeStateTest {
 private:
  RestoreInstalled<SystemValueLinks> restoreLinks_{SystemValueLinksInstalled(), InstallSystemValueLinks};
};

struct ScreenCase {
  int32_t width, height, chip, scale;
  // Values 1 to 4 after the -1 writes, then 84, 116, 117, 118, 119.
  int32_t messageX, messageY, choiceX, choiceY, sizeKind;
};

}  // namespace

TEST_F(SystemValues, ScreenDependentDefaultsAndMinusOneWrites) {
  const ScreenCase cases[] = {
      // chip / 2, trunc(chip × 9.5), chip × 10, 170 / scale
      {640, 480, 16, 1, 8, 152, 160, 170, 1},    {640, 480, 32, 1, 16, 304, 320, 170, 1},
      {320, 240, 16, 2, 8, 152, 160, 85, 0},     {800, 600, 40, 1, 20, 380, 400, 170, 2},
      {1000, 700, 48, 1, 24, 456, 480, 170, -1},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " chip " << c.chip << " scale " << c.scale);
    UseScreen(c.width, c.height, c.chip, c.scale);
    EXPECT_EQ(Read(1), c.messageX);
    EXPECT_EQ(Read(2), c.messageY);
    EXPECT_EQ(Read(3), c.choiceX);
    EXPECT_EQ(Read(4), c.choiceY);
    EXPECT_EQ(Read(84), c.sizeKind);
    EXPECT_EQ(Read(116), c.width);
    EXPECT_EQ(Read(117), c.height);
    EXPECT_EQ(Read(118), c.chip);
    EXPECT_EQ(Read(119), c.scale);
    // A written value stays until the next -1 puts the default back.
    Write(1, 77);
    EXPECT_EQ(Read(1), 77);
    Write(1, -1);
    EXPECT_EQ(Read(1), c.messageX);
  }
}

TEST_F(SystemValues, FixedAndRecordDefaults) {
  UseScreen(640, 480, 32, 1);
  const std::vector<std::pair<int32_t, int32_t>> defaults = {
      {0, 0},     {7, 0},     {8, 22},   {9, 120},   {10, 1},   {11, 1000000}, {12, 0},  {13, 0},
      {14, 1},    {15, 16},   {16, 5},   {17, -1},   {20, -1},  {22, 0},       {23, 10}, {24, 0},
      {25, -1},   {26, 14},   {27, 14},  {28, 0},    {33, 0},   {35, 0},       {42, 1},  {51, -1},
      {52, 144},  {53, 145},  {54, 146}, {55, 301},  {56, 302}, {57, 303},     {61, -1}, {65, 255},
      {69, 0},    {70, 1},    {74, 1},   {75, 0},    {83, 0},   {87, -1},      {91, -1}, {100, 100},
      {101, 100}, {102, 100}, {104, 0},  {105, 0},   {112, 0},  {113, 0},      {114, 0}, {115, 310},
      {120, 0},   {122, 0},   {125, 5},  {129, 100}, {134, 1},  {135, 1},      {139, 1}, {143, 1},
  };
  for (const auto& [n, expected] : defaults) EXPECT_EQ(Read(n), expected) << "system value " << n;
}

TEST_F(SystemValues, NumbersWithoutAValueReadMinusOneAndIgnoreWrites) {
  UseScreen(640, 480, 32, 1);
  for (const int32_t n :
       {-1, 34, 38, 58, 86, 92, 93, 94, 99, 103, 106, 107, 109, 124, 126, 128, 133, 136, 140, 142, 144, 99999}) {
    EXPECT_EQ(gVariables.GetSystemValue(n), -1) << n;
    gVariables.SetSystemValue(n, 5);
    EXPECT_EQ(gVariables.GetSystemValue(n), -1) << n;
  }
  Write(143, 0);
  EXPECT_EQ(Read(143), 1);
  // Read-only values keep their source.
  Write(31, 99);
  EXPECT_EQ(Read(31), gSystem.drawnFramesPerSecond);
  for (const int32_t n : {24, 32, 39}) {
    Write(n, 99);
    EXPECT_EQ(Read(n), 0) << n;
  }
  // 30 writes the record's milliseconds and reads the running second's.
  Write(30, 4321);
  EXPECT_EQ(gSystem.playTimeMilliseconds, 4321);
  EXPECT_LE(Read(30), 1999);
  Write(115, 1);
  EXPECT_EQ(Read(115), 310);
  // A store without a record reads 0 everywhere.
  Game_Variables detached;
  detached.system = nullptr;
  EXPECT_EQ(detached.GetSystemValue(143), 0);
  EXPECT_EQ(detached.GetSystemValue(-5), 0);
}

TEST_F(SystemValues, WritesStoreWithTheirClampsAndWidths) {
  UseScreen(640, 480, 32, 1);
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 230;
  struct Case {
    int32_t n, written, read;
  };
  const Case cases[] = {
      {0, 123456789, 123456789},
      {5, 70000, 70000 - 65536},
      {6, -3, -3},
      {14, 200, 200 - 256},
      {15, 0, 1},
      {16, -9, 1},
      {22, 9, 3},
      {22, -1, 0},
      {23, -4, 0},
      {26, 30, 30},
      {36, 65537, 1},
      {42, 7, 3},
      {42, -1, 0},
      {74, 5, 1},
      {74, 0, 0},
      {87, 12, 12},
      {91, 4, 4},
      {100, -50, 0},
      {102, -50, -50},
      {120, 5, 2},
      {120, -1, 0},
      {122, 4, 1},
      {123, -4, 0},
      {125, 20, 10},
      {125, 0, 1},
      {127, 3, 1},
      {129, 20000, 10000},
      {130, -1, 0},
      {131, -200000, -99999},
      {132, 200000, 99999},
      {134, 7, 1},
      {135, 0, 0},
      {139, 9, 1},
      {28, 4321, 4321},
      {29, 77, 77},
      {83, -3600, -3600},
      {75, 1, 1},
      {69, 1, 1},
      {70, 9, 1},
      {70, -7, 0},
      {141, 9, 1},
      {141, 0, 0},
      {52, 150, 150},
      {55, 305, 305},
  };
  for (const Case& c : cases) {
    Write(c.n, c.written);
    EXPECT_EQ(Read(c.n), c.read) << "system value " << c.n << " written " << c.written;
  }
  // The rows without a clamp keep any number.
  for (const int32_t n :
       {7, 8, 9, 10, 11, 17, 18, 19, 25, 37, 40, 41, 49, 50, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 73, 101, 121}) {
    Write(n, 1000 + n);
    EXPECT_EQ(Read(n), 1000 + n) << "system value " << n;
  }
  // Older data keeps the choice spacing.
  gBasicData.settings[BASIC_SETTING_DATA_VERSION] = 229;
  Write(27, 40);
  EXPECT_EQ(Read(27), 14);
  // 141 at -1: the data's language byte, and no language chosen in the record.
  gBasicData.options[BASIC_OPTION_LANGUAGE] = 1;
  Write(141, -1);
  EXPECT_EQ(Read(141), 1);
  EXPECT_EQ(gSystem.messageLanguage, -1);
}

TEST_F(SystemValues, FontThicknessClearsTheCacheWhenTheWrittenValueDiffers) {
  UseScreen(640, 480, 32, 1);
  static int clears = 0;
  clears = 0;
  SystemValueLinks links = SystemValueLinksInstalled();
  links.clearFontCache = [] { ++clears; };
  InstallSystemValueLinks(links);
  Write(125, 5);  // the thickness it has
  EXPECT_EQ(clears, 0);
  Write(125, 20);
  Write(125, 20);  // stored as 10, so 20 differs every time
  EXPECT_EQ(clears, 2);
  EXPECT_EQ(Read(125), 10);
}

TEST_F(SystemValues, ASnapshotStoreReadsItsOwnRecordForRecordRowsOnly) {
  UseScreen(640, 480, 32, 1);
  Game_System snapshot;
  snapshot.frameCounter = 777;
  snapshot.holdsSaveData = 1;
  snapshot.bgmVolumePercent = 40;
  gSystem.frameCounter = 5;
  gSystem.textShadowOffset = 3;
  gTestPlay = 1;
  Game_Variables slot;
  slot.system = &snapshot;
  EXPECT_EQ(slot.GetNumber(SV + 28), 777);
  EXPECT_EQ(slot.GetNumber(SV + 24), 1);
  EXPECT_EQ(slot.GetNumber(SV + 100), 40);
  EXPECT_EQ(slot.GetNumber(SV + 21), 3);   // G row: the live record
  EXPECT_EQ(slot.GetNumber(SV + 112), 1);  // the live game
  EXPECT_EQ(Read(24), 0);
  // Writes to the snapshot leave the live master volume alone.
  static int masterChanges = 0;
  masterChanges = 0;
  SystemValueLinks links = SystemValueLinksInstalled();
  links.changeMasterVolume = [](int32_t, int32_t) { ++masterChanges; };
  InstallSystemValueLinks(links);
  slot.SetNumber(SV + 100, 60);
  EXPECT_EQ(snapshot.bgmVolumePercent, 60);
  EXPECT_EQ(masterChanges, 0);
  Write(100, 60);
  EXPECT_EQ(masterChanges, 1);
}

TEST_F(SystemValues, ClockReadsTheCalendarWithOffsetAndMode) {
  UseScreen(640, 480, 32, 1);
  const int32_t offset = 40 * 86400 + 3 * 3600;
  Write(75, 1);
  Write(83, offset);
  const std::time_t shifted = std::time(nullptr) + offset;
  std::tm expected{};
  gmtime_r(&shifted, &expected);
  EXPECT_EQ(Read(77), expected.tm_year + 1900);
  EXPECT_EQ(Read(78), expected.tm_mon + 1);
  EXPECT_EQ(Read(79), expected.tm_mday);
  EXPECT_EQ(Read(80), expected.tm_hour);
  EXPECT_GE(Read(81), 0);
  EXPECT_LE(Read(81), 59);
  EXPECT_GE(Read(82), 0);
  EXPECT_LE(Read(82), 60);
  const int32_t daylight = Read(76);
  EXPECT_TRUE(daylight == 0 || daylight == 1);
  Write(75, 0);
  Write(83, 0);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(Read(77), local.tm_year + 1900);
  EXPECT_EQ(Read(79), local.tm_mday);
}

TEST_F(SystemValues, MapScrollReadsWithinTheMapAndClampsWrites) {
  UseScreen(640, 480, 32, 1);
  gMap.mapId = 1;
  gMap.mapData.header.width = 30;
  gMap.mapData.header.height = 25;
  gMap.scrollX = 4 * 100;
  gMap.scrollY = 4 * 50 + 3;  // quarter pixels: divided toward zero
  EXPECT_EQ(Read(104), 100);
  EXPECT_EQ(Read(105), 50);
  // Past the last screen ((30 - 10) × 32 = 640) the value goes one map width back.
  gMap.scrollX = 4 * 700;
  EXPECT_EQ(Read(104), 700 - 960);
  // Height 25: the threshold is (25 - 7.5) × 32 = 560.
  gMap.scrollY = 4 * 561;
  EXPECT_EQ(Read(105), 561 - 800);
  // Writes: a plain map clamps to 0 … (30 - 20) × 32 and 0 … (25 - 15) × 32 + 1.
  Write(104, 5000);
  EXPECT_EQ(gMap.scrollX, 4 * 320);
  Write(105, -9);
  EXPECT_EQ(gMap.scrollY, 0);
  Write(105, 5000);
  EXPECT_EQ(gMap.scrollY, 4 * 321);
  // A looping map allows 1 - 10 × chip … and -trunc(7.5 × chip) - 1 ….
  gMap.loopX = 1;
  gMap.loopY = 1;
  Write(104, -5000);
  EXPECT_EQ(gMap.scrollX, 4 * (1 - 320));
  Write(105, -5000);
  EXPECT_EQ(gMap.scrollY, 4 * -241);
  Write(105, 5000);
  EXPECT_EQ(gMap.scrollY, 4 * 561);
  // A snapshot's store never scrolls the live map.
  Game_System record;
  Game_Variables slot;
  slot.system = &record;
  slot.SetNumber(SV + 104, 0);
  EXPECT_EQ(gMap.scrollX, 4 * (1 - 320));
}

TEST_F(SystemValues, MapOfNoSizeReadsZeroAndRefusesScrollWrites) {
  UseScreen(640, 480, 32, 1);
  gMap.scrollX = 4 * 100;
  EXPECT_EQ(Read(104), 0);  // no map
  gMap.mapId = 1;
  gMap.mapData.header.width = 0;
  gMap.mapData.header.height = 0;
  EXPECT_EQ(Read(104), 0);
  EXPECT_EQ(Read(105), 0);
  Write(104, 50);
  Write(105, 50);
  EXPECT_EQ(gMap.scrollX, 4 * 100);
  EXPECT_EQ(gMap.scrollY, 0);
}

TEST_F(SystemValues, MouseRandomRestartKindAndStepCount) {
  UseScreen(640, 480, 32, 1);
  Write(71, 120);
  Write(72, 33);
  EXPECT_EQ(Read(71), 120);
  EXPECT_EQ(Read(72), 33);
  Write(110, 123456);
  EXPECT_EQ(Read(110), 123456);
  gRestartKind = RESTART_KIND_RETURN_TO_TITLE;
  EXPECT_EQ(Read(120), 2);
  gCommandStepCount = 17;
  EXPECT_EQ(Read(108), 17);
}

// A stored mouse position is held to the screen, as a polled one is, and
// the window's position it makes (times the scale) fits; the next poll's
// movement from it is one across the screen.
TEST_F(SystemValues, MouseWritesAreHeldToTheScreenAtEachScale) {
  constexpr int32_t POLLED_X = 10, POLLED_Y = 20;
  const struct {
    const char* name;
    int32_t scale, n, value, held;
  } cases[] = {
      {"x smallest", 1, 71, INT32_MIN, 0},
      {"y smallest", 1, 72, INT32_MIN, 0},
      {"x minus one", 2, 71, -1, 0},
      {"x far at scale 2", 2, 71, 1100000000, 320},
      {"y largest at scale 2", 2, 72, INT32_MAX, 240},
      {"x on the screen at scale 2", 2, 71, 100, 100},
  };
  for (const auto& c : cases) {
    UseScreen(320, 240, 16, c.scale);
    Write(c.n, c.value);
    EXPECT_EQ(Read(c.n), c.held) << c.name;
    gInputState.forcedInput.mouseX = POLLED_X;
    gInputState.forcedInput.mouseY = POLLED_Y;
    gInputState.Poll();
    const int32_t polled = (c.n == 71 ? POLLED_X : POLLED_Y) / c.scale;
    EXPECT_EQ(c.n == 71 ? gInputState.mouseMoveX : gInputState.mouseMoveY, polled - c.held) << c.name;
  }
}

// The cursor setting is applied while the window is active and the previous
// poll's mouse Y is not above the drawing; otherwise the cursor shows.
TEST_F(SystemValues, CursorSettingFollowsThePreviousMouseY) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(PlatformInit(), 0);
  UseScreen(640, 480, 32, 1);
  ASSERT_TRUE(PlatformIsWindowActive());
  struct {
    int32_t previousY;
    int32_t deviceY;
    bool shown;
  } cases[] = {{5, -3, false}, {-3, 5, true}, {0, 0, false}};
  for (const auto& c : cases) {
    gInputState.previousMouseY = c.previousY;
    gInputState.deviceMouseY = c.deviceY;
    Write(74, 0);
    EXPECT_EQ(PlatformIsMouseCursorShown(), c.shown) << c.previousY << " " << c.deviceY;
  }
  PlatformEnd();
}

TEST_F(SystemValues, WindowScaleAndScreenMode) {
  UseScreen(640, 480, 32, 1);
  PlatformSetWindowMessageHook(WindowMessageHook);
  // The scale is raised to at least 25 percent.
  Write(137, 10);
  EXPECT_EQ(Read(137), 25);
  Write(137, 100);
  EXPECT_EQ(Read(137), 100);
  Write(138, 2);
  EXPECT_EQ(gGameSettings.WindowModeFlag, 0);
  EXPECT_EQ(Read(138), 2);
  Write(138, 1);
  EXPECT_EQ(gGameSettings.WindowModeFlag, 1);
  EXPECT_EQ(gWindowMaximized, 1);
  EXPECT_EQ(Read(138), 1);
  Write(138, 0);
  EXPECT_EQ(gWindowMaximized, 0);
  EXPECT_EQ(Read(138), 0);
  EXPECT_EQ(Read(137), 100);  // back from full screen at scale 1.0
  Write(138, 7);              // no such mode
  EXPECT_EQ(Read(138), 0);
  PlatformSetWindowMessageHook(nullptr);
  ChangeWindowMode(1);
}

TEST_F(SystemValues, DownloadFiguresAndTheAbortWrite) {
  UseScreen(640, 480, 32, 1);
  DownloadProgress progress;
  progress.bytesReceived = 2048;
  progress.totalBytes = -1;
  progress.bytesPerSecond = 512;
  progress.elapsedSeconds = 4;
  progress.remainingSeconds = 0;
  progress.status = 0;
  PublishDownloadProgress(progress);
  EXPECT_EQ(Read(43), 2048);
  EXPECT_EQ(Read(44), -1);
  EXPECT_EQ(Read(45), 512);
  EXPECT_EQ(Read(46), 4);
  EXPECT_EQ(Read(47), 0);
  EXPECT_EQ(Read(48), 0);
  static int aborts = 0;
  aborts = 0;
  InstallDownloadAbortHook([] { ++aborts; });
  Write(48, 1);
  EXPECT_EQ(aborts, 0);
  Write(48, -1);
  EXPECT_EQ(aborts, 1);
  InstallDownloadAbortHook(nullptr);
  PublishDownloadProgress(DownloadProgress());
}

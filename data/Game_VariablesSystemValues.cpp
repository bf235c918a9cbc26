// System values (IDs 9000000 and up): numbered access to the game-system
// record and to settings and state kept elsewhere. Rows of the record read the
// store's own record (a save slot's snapshot has one); every other row reads
// the live game. A number without a read gives -1, one without a write
// ignores it; a write applies its side effect at once.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <ctime>
#include <iterator>
#include <type_traits>
#include <variant>

#include "catalogue/MessageCatalogue.h"
#include "core/DataVersions.h"
#include "core/DownloadProgress.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/Random.h"
#include "core/input/InputState.h"
#include "core/input/KeyConfig.h"
#include "data/Game_BasicData.h"
#include "data/Game_Variables.h"
#include "data/SystemValueLinks.h"
#include "data/SystemValues.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformWindow.h"
#include "platform/Saturating.h"
#include "platform/WholePeriods.h"

namespace {

SystemValueLinks gLinks;

constexpr int32_t NO_VALUE = -1;
constexpr int32_t TITLE_UPDATE_CAPTION = -10;
constexpr int32_t PLAY_MS_MAX = 1999;
constexpr int32_t WINDOW_SCALE_MIN_PERCENT = 25;

int32_t ChipSize() { return gChipSize; }
int32_t GameWidth() { return gScreenWidth / std::max(gScreenScale, 1); }
int32_t GameHeight() { return gScreenHeight / std::max(gScreenScale, 1); }

// 0 for a 320 x 240 game, 1 for 640 x 480, 2 for 800 x 600, else -1.
int32_t ScreenSizeKind() {
  const int32_t width = gBasicData.ScreenWidth();
  const int32_t height = gBasicData.ScreenHeight();
  if (width == 320 && height == 240) return 0;
  if (width == 640 && height == 480) return 1;
  if (width == 800 && height == 600) return 2;
  return -1;
}

// Values 76 to 82: the calendar now, with the offset and mode of 75 and 83.
int32_t ClockValue(int32_t n) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (n == SYSTEM_VALUE_DAYLIGHT_SAVING) {
    if (localtime_r(&now, &parts) == nullptr) return 0;
    return parts.tm_isdst > 0 ? 1 : 0;
  }
  const std::time_t shifted = now + static_cast<std::time_t>(gSceneState.dateValue);
  const bool universal = gSceneState.dateMode == 1;
  if ((universal ? gmtime_r(&shifted, &parts) : localtime_r(&shifted, &parts)) == nullptr) return 0;
  switch (n) {
    case SYSTEM_VALUE_CLOCK_YEAR: return parts.tm_year + 1900;
    case SYSTEM_VALUE_CLOCK_MONTH: return parts.tm_mon + 1;
    case SYSTEM_VALUE_CLOCK_DAY: return parts.tm_mday;
    case SYSTEM_VALUE_CLOCK_HOUR: return parts.tm_hour;
    case SYSTEM_VALUE_CLOCK_MINUTE: return parts.tm_min;
    default: return parts.tm_sec;
  }
}

// Values 104 and 105: the view's scroll in pixels within one map length,
// shifted back by a length while it lies past the last screen. No map, or
// a map of no size, reads 0.
int32_t MapScrollValue(bool vertical) {
  if (gLinks.getMapView == nullptr) return 0;
  const SystemMapView view = gLinks.getMapView();
  const int64_t chip = ChipSize();
  const int64_t tiles = vertical ? view.height : view.width;
  const int64_t length = tiles * chip;
  if (!view.present || length <= 0) return 0;
  int64_t pixels = (vertical ? view.scrollY : view.scrollX) / 4;
  pixels %= length;
  const double threshold = vertical ? (static_cast<double>(tiles) - 7.5) * static_cast<double>(chip)
                                    : static_cast<double>((tiles - 10) * chip);
  pixels = LowerByPeriods(pixels, static_cast<int64_t>(std::floor(threshold)), length);
  return static_cast<int32_t>(pixels);
}

// Writes of 104 and 105, for the live store only; refused without a map.
void SetMapScroll(bool vertical, int32_t value) {
  if (gLinks.getMapView == nullptr || gLinks.setMapScroll == nullptr) return;
  const SystemMapView view = gLinks.getMapView();
  const int64_t chip = ChipSize();
  const int64_t tiles = vertical ? view.height : view.width;
  if (!view.present || tiles <= 0) return;
  int64_t low = 0;
  int64_t high = 0;
  if (!vertical) {
    low = view.loopX ? 1 - 10 * chip : 0;
    high = view.loopX ? (tiles - 10) * chip : (tiles - 20) * chip;
  } else if (view.loopY) {
    low = -static_cast<int64_t>(std::trunc(7.5 * static_cast<double>(chip))) - 1;
    high = static_cast<int64_t>(std::trunc((static_cast<double>(tiles) - 7.5) * static_cast<double>(chip) + 1));
  } else {
    low = 0;
    high = (tiles - 15) * chip + 1;
  }
  // A map smaller than the screen has its upper bound below the lower one.
  const int64_t pixels = std::max(low, std::min<int64_t>(value, high));
  const int32_t quarter = SaturateToInt32(pixels * 4);
  if (vertical) {
    gLinks.setMapScroll(view.scrollX, quarter);
  } else {
    gLinks.setMapScroll(quarter, view.scrollY);
  }
}

void ShowCursorBySetting() {
  const bool useSetting = PlatformIsWindowActive() && gInputState.previousMouseY >= 0;
  PlatformShowMouseCursor(useSetting ? gSystem.mouseCursorShown : 1);
}

// Value 137: the window's scale in percent, from 25 up to what fits the
// desktop; the window leaves a maximised state first.
void SetWindowScalePercent(int32_t value) {
  const PlatformRect desktop = PlatformGetFullScreenClientSize();
  int32_t percent = std::max(value, WINDOW_SCALE_MIN_PERCENT);
  // Without a known desktop or drawing size there is no upper bound to apply.
  if (desktop.width > 0 && desktop.height > 0 && gScreenWidth > 0 && gScreenHeight > 0) {
    const int64_t largest =
        std::min(int64_t{desktop.width} * 100 / gScreenWidth, int64_t{desktop.height} * 100 / gScreenHeight);
    percent = static_cast<int32_t>(std::min<int64_t>(percent, std::max<int64_t>(largest, 1)));
  }
  PlatformRestoreWindow();
  // Setting a slightly different size first makes the window system take the
  // final one even when it equals the size it had before the restore.
  PlatformSetWindowStyle(PLATFORM_WINDOW_STYLE_NORMAL);
  PlatformSetWindowScale(percent / 100.0 + 0.01, -1);
  PlatformSetWindowStyle(PLATFORM_WINDOW_STYLE_NORMAL);
  PlatformSetWindowScale(percent / 100.0, -1);
}

void ReloadGraphics() {
  if (gLinks.reloadAllGraphics != nullptr) gLinks.reloadAllGraphics();
}

// Value 138: 0 a normal window, 1 a maximised window, 2 full screen.
void SetScreenMode(int32_t value) {
  if (value < SCREEN_MODE_WINDOW || value > SCREEN_MODE_FULL_SCREEN) return;
  const bool wasFullScreen = gGameSettings.WindowModeFlag != 1;
  if (value == SCREEN_MODE_FULL_SCREEN) {
    gGameSettings.WindowModeFlag = 0;
    ChangeWindowMode(0);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    ReloadGraphics();
    PlatformShowMouseCursor(gSystem.mouseCursorShown);
    return;
  }
  gGameSettings.WindowModeFlag = 1;
  double scale = PlatformGetWindowScale();
  if (scale <= 0.01 || wasFullScreen || gWindowMaximized != 0) scale = 1.0;
  ChangeWindowMode(1);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  if (value == SCREEN_MODE_MAXIMISED) {
    PlatformSetWindowStyle(PLATFORM_WINDOW_STYLE_BORDERLESS);
    PlatformMaximizeWindow();
  } else {
    PlatformRestoreWindow();
  }
  PlatformShowMouseCursor(gSystem.mouseCursorShown);
  if (wasFullScreen) ReloadGraphics();
  if (value == SCREEN_MODE_WINDOW) {
    for (int pass = 0; pass < 2; ++pass) {
      PlatformSetWindowStyle(PLATFORM_WINDOW_STYLE_NORMAL);
      PlatformSetWindowScale(scale, -1);
    }
  }
}

int32_t ScreenMode() {
  if (gGameSettings.WindowModeFlag != 1 || PlatformIsFullScreen()) return SCREEN_MODE_FULL_SCREEN;
  return gWindowMaximized != 0 ? SCREEN_MODE_MAXIMISED : SCREEN_MODE_WINDOW;
}

// The position is held to the screen, as a polled one is, so that the next
// poll's movement is one across the screen at most.
void SetMouse(bool vertical, int32_t value) {
  const int32_t held = std::clamp(value, 0, std::max(0, vertical ? GameHeight() : GameWidth()));
  const int64_t x = vertical ? gInputState.mouseX : held;
  const int64_t y = vertical ? held : gInputState.mouseY;
  PlatformSetMousePosition(SaturateToInt32(x * gScreenScale), SaturateToInt32(y * gScreenScale));
  if (vertical) {
    gInputState.mouseY = gInputState.previousMouseY = held;
  } else {
    gInputState.mouseX = gInputState.previousMouseX = held;
  }
}

void SetMessageLanguage(int32_t value) {
  if (value == -1) {
    gMessageLanguage = gBasicData.OptionSigned(BASIC_OPTION_LANGUAGE);
    gSystem.messageLanguage = -1;
    return;
  }
  gMessageLanguage = gSystem.messageLanguage = std::clamp(value, 0, 1);
}

int32_t MusicTempo(int32_t kind) { return gLinks.getMusicTempo != nullptr ? gLinks.getMusicTempo(kind) : 100; }

// The record rows' fields: each number's value lives in one field of the
// store's record, which may be narrower than the number.
using RecordField = std::variant<int32_t Game_System::*, int16_t Game_System::*, uint8_t Game_System::*>;

enum class RowAccess : uint8_t { READ_WRITE, READ_ONLY, WRITE_ONLY };

// How a field holds the number: as is (a narrower field keeps the number's
// low bits), a byte read back signed, or 1 for any number but 0.
enum class RowForm : uint8_t { PLAIN, SIGNED_BYTE, FLAG };

// One number of the store's record and the rules of its reads and writes.
struct RecordRow {
  constexpr RecordRow(int32_t number, RecordField field) : number(number), field(field) {}

  constexpr RecordRow MinusOneGives(int32_t (*value)()) const {
    RecordRow row = *this;
    row.minusOneGives = value;
    return row;
  }
  constexpr RecordRow Clamp(int32_t lowest, int32_t highest) const {
    RecordRow row = *this;
    row.low = lowest;
    row.high = highest;
    return row;
  }
  constexpr RecordRow AtLeast(int32_t lowest) const { return Clamp(lowest, INT32_MAX); }
  constexpr RecordRow Access(RowAccess access) const {
    RecordRow row = *this;
    row.access = access;
    return row;
  }
  constexpr RecordRow Form(RowForm form) const {
    RecordRow row = *this;
    row.form = form;
    return row;
  }
  constexpr RecordRow FromDataVersion(int32_t version) const {
    RecordRow row = *this;
    row.firstDataVersion = version;
    return row;
  }
  constexpr RecordRow After(void (*effect)(int32_t previous, int32_t written)) const {
    RecordRow row = *this;
    row.afterWrite = effect;
    return row;
  }

  int32_t number;
  RecordField field;
  // The value a write of -1 stores; none stores -1 itself.
  int32_t (*minusOneGives)() = nullptr;
  int32_t low = INT32_MIN;
  int32_t high = INT32_MAX;
  RowAccess access = RowAccess::READ_WRITE;
  RowForm form = RowForm::PLAIN;
  // Older data takes the write and keeps the value.
  int32_t firstDataVersion = 0;
  // Runs after the store, with the field's value before it and the number
  // as written (before the -1 default and the clamp).
  void (*afterWrite)(int32_t previous, int32_t written) = nullptr;
};

int32_t MessageWindowXDefault() { return ChipSize() / 2; }
int32_t MessageWindowYDefault() { return static_cast<int32_t>(ChipSize() * 9.5); }
int32_t ChoiceWindowXDefault() { return ChipSize() * 10; }
int32_t ChoiceWindowYDefault() { return 170 / std::max(gScreenScale, 1); }

void ApplyDrawingRateLevel(int32_t, int32_t written) {
  if (gLinks.setDrawingRateLevel != nullptr) gLinks.setDrawingRateLevel(written);
}

void ApplyCursorSetting(int32_t, int32_t) { ShowCursorBySetting(); }

// The cache holds glyphs of the old thickness; a write of the value the
// field already holds keeps it.
void ClearFontCacheOnChange(int32_t previous, int32_t written) {
  if (written != previous && gLinks.clearFontCache != nullptr) gLinks.clearFontCache();
}

// 100 and 101 also change the playing music's volume (SetSystemValue).
constexpr RecordRow RECORD_ROWS[] = {
    RecordRow(0, &Game_System::messageAtLineNumber),
    RecordRow(1, &Game_System::messageWindowX).MinusOneGives(MessageWindowXDefault),
    RecordRow(2, &Game_System::messageWindowY).MinusOneGives(MessageWindowYDefault),
    RecordRow(3, &Game_System::choiceWindowX).MinusOneGives(ChoiceWindowXDefault),
    RecordRow(4, &Game_System::choiceWindowY).MinusOneGives(ChoiceWindowYDefault),
    RecordRow(5, &Game_System::messageCursorX),
    RecordRow(6, &Game_System::messageCursorY),
    RecordRow(7, &Game_System::nextChoiceCursor),
    RecordRow(8, &Game_System::defaultFontSize),
    RecordRow(9, &Game_System::messageTextSpeed),
    RecordRow(10, &Game_System::messageTextFlag),
    RecordRow(11, &Game_System::stringPictureTextSpeed),
    RecordRow(14, &Game_System::choiceWindowOption).Form(RowForm::SIGNED_BYTE),
    RecordRow(15, &Game_System::keyRepeatDelay).AtLeast(1),
    RecordRow(16, &Game_System::keyRepeatInterval).AtLeast(1),
    RecordRow(17, &Game_System::choiceDecideSe),
    RecordRow(18, &Game_System::choiceCursorSe),
    RecordRow(19, &Game_System::choiceCancelSe),
    RecordRow(24, &Game_System::holdsSaveData).Access(RowAccess::READ_ONLY),
    RecordRow(25, &Game_System::lastSaveSlot),
    RecordRow(26, &Game_System::choiceSpacingA).FromDataVersion(DATA_VERSION_2_30),
    RecordRow(27, &Game_System::choiceSpacingB).FromDataVersion(DATA_VERSION_2_30),
    RecordRow(28, &Game_System::frameCounter),
    RecordRow(29, &Game_System::playTimeSeconds),
    // Reads of 30 give the live milliseconds of the running second.
    RecordRow(30, &Game_System::playTimeMilliseconds).Access(RowAccess::WRITE_ONLY),
    RecordRow(31, &Game_System::drawnFramesPerSecond).Access(RowAccess::READ_ONLY),
    RecordRow(32, &Game_System::updateFramesPerSecond).Access(RowAccess::READ_ONLY),
    RecordRow(33, &Game_System::frameSkipLevel).After(ApplyDrawingRateLevel),
    RecordRow(36, &Game_System::playerShadowNumber),
    RecordRow(37, &Game_System::followerSpacing),
    RecordRow(39, &Game_System::textInputActive).Access(RowAccess::READ_ONLY),
    RecordRow(40, &Game_System::textInputX),
    RecordRow(41, &Game_System::textInputY),
    RecordRow(42, &Game_System::textInputFontKind).Clamp(0, 3),
    RecordRow(49, &Game_System::characterDrawValue),
    RecordRow(50, &Game_System::routeOverlap),
    RecordRow(59, &Game_System::confirmRepeatInKeyWait),
    RecordRow(60, &Game_System::cancelRepeatInKeyWait),
    RecordRow(61, &Game_System::fogNumber),
    RecordRow(62, &Game_System::fogScrollX),
    RecordRow(63, &Game_System::fogScrollY),
    RecordRow(64, &Game_System::fogBlendMode),
    RecordRow(65, &Game_System::fogOpacity),
    RecordRow(66, &Game_System::distantViewNumber),
    RecordRow(67, &Game_System::distantViewScrollX),
    RecordRow(68, &Game_System::distantViewScrollY),
    RecordRow(73, &Game_System::windowMouseControl),
    RecordRow(74, &Game_System::mouseCursorShown).Form(RowForm::FLAG).After(ApplyCursorSetting),
    RecordRow(100, &Game_System::bgmVolumePercent).AtLeast(0),
    RecordRow(101, &Game_System::bgsVolumePercent).AtLeast(0),
    RecordRow(102, &Game_System::seVolumePercent),
    RecordRow(121, &Game_System::bigChipMode),
    RecordRow(122, &Game_System::mapFloatDrawing).Clamp(0, 1),
    RecordRow(123, &Game_System::pictureDrawModeDefault).Clamp(0, 1),
    RecordRow(125, &Game_System::fontThickness).Clamp(1, 10).After(ClearFontCacheOnChange),
    RecordRow(127, &Game_System::noTileLayersInSave).Clamp(0, 1),
    RecordRow(129, &Game_System::diagonalPercentX).Clamp(0, 10000),
    RecordRow(130, &Game_System::diagonalPercentY).Clamp(0, 10000),
    RecordRow(131, &Game_System::cameraOffsetX).Clamp(-99999, 99999),
    RecordRow(132, &Game_System::cameraOffsetY).Clamp(-99999, 99999),
    RecordRow(134, &Game_System::padHatGivesDirections).Clamp(0, 1),
    RecordRow(135, &Game_System::padStickGivesDirections).Clamp(0, 1),
    RecordRow(139, &Game_System::extendedView).Clamp(0, 1),
};

// Live rows that write the live record's fields within limits of their own.
constexpr RecordRow CHOICE_CURSOR_BLEND_ROW =
    RecordRow(SYSTEM_VALUE_CHOICE_CURSOR_BLEND, &Game_System::choiceCursorBlend).Clamp(0, 3);
constexpr RecordRow RUBY_FONT_SIZE_ROW = RecordRow(SYSTEM_VALUE_RUBY_FONT_SIZE, &Game_System::rubyFontSize).AtLeast(0);

// Each number once, in order, within the numbers a read knows.
constexpr bool RecordRowsAscend() {
  int32_t last = -1;
  for (const RecordRow& row : RECORD_ROWS) {
    if (row.number <= last) return false;
    last = row.number;
  }
  return last <= SYSTEM_VALUE_READ_LAST;
}
static_assert(RecordRowsAscend());

constexpr int16_t NO_ROW = -1;

// The row of each number, found in one step.
constexpr std::array<int16_t, SYSTEM_VALUE_READ_LAST + 1> RECORD_ROW_OF = [] {
  std::array<int16_t, SYSTEM_VALUE_READ_LAST + 1> rows{};
  rows.fill(NO_ROW);
  for (size_t i = 0; i < std::size(RECORD_ROWS); ++i)
    rows.at(static_cast<size_t>(RECORD_ROWS[i].number)) = static_cast<int16_t>(i);
  return rows;
}();

const RecordRow* FindRecordRow(int32_t n, RowAccess excluded) {
  if (n < 0 || n > SYSTEM_VALUE_READ_LAST) return nullptr;
  const int16_t index = RECORD_ROW_OF[static_cast<size_t>(n)];
  if (index == NO_ROW) return nullptr;
  const RecordRow& row = RECORD_ROWS[index];
  return row.access == excluded ? nullptr : &row;
}

int32_t ReadField(const Game_System& s, const RecordField& field) {
  return std::visit([&s](auto member) { return static_cast<int32_t>(s.*member); }, field);
}

void WriteField(Game_System& s, const RecordField& field, int32_t value) {
  std::visit([&s, value](auto member) { s.*member = static_cast<std::remove_reference_t<decltype(s.*member)>>(value); },
             field);
}

int32_t HeldByRow(const RecordRow& row, int32_t value) { return std::clamp(value, row.low, row.high); }

// The row of a number whose field is the record's, live rows with limits
// included; null for the others.
const RecordRow* FindFieldRow(int32_t n) {
  if (n == CHOICE_CURSOR_BLEND_ROW.number) return &CHOICE_CURSOR_BLEND_ROW;
  if (n == RUBY_FONT_SIZE_ROW.number) return &RUBY_FONT_SIZE_ROW;
  if (n < 0 || n > SYSTEM_VALUE_READ_LAST) return nullptr;
  const int16_t index = RECORD_ROW_OF[static_cast<size_t>(n)];
  return index == NO_ROW ? nullptr : &RECORD_ROWS[index];
}

// Rows of the store's record; NO_VALUE in found = false for the others.
int32_t ReadRecordValue(const Game_System& s, int32_t n, bool& found) {
  found = true;
  if (const RecordRow* row = FindRecordRow(n, RowAccess::WRITE_ONLY)) {
    const int32_t value = ReadField(s, row->field);
    switch (row->form) {
      case RowForm::SIGNED_BYTE: return static_cast<int8_t>(value);
      case RowForm::FLAG: return value != 0 ? 1 : 0;
      case RowForm::PLAIN: break;
    }
    return value;
  }
  if (n >= SYSTEM_VALUE_FOLLOWER_SHADOW_FIRST && n < SYSTEM_VALUE_FOLLOWER_SHADOW_FIRST + SYSTEM_FOLLOWER_COUNT) {
    const size_t index = static_cast<size_t>(n - SYSTEM_VALUE_FOLLOWER_SHADOW_FIRST);
    return index < s.followerShadowNumbers.size() ? s.followerShadowNumbers[index] : -1;
  }
  if (n >= SYSTEM_VALUE_KEY_CONFIG_FIRST && n < SYSTEM_VALUE_KEY_CONFIG_FIRST + 2 * KEY_SLOT_COUNT) {
    const int32_t index = n - SYSTEM_VALUE_KEY_CONFIG_FIRST;
    return GetKeyConfig(s.keyConfig, index % KEY_SLOT_COUNT, index < KEY_SLOT_COUNT);
  }
  found = false;
  return NO_VALUE;
}

// Rows of the live game.
int32_t ReadLiveValue(int32_t n) {
  switch (n) {
    case 12: return gSceneState.messageShown;
    case 13: return gLinks.isMainInterpreterRunning != nullptr && gLinks.isMainInterpreterRunning() ? 1 : 0;
    case 20: return gSceneState.choiceCursor;
    case 21: return gSystem.textShadowOffset;
    case 22: return gSystem.choiceCursorBlend;
    case 23: return gSystem.rubyFontSize;
    case 30: {
      const int64_t since = static_cast<int64_t>(PlatformGetTimeMs()) - gSceneState.timings.secondStartMs;
      return static_cast<int32_t>(std::min<int64_t>(since, PLAY_MS_MAX));
    }
    case 35: return gLinks.isHeroMoving != nullptr && gLinks.isHeroMoving() ? 1 : 0;
    case 43: return DownloadBytesReceived();
    case 44: return DownloadTotalBytes();
    case 45: return DownloadBytesPerSecond();
    case 46: return DownloadElapsedSeconds();
    case 47: return DownloadRemainingSeconds();
    case 48: return DownloadStatus();
    case 51: return gSceneState.downloadValue;
    case 69: return gSceneState.mouseClip.lockEnabled;
    case 70: return gSceneState.mouseClip.lockOn;
    case 71: return gInputState.mouseX;
    case 72: return gInputState.mouseY;
    case 75: return gSceneState.dateMode;
    case 76:
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82: return ClockValue(n);
    case 83: return gSceneState.dateValue;
    case 84: return ScreenSizeKind();
    case 85: return PlatformIsHardwareRendering() ? 0 : 1;
    case 95: return gSystem.bgmVolume;
    case 96: return MusicTempo(0);
    case 97: return gSystem.bgsVolume;
    case 98: return MusicTempo(1);
    case 104: return MapScrollValue(false);
    case 105: return MapScrollValue(true);
    case 108: return gCommandStepCount;
    case 110: return Random(RANDOM_GET_SEED);
    case 111: return PlatformIsWindowActive() ? 1 : 0;
    case 112: return gTestPlay != 0 ? 1 : 0;
    case 113:
    case 114: return 0;
    case 115: return DATA_VERSION_RUNTIME;
    case 116: return GameWidth();
    case 117: return GameHeight();
    case 118: return static_cast<int8_t>(gBasicData.Option(BASIC_OPTION_CHIP_SIZE));
    case 119: return gScreenScale;
    case 120: return gRestartKind;
    case 137: return static_cast<int32_t>(std::trunc((PlatformGetWindowScale() + 0.001) * 100));
    case 138: return ScreenMode();
    case 141: return gMessageLanguage;
    case 143: return 1;
    default: return NO_VALUE;
  }
}

// Writes to the store's record; false for the numbers it does not hold.
bool WriteRecordValue(Game_System& s, int32_t n, int32_t value) {
  if (const RecordRow* row = FindRecordRow(n, RowAccess::READ_ONLY)) {
    if (gBasicData.DataVersion() < row->firstDataVersion) return true;
    int32_t stored = value == -1 && row->minusOneGives != nullptr ? row->minusOneGives() : value;
    stored = HeldByRow(*row, stored);
    if (row->form == RowForm::FLAG) stored = stored != 0 ? 1 : 0;
    const int32_t previous = ReadField(s, row->field);
    WriteField(s, row->field, stored);
    if (row->afterWrite != nullptr) row->afterWrite(previous, value);
    return true;
  }
  if (n >= SYSTEM_VALUE_FOLLOWER_SHADOW_FIRST && n < SYSTEM_VALUE_FOLLOWER_SHADOW_FIRST + SYSTEM_FOLLOWER_COUNT) {
    const size_t index = static_cast<size_t>(n - SYSTEM_VALUE_FOLLOWER_SHADOW_FIRST);
    if (index < s.followerShadowNumbers.size()) s.followerShadowNumbers[index] = value;
    return true;
  }
  if (n >= SYSTEM_VALUE_KEY_CONFIG_FIRST && n < SYSTEM_VALUE_KEY_CONFIG_FIRST + 2 * KEY_SLOT_COUNT) {
    const int32_t index = n - SYSTEM_VALUE_KEY_CONFIG_FIRST;
    SetKeyConfig(s.keyConfig, value, index % KEY_SLOT_COUNT, index < KEY_SLOT_COUNT);
    return true;
  }
  return false;
}

void WriteLiveValue(int32_t n, int32_t value, bool liveStore) {
  switch (n) {
    case 21: gSystem.textShadowOffset = value; break;
    case SYSTEM_VALUE_CHOICE_CURSOR_BLEND: gSystem.choiceCursorBlend = HeldByRow(CHOICE_CURSOR_BLEND_ROW, value); break;
    case SYSTEM_VALUE_RUBY_FONT_SIZE: gSystem.rubyFontSize = HeldByRow(RUBY_FONT_SIZE_ROW, value); break;
    case 48:
      if (value == -1) RequestDownloadAbort();
      break;
    case 69:
      gSceneState.mouseClip.lockEnabled = value;
      gSceneState.UpdateMouseClip(-1);
      gSceneState.requests.titleMode = TITLE_UPDATE_CAPTION;
      break;
    case 70:
      gSceneState.UpdateMouseClip(value);
      gSceneState.requests.titleMode = TITLE_UPDATE_CAPTION;
      break;
    case 71: SetMouse(false, value); break;
    case 72: SetMouse(true, value); break;
    case 75: gSceneState.dateMode = value; break;
    case 83: gSceneState.dateValue = value; break;
    case 95:
    case 97:
      if (gLinks.changeMusicVolume != nullptr) gLinks.changeMusicVolume(n == 95 ? 0 : 1, value);
      break;
    case 96:
    case 98:
      if (gLinks.setMusicTempo != nullptr) gLinks.setMusicTempo(n == 96 ? 0 : 1, value);
      break;
    case 104:
    case 105:
      if (liveStore) SetMapScroll(n == 105, value);
      break;
    case 110: Random(RANDOM_SET_SEED, value); break;
    case 120: gRestartKind = std::clamp(value, 0, 2); break;
    case 137: SetWindowScalePercent(value); break;
    case 138: SetScreenMode(value); break;
    case 141: SetMessageLanguage(value); break;
    default: break;
  }
}

}  // namespace

void InstallSystemValueLinks(const SystemValueLinks& links) { gLinks = links; }

const SystemValueLinks& SystemValueLinksInstalled() { return gLinks; }

void HoldToSystemValueLimits(Game_System& system, std::span<const int32_t> numbers) {
  for (const int32_t n : numbers) {
    if (const RecordRow* row = FindFieldRow(n))
      WriteField(system, row->field, HeldByRow(*row, ReadField(system, row->field)));
  }
}

int32_t Game_Variables::GetSystemValue(int32_t n) {
  if (system == nullptr) return 0;
  if (n < 0 || n > SYSTEM_VALUE_READ_LAST) return NO_VALUE;
  bool found = false;
  const int32_t value = ReadRecordValue(*system, n, found);
  return found ? value : ReadLiveValue(n);
}

bool Game_Variables::SetSystemValue(int32_t n, int32_t value) {
  if (system == nullptr || n < 0 || n > SYSTEM_VALUE_WRITE_LAST) return false;
  // The master volumes go to the playing music only from the live game.
  if ((n == 100 || n == 101) && system == &gSystem && gLinks.changeMasterVolume != nullptr) {
    gLinks.changeMasterVolume(n - 100, value);
  }
  if (!WriteRecordValue(*system, n, value)) WriteLiveValue(n, value, this == &gVariables);
  return true;
}

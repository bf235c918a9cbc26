// System values (IDs 9000000 and up): numbered access to the game-system
// record and to settings and state kept elsewhere. Rows of the record read the
// store's own record (a save slot's snapshot has one); every other row reads
// the live game. A number without a read gives -1, one without a write
// ignores it; a write applies its side effect at once.
#include <algorithm>
#include <cmath>
#include <ctime>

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

namespace {

SystemValueLinks gLinks;

constexpr int32_t NO_VALUE = -1;
constexpr int32_t TITLE_UPDATE_CAPTION = -10;
constexpr int32_t PLAY_MS_MAX = 1999;
constexpr int32_t WINDOW_SCALE_MIN_PERCENT = 25;

int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }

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
  while (static_cast<double>(pixels) > threshold) pixels -= length;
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
  const int32_t quarter = static_cast<int32_t>(std::clamp<int64_t>(pixels * 4, INT32_MIN, INT32_MAX));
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

void SetMouse(bool vertical, int32_t value) {
  const int32_t x = vertical ? gInputState.mouseX : value;
  const int32_t y = vertical ? value : gInputState.mouseY;
  PlatformSetMousePosition(x * gScreenScale, y * gScreenScale);
  if (vertical) {
    gInputState.mouseY = gInputState.previousMouseY = value;
  } else {
    gInputState.mouseX = gInputState.previousMouseX = value;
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

// Rows of the store's record; NO_VALUE in found = false for the others.
int32_t ReadRecordValue(const Game_System& s, int32_t n, bool& found) {
  found = true;
  switch (n) {
    case 0: return s.messageAtLineNumber;
    case 1: return s.messageWindowX;
    case 2: return s.messageWindowY;
    case 3: return s.choiceWindowX;
    case 4: return s.choiceWindowY;
    case 5: return s.messageCursorX;
    case 6: return s.messageCursorY;
    case 7: return s.nextChoiceCursor;
    case 8: return s.defaultFontSize;
    case 9: return s.messageTextSpeed;
    case 10: return s.messageTextFlag;
    case 11: return s.stringPictureTextSpeed;
    case 14: return static_cast<int8_t>(s.choiceWindowOption);
    case 15: return s.keyRepeatDelay;
    case 16: return s.keyRepeatInterval;
    case 17: return s.choiceDecideSe;
    case 18: return s.choiceCursorSe;
    case 19: return s.choiceCancelSe;
    case 24: return s.holdsSaveData;
    case 25: return s.lastSaveSlot;
    case 26: return s.choiceSpacingA;
    case 27: return s.choiceSpacingB;
    case 28: return s.frameCounter;
    case 29: return s.playTimeSeconds;
    case 31: return s.drawnFramesPerSecond;
    case 32: return s.updateFramesPerSecond;
    case 33: return s.frameSkipLevel;
    case 36: return s.playerShadowNumber;
    case 37: return s.followerSpacing;
    case 39: return s.textInputActive;
    case 40: return s.textInputX;
    case 41: return s.textInputY;
    case 42: return s.textInputFontKind;
    case 49: return s.characterDrawValue;
    case 50: return s.routeOverlap;
    case 59: return s.confirmRepeatInKeyWait;
    case 60: return s.cancelRepeatInKeyWait;
    case 61: return s.fogNumber;
    case 62: return s.fogScrollX;
    case 63: return s.fogScrollY;
    case 64: return s.fogBlendMode;
    case 65: return s.fogOpacity;
    case 66: return s.distantViewNumber;
    case 67: return s.distantViewScrollX;
    case 68: return s.distantViewScrollY;
    case 73: return s.windowMouseControl;
    case 74: return s.mouseCursorShown != 0 ? 1 : 0;
    case 100: return s.bgmVolumePercent;
    case 101: return s.bgsVolumePercent;
    case 102: return s.seVolumePercent;
    case 121: return s.bigChipMode;
    case 122: return s.mapFloatDrawing;
    case 123: return s.pictureDrawModeDefault;
    case 125: return s.fontThickness;
    case 127: return s.noTileLayersInSave;
    case 129: return s.diagonalPercentX;
    case 130: return s.diagonalPercentY;
    case 131: return s.cameraOffsetX;
    case 132: return s.cameraOffsetY;
    case 134: return s.padHatGivesDirections;
    case 135: return s.padStickGivesDirections;
    case 139: return s.extendedView;
    default: break;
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
  switch (n) {
    case 0: s.messageAtLineNumber = value; return true;
    case 1: s.messageWindowX = value == -1 ? ChipSize() / 2 : value; return true;
    case 2: s.messageWindowY = value == -1 ? static_cast<int32_t>(ChipSize() * 9.5) : value; return true;
    case 3: s.choiceWindowX = value == -1 ? ChipSize() * 10 : value; return true;
    case 4: s.choiceWindowY = value == -1 ? 170 / std::max(gScreenScale, 1) : value; return true;
    case 5: s.messageCursorX = Low16(value); return true;
    case 6: s.messageCursorY = Low16(value); return true;
    case 7: s.nextChoiceCursor = value; return true;
    case 8: s.defaultFontSize = value; return true;
    case 9: s.messageTextSpeed = value; return true;
    case 10: s.messageTextFlag = value; return true;
    case 11: s.stringPictureTextSpeed = value; return true;
    case 14: s.choiceWindowOption = static_cast<uint8_t>(value); return true;
    case 15: s.keyRepeatDelay = std::max(value, 1); return true;
    case 16: s.keyRepeatInterval = std::max(value, 1); return true;
    case 17: s.choiceDecideSe = value; return true;
    case 18: s.choiceCursorSe = value; return true;
    case 19: s.choiceCancelSe = value; return true;
    case 25: s.lastSaveSlot = value; return true;
    case 26:
    case 27:
      if (gBasicData.DataVersion() >= DATA_VERSION_2_30) (n == 26 ? s.choiceSpacingA : s.choiceSpacingB) = value;
      return true;
    case 28: s.frameCounter = value; return true;
    case 29: s.playTimeSeconds = value; return true;
    case 30: s.playTimeMilliseconds = value; return true;
    case 33:
      s.frameSkipLevel = value;
      if (gLinks.setDrawingRateLevel != nullptr) gLinks.setDrawingRateLevel(value);
      return true;
    case 36: s.playerShadowNumber = Low16(value); return true;
    case 37: s.followerSpacing = Low16(value); return true;
    case 40: s.textInputX = Low16(value); return true;
    case 41: s.textInputY = Low16(value); return true;
    case 42: s.textInputFontKind = std::clamp(value, 0, 3); return true;
    case 49: s.characterDrawValue = value; return true;
    case 50: s.routeOverlap = value; return true;
    case 59: s.confirmRepeatInKeyWait = value; return true;
    case 60: s.cancelRepeatInKeyWait = value; return true;
    case 61: s.fogNumber = value; return true;
    case 62: s.fogScrollX = value; return true;
    case 63: s.fogScrollY = value; return true;
    case 64: s.fogBlendMode = value; return true;
    case 65: s.fogOpacity = value; return true;
    case 66: s.distantViewNumber = value; return true;
    case 67: s.distantViewScrollX = value; return true;
    case 68: s.distantViewScrollY = value; return true;
    case 73: s.windowMouseControl = value; return true;
    case 74:
      s.mouseCursorShown = value != 0 ? 1 : 0;
      ShowCursorBySetting();
      return true;
    case 102: s.seVolumePercent = value; return true;
    case 121: s.bigChipMode = value; return true;
    case 122: s.mapFloatDrawing = std::clamp(value, 0, 1); return true;
    case 123: s.pictureDrawModeDefault = std::clamp(value, 0, 1); return true;
    case 125: {
      const bool changed = value != s.fontThickness;
      s.fontThickness = std::clamp(value, 1, 10);
      if (changed && gLinks.clearFontCache != nullptr) gLinks.clearFontCache();
      return true;
    }
    case 127: s.noTileLayersInSave = std::clamp(value, 0, 1); return true;
    case 129: s.diagonalPercentX = std::clamp(value, 0, 10000); return true;
    case 130: s.diagonalPercentY = std::clamp(value, 0, 10000); return true;
    case 131: s.cameraOffsetX = std::clamp(value, -99999, 99999); return true;
    case 132: s.cameraOffsetY = std::clamp(value, -99999, 99999); return true;
    case 134: s.padHatGivesDirections = value >= 1 ? 1 : 0; return true;
    case 135: s.padStickGivesDirections = value >= 1 ? 1 : 0; return true;
    case 139: s.extendedView = std::clamp(value, 0, 1); return true;
    default: break;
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
    case 22: gSystem.choiceCursorBlend = std::clamp(value, 0, 3); break;
    case 23: gSystem.rubyFontSize = std::max(value, 0); break;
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

int32_t Game_Variables::GetSystemValue(int32_t n) {
  if (system == nullptr) return 0;
  if (n < 0 || n > SYSTEM_VALUE_READ_LAST) return NO_VALUE;
  bool found = false;
  const int32_t value = ReadRecordValue(*system, n, found);
  return found ? value : ReadLiveValue(n);
}

void Game_Variables::SetSystemValue(int32_t n, int32_t value) {
  if (system == nullptr || n < 0 || n > SYSTEM_VALUE_WRITE_LAST) return;
  // The master volumes go to the playing music only from the live game.
  if (n == 100 || n == 101) {
    if (system == &gSystem && gLinks.changeMasterVolume != nullptr) gLinks.changeMasterVolume(n - 100, value);
    (n == 100 ? system->bgmVolumePercent : system->bgsVolumePercent) = std::max(value, 0);
    return;
  }
  if (WriteRecordValue(*system, n, value)) return;
  WriteLiveValue(n, value, this == &gVariables);
}

#include "app/testplay/TestPlayKeys.h"

#include <ctime>
#include <string>

#include "app/DrawingRate.h"
#include "app/testplay/DataReload.h"
#include "app/testplay/ModalScreen.h"
#include "app/testplay/PictureDetails.h"
#include "app/testplay/ScreenshotName.h"
#include "app/testplay/VariableViewer.h"
#include "app/testplay/WindowKeys.h"
#include "catalogue/MessageCatalogue.h"
#include "core/DebugWindow.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "core/input/InputState.h"
#include "core/input/ScanCodes.h"
#include "data/Game_BasicData.h"
#include "download/Downloader.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"
#include "presentation/FontCache.h"
#include "presentation/Game_Pictures.h"

bool gDataReloadDeferred = false;

namespace {

constexpr int32_t SPEED_LEVEL_COUNT = 3;
constexpr int32_t SCREENSHOT_PNG_LEVEL = 6;
constexpr int32_t SCREENSHOT_FONT_SIZE = 12;
constexpr int32_t SCREENSHOT_BOX_OPACITY = 180;
constexpr int32_t TITLE_MODE_REBUILD = -10;

bool BasicDataAllows(int option) { return gBasicData.Option(option) != 0; }

// Back to the title: a black screen while the caches let go, then the
// run-state loop returns to the reset point.
void ResetToTitle() {
  gRestartKind = RESTART_KIND_RESET_KEY;
  PlatformDrawBox(0, 0, WholeScreenWidth(), WholeScreenHeight(), PlatformGetColor(0, 0, 0), 1);
  PlatformFlipScreen();
  gDownloader.Abort();
  ClearGraphicCache();
  gFontCache.Clear();
  gPictures.Reset(true);
  LoadIconImages();
  gSceneState.runState = RUN_STATE_RESET;
  gSceneState.requests.reloadPending = true;
}

bool CaptureKeyWanted() {
  if (!PlatformIsWindowActive()) return false;
  if (gGameSettings.ScreenShotFlag == 0 || !BasicDataAllows(BASIC_OPTION_ALLOW_SCREENSHOT)) return false;
  // The live key state stands in for asking the system whether Print Screen is down.
  const bool printScreenDown =
      gInputState.deviceKeys[DIK_PRINT_SCREEN] != 0 && gInputState.keyEnabled[DIK_PRINT_SCREEN] != 0;
  return gInputState.captureKeyHeld != 0 || printScreenDown;
}

// The drawing target as the frame's update left it, as a PNG in the game
// folder; false when it could not be written.
bool SaveScreen(const std::string& path) {
  const int32_t image = PlatformMakeScreenImage(gScreenWidth, gScreenHeight, 0);
  if (image == -1) return false;
  bool saved = PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, image, 1) == 0;
  saved = saved && PlatformSaveImagePng(image, 0, 0, gScreenWidth, gScreenHeight, path, SCREENSHOT_PNG_LEVEL) == 0;
  PlatformDeleteImage(image);
  return saved;
}

// A green band across the middle with the outcome and the file name, shown
// until a key is pressed.
void ShowScreenshotNotice(const std::string& headline, const std::string& name) {
  const int32_t font = PlatformCreateFont("", SCREENSHOT_FONT_SIZE, -1, 0, -1, -1, 0);
  const int32_t headlineWidth = PlatformGetTextWidth(headline, font);
  const int32_t nameWidth = PlatformGetTextWidth(name, font);
  const int32_t hs = gScreenHeight / gScreenScale;
  const int32_t ws = gScreenWidth / gScreenScale;
  PlatformSetBlendMode(BLEND_MODE_ALPHA, SCREENSHOT_BOX_OPACITY);
  PlatformDrawBox(0, static_cast<int32_t>(hs * 0.4 * gScreenScale), ws * gScreenScale,
                  static_cast<int32_t>(hs * 0.6 * gScreenScale), PlatformGetColor(0, 90, 0), 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  int32_t offset = 0;
  if (gChipSize == 16 && gScreenScale == 1) offset = -10;
  if (gChipSize == 16 && gScreenScale == 2) offset = -20;
  const uint32_t white = PlatformGetColor(255, 255, 255);
  PlatformDrawText(gScreenScale * (ws / 2) - headlineWidth / 2, offset + gScreenScale * static_cast<int32_t>(hs / 2.1),
                   headline, white, 0, font);
  PlatformDrawText(gScreenScale * (ws / 2) - nameWidth / 2, offset + gScreenScale * static_cast<int32_t>(hs / 1.9),
                   name, white, 0, font);
  PlatformDeleteFont(font);
  PlatformFlipScreen();
  PlatformWaitKey();
}

void TakeScreenshot() {
  PlatformSetWindowTitle(MessageCatalogue::Translate(u"スクリーンショット撮影中です、しばらくお待ち下さい"));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = FormatScreenshotName(local);
  // Written beside the game, whatever the current folder is.
  const bool saved = SaveScreen(gGameFolder + name);
  const char* headline = saved ? MessageCatalogue::Translate(u"スクリーンショットを撮影しました")
                               : MessageCatalogue::Translate(u"スクリーンショットの保存に失敗しました.");
  ShowScreenshotNotice(headline, name);
  gSceneState.requests.titleMode = TITLE_MODE_REBUILD;
}

// F9: the cursor lock, when the game allows it, and in test play the
// variable viewer either way.
void ToggleCursorLockAndShowViewer() {
  if (gSceneState.mouseClip.lockEnabled != 0) {
    gSceneState.UpdateMouseClip(1 - gSceneState.mouseClip.lockOn);
    gSceneState.requests.titleMode = TITLE_MODE_REBUILD;
  }
  ShowVariableViewer(true);
}

// Set while a waiting error box hands the keys over: the box waits inside a
// running event, whose command lists must outlive it.
bool gInErrorBox = false;
// F11: full screen outside test play (where the game allows it); in test
// play Shift+F11 is full screen and F11 alone reloads the edited data.
void HandleFullScreenKey(bool shift) {
  if (!gTestPlay) {
    if (BasicDataAllows(BASIC_OPTION_ALLOW_FULL_SCREEN_KEY)) ToggleFullScreen();
  } else if (shift) {
    ToggleFullScreen();
  } else if (gInErrorBox) {
    gDataReloadDeferred = true;
  } else {
    ReloadEditedDataWithNotice();
  }
}

}  // namespace

void HandleTestPlayKeys() {
  InputState& input = gInputState;
  if (input.f3.pressed && gTestPlay) {
    if (gDebugWindowOpen != 0) {
      CloseDebugWindow();
    } else {
      OpenDebugWindow();
    }
  }
  if (input.f4.pressed && BasicDataAllows(BASIC_OPTION_ALLOW_WINDOW_SIZE_KEY)) CycleWindowSize();
  if (input.f5.pressed && BasicDataAllows(BASIC_OPTION_ALLOW_SPEED_KEY)) {
    SetDrawingRateLevel((gSystem.frameSkipLevel + 1) % SPEED_LEVEL_COUNT);
  }
  // C's remainder keeps the sign: a pending rebuild (-10) becomes -1, which
  // leaves the caption alone until the next press.
  if (input.f8.pressed && BasicDataAllows(BASIC_OPTION_ALLOW_INFO_KEY)) {
    gSceneState.requests.titleMode = (gSceneState.requests.titleMode + 1) % 2;
  }
  if (input.f7.pressed) ShowPictureDetails();
  if (input.f9.pressed) ToggleCursorLockAndShowViewer();
  if (input.f11.pressed) {
    HandleFullScreenKey(input.shiftHeld != 0);
  } else if (gDataReloadDeferred && !gInErrorBox) {
    gDataReloadDeferred = false;
    ReloadEditedDataWithNotice();
  }
  if (input.f12.pressed && gGameSettings.F12_Reset != 0 && BasicDataAllows(BASIC_OPTION_ALLOW_RESET_KEY)) {
    ResetToTitle();
  }
  RestoreGraphicsWhenPending();
  if (CaptureKeyWanted()) TakeScreenshot();
}

void HandleTestPlayKeysAtErrorBox() {
  gInErrorBox = true;
  HandleTestPlayKeys();
  gInErrorBox = false;
}

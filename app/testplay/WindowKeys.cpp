/*
 * Handles the window keys: the F4 size step, the F11 switch and the full-screen graphics reload
 * that waits until the game is active again. CycleWindowSize asks ChooseWindowSizeStep for the
 * next step only in window mode (WindowModeFlag 1), then either maximises a borderless window or
 * restores and shows a normal window at the chosen whole scale; any other mode just goes back to
 * scale 1. ToggleFullScreen leaves full screen through ChangeWindowMode and a graphics reload, or
 * flips between a restored and a maximised window. RestoreGraphicsWhenPending both sets and clears
 * gGraphicsRestorePending.
 */
#include "app/testplay/WindowKeys.h"

#include "app/testplay/GraphicsReload.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformWindow.h"

int32_t gGraphicsRestorePending = 0;

namespace {

constexpr int32_t WINDOW_ICON_ID = 100;
constexpr int32_t WINDOW_MODE_WINDOW = 1;
// A little more than the target first, so that the window system takes the
// final size even when it equals the size before the restore.
constexpr double SCALE_NUDGE = 0.001;
constexpr double SCALE_FIT_MARGIN = 1.01;

// A window whose title bar went above the screen comes back down.
void FixWindowPosition() {
  int32_t x = 0;
  int32_t y = 0;
  PlatformGetWindowPosition(&x, &y);
  // Only the top edge is corrected; x stays where the window system put it.
  if (y < 0) PlatformSetWindowPosition(x, 0);
}

// A normal window at a whole scale, with its icon.
void ShowNormalWindow(int32_t scale) {
  PlatformSetWindowStyle(PLATFORM_WINDOW_STYLE_NORMAL);
  PlatformSetWindowScale(scale + SCALE_NUDGE, -1.0);
  PlatformSetWindowStyle(PLATFORM_WINDOW_STYLE_NORMAL);
  PlatformSetWindowScale(scale, -1.0);
  PlatformSetWindowIcon(WINDOW_ICON_ID);
}

void MaximiseWindow() {
  PlatformSetWindowStyle(PLATFORM_WINDOW_STYLE_BORDERLESS);
  PlatformMaximizeWindow();
}

}  // namespace

WindowSizeStep ChooseWindowSizeStep(double currentScale, bool maximised, int32_t screenWidth, int32_t screenHeight) {
  WindowSizeStep step;
  // A maximised window gets the default step (no maximise, scale 1), so F4 takes it back to scale
  // 1.
  if (maximised) return step;
  // The 0.01 lifts a scale just under a whole number, so 1.999 counts as 2 while 2.5 stays 2. With
  // a 640x480 game on a 1920x1080 screen: whole 1 needs 1286.4x964.8 and grows to 2; whole 2 needs
  // 1926.4 wide and maximises.
  const int32_t whole = static_cast<int32_t>(currentScale + 0.01);
  const double next = whole + SCALE_FIT_MARGIN;
  if (screenWidth >= next * gScreenWidth && screenHeight >= next * gScreenHeight) {
    step.scale = whole + 1;
  } else {
    step.maximise = true;
  }
  return step;
}

void CycleWindowSize() {
  if (gGameSettings.WindowModeFlag != WINDOW_MODE_WINDOW) {
    PlatformSetWindowScale(1.0, -1.0);
    FixWindowPosition();
  } else {
    const PlatformRect screen = PlatformGetPrimaryScreenSize();
    const WindowSizeStep step =
        ChooseWindowSizeStep(PlatformGetWindowScale(), gWindowMaximized == 1, screen.width, screen.height);
    if (step.maximise) {
      MaximiseWindow();
    } else {
      // A maximised window reaches here with scale 1 and is restored first so the new scale
      // applies to a normal window.
      PlatformRestoreWindow();
      ShowNormalWindow(step.scale);
      FixWindowPosition();
    }
    PlatformShowMouseCursor(gSystem.mouseCursorShown);
  }
  // Runs after every branch, window mode or not.
  gSceneState.UpdateMouseClip(-1);
}

void ToggleFullScreen() {
  // Full screen (flag 0 or less) is left for window mode 1; graphics are reloaded on the back
  // screen, then the window falls through to scale 1.
  if (gGameSettings.WindowModeFlag <= 0) {
    ChangeWindowMode(1);
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
    ReloadAllGraphics();
    PlatformShowMouseCursor(gSystem.mouseCursorShown);
  } else if (gWindowMaximized == 1) {
    PlatformRestoreWindow();
  } else {
    // Returns early so ShowNormalWindow does not undo the maximise.
    MaximiseWindow();
    gGameSettings.WindowModeFlag = WINDOW_MODE_WINDOW;
    return;
  }
  ShowNormalWindow(1);
  gGameSettings.WindowModeFlag = WINDOW_MODE_WINDOW;
}

void RestoreGraphicsWhenPending() {
  // The reload waits until the window is active and still in full screen; in other modes the
  // request stays set.
  if (gGraphicsRestorePending == 1 && PlatformIsWindowActive() && gGameSettings.WindowModeFlag == 0) {
    PlatformSetWindowScale(1.0, -1.0);
    ReloadAllGraphics();
    PlatformShowMouseCursor(gSystem.mouseCursorShown);
    gGraphicsRestorePending = 0;
  }
  // Set after the check, so a press is handled on a later frame at the earliest.
  if (gInputState.windowsKeyPressed) gGraphicsRestorePending = 1;
}

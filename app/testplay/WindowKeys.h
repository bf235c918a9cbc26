#pragma once
// The window keys: F4 steps the window size, F11 switches between a normal
// and a maximised window (and leaves full screen), and a full screen whose
// graphics may have been lost behind a Windows key is reloaded once the game
// is active again.
#include <cstdint>

// 1 after a Windows key was pressed, until the graphics were reloaded in
// full screen.
extern int32_t gGraphicsRestorePending;

// What F4 does to a window at currentScale: grow to the next whole scale, or
// maximise when that would not fit the primary screen; a maximised window
// goes back to scale 1.
struct WindowSizeStep {
  bool maximise = false;
  int32_t scale = 1;
};
WindowSizeStep ChooseWindowSizeStep(double currentScale, bool maximised, int32_t screenWidth, int32_t screenHeight);

// F4.
void CycleWindowSize();
// F11 outside test play, Shift+F11 in test play.
void ToggleFullScreen();
// Once a frame: the deferred reload in full screen, then a new request when
// a Windows key was pressed.
void RestoreGraphicsWhenPending();

#pragma once
// State shared by the files of the window layer. Settings made before the
// window exists are kept here and applied when PlatformInit makes it.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/PlatformWindow.h"
#include "platform/image/PixelWords.h"

namespace platform_window {

inline constexpr int32_t STYLE_NORMAL = 7;
inline constexpr int32_t STYLE_BORDERLESS = 2;
inline constexpr int32_t SCALING_BILINEAR = 0;
inline constexpr int32_t DEFAULT_DRAWING_WIDTH = 640;
inline constexpr int32_t DEFAULT_DRAWING_HEIGHT = 480;

struct WindowState {
  SDL_Window* window = nullptr;
  // The back buffer seen as a surface in the window surface's pixel format.
  SDL_Surface* frame = nullptr;
  // The drawing size while the back buffer is not made: it is made with the
  // window, in its framebuffer where that shows it one to one.
  int32_t unmadeWidth = DEFAULT_DRAWING_WIDTH;
  int32_t unmadeHeight = DEFAULT_DRAWING_HEIGHT;

  std::string title = "Game";
  double scaleX = 1.0;
  double scaleY = 1.0;
  bool windowed = true;
  int32_t style = STYLE_NORMAL;
  bool resizable = false;
  int32_t display = -1;
  bool cursorShown = true;
  int32_t scalingFilter = SCALING_BILINEAR;
  bool iconWanted = false;

  bool active = true;
  bool runInBackground = false;
  bool hardwareRendering = true;
  PlatformWindowMessageHook messageHook = nullptr;
  PlatformGraphicsRestoreProc graphicsRestore = nullptr;
};

extern WindowState gWindow;

// Drawing size (the back buffer's, or the size it is made at), never below
// 1 x 1.
int32_t DrawingWidth();
int32_t DrawingHeight();
// The display the window belongs on, within the displays that exist.
int32_t ChosenDisplay();
// Appends the title to the test interface's title log, when one is named.
void LogTitleForTests(const std::string& title);
// Runs the debug window's actions that its events asked for (the save
// button, the close box), once the pending events are handled.
void RunDebugWindowActions();
// Passes a maximise or restore system command to the message hook.
void CallMessageHook(uintptr_t command);
// The window icon's straight 0xAARRGGBB pixels: the first of Game.png and
// icon.png in the current folder that decodes to at most 1024 x 1024 pixels,
// else a small built-in one.
struct IconPixels {
  int width = 0;
  int height = 0;
  PixelWords argb;
};
IconPixels LoadWindowIcon();
// Applies the stored icon to the window.
void ApplyWindowIcon();
// The message loop's handling of one event (observers first).
void HandleEvent(const SDL_Event& event);
// Drops the close request (a new platform session starts without one).
void ClearCloseRequest();
// Gives SDL's blocks of a megabyte and more (the framebuffer) memory of their
// own, in huge pages where the kernel has them; called before SDL starts.
void InstallLargeBlockAllocator();
// Makes the window's own surface and the frame surface over the back
// buffer; false when the window has no surface.
bool PrepareFrameSurface();
void DestroyFrameSurface();
// Shows the frame in the new window, making the back buffer when it is not
// made: in its framebuffer itself when the window shows it one to one, else
// through the frame surface; false when the window has no surface. Detaching, before the window goes, leaves no frame
// (the back buffer 0 x 0). Taking the frame back into its own memory comes
// before the window changes size.
bool AttachFrameToWindow();
void DetachFrameFromWindow();
void TakeFrameFromWindow();
// Restarts the virtual clock and the frame count.
void ResetVirtualClock();
void ResetFlipCount();

}  // namespace platform_window

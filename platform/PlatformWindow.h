#pragma once
// The game window, its screen, the message loop and time.
//
// Everything here runs on the main thread. Settings made before PlatformInit
// are kept and applied when the window is made. The close request is sticky:
// once the window was asked to close (or the process got SIGTERM, SIGINT or
// SIGHUP), every later PlatformProcessMessages, wait and spin reports it.
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Window;
using PlatformWindowHandle = SDL_Window*;

// ---- Lifecycle -------------------------------------------------------------

// Makes the window and shows the back buffer in it (made with it, at the
// screen mode's size or 640 x 480, when none was made before). 0, or -1 on
// failure.
int32_t PlatformInit();
// Shuts the window and the platform down, the back buffer with it (0 x 0
// after); harmless when not initialised.
void PlatformEnd();
// Null before PlatformInit and after PlatformEnd.
PlatformWindowHandle PlatformGetMainWindow();

// ---- Message loop ----------------------------------------------------------

// Handles pending window events. 0, or -1 once a close was requested.
// While the window lacks focus and running in the background is off, it
// waits here until the focus comes back (or a close request).
int32_t PlatformProcessMessages();
bool PlatformIsCloseRequested();
// The same, for work that may hold a frame long: a signal is seen at once,
// the window's close box at most every 100 ms (its events are looked at
// and left queued for the message loop).
bool PlatformLookForCloseRequest();
// Milliseconds of the machine's clock (the test clock aside) since the close
// request was first seen; -1 while there is none.
int64_t PlatformGetCloseRequestAgeMs();
// The same close request as the window's close box, e.g. from a test.
void PlatformRequestClose();
void PlatformSetRunInBackground(int32_t run);
bool PlatformIsWindowActive();

// The window message hook: it sees the system commands of maximising and
// restoring, whether they come from the user or from the operations below.
inline constexpr uint32_t PLATFORM_WM_SYSCOMMAND = 0x0112;
inline constexpr uintptr_t PLATFORM_SC_MAXIMIZE = 0xF030;
inline constexpr uintptr_t PLATFORM_SC_RESTORE = 0xF120;
using PlatformWindowMessageHook = intptr_t (*)(PlatformWindowHandle window, uint32_t message, uintptr_t wParam,
                                               intptr_t lParam);
void PlatformSetWindowMessageHook(PlatformWindowMessageHook hook);
void PlatformMaximizeWindow();
void PlatformRestoreWindow();

// Graphics are never lost here: the procedure is kept and called only by
// PlatformFireGraphicsRestore (PlatformTest.h).
using PlatformGraphicsRestoreProc = void (*)();
void PlatformRegisterGraphicsRestore(PlatformGraphicsRestoreProc proc);

// ---- Time ------------------------------------------------------------------

// Millisecond counter; wraps at 32 bits, use differences only.
int32_t PlatformGetTimeMs();
int64_t PlatformGetTimeUs();
// Waits ms milliseconds while handling window events. 0, or -1 when a close
// request ended the wait.
int32_t PlatformWait(int32_t ms);
// Spins, handling window events, until PlatformGetTimeUs() exceeds untilUs.
// 0, or -1 when a close request ended the spin.
int32_t PlatformSpinWaitUntilUs(int64_t untilUs);
// Waits for a key press. 0, or -1 on a close request.
int32_t PlatformWaitKey();
// A plain sleep without event handling; 0 only yields.
void PlatformSleep(int32_t ms);

// ---- Screen ----------------------------------------------------------------

// The drawing size; depth and refresh rate are accepted but the back buffer is
// always 32-bit. Re-makes the back buffer (cleared to black); before
// PlatformInit it only sets the size, and the back buffer (0 x 0 until then)
// is made with the window.
void PlatformSetScreenMode(int32_t width, int32_t height, int32_t depth, int32_t refreshRate);
// Shows the back buffer in the window (stretched, letterboxed in full screen).
// No vertical sync: the caller paces. The back buffer keeps its contents.
void PlatformFlipScreen();
// Shows the back buffer as PlatformFlipScreen does, for screens between the
// game's frames (the loading screen): the test interface does not count it
// as a frame, no sound is mixed for it and movies do not advance.
void PlatformShowBackBuffer();
// 0 bilinear, 1 nearest-neighbour, for stretching the back buffer.
void PlatformSetScreenScalingFilter(int32_t filter, int32_t fitScaling);

// Where the back buffer appears in the window, in window coordinates (the
// coordinates of mouse events).
struct PlatformRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};
struct PlatformPoint {
  int32_t x = 0;
  int32_t y = 0;
};
PlatformRect PlatformGetPresentRect();
// Window coordinates to drawing pixels and back. Points outside the shown
// frame map outside the drawing area (negative or beyond its size).
PlatformPoint PlatformWindowToDrawing(PlatformPoint window);
PlatformPoint PlatformDrawingToWindow(PlatformPoint drawing);

// ---- Window ----------------------------------------------------------------

// 1 window, 0 full screen (a borderless desktop-sized window). Before
// PlatformInit it chooses the mode the window starts in. Returns 0.
int32_t ChangeWindowMode(int32_t windowed);
bool PlatformIsFullScreen();
void PlatformSetWindowTitle(std::string_view utf8Title);
// The title last set ("Game" before any).
const std::string& PlatformGetWindowTitle();
// Client size = drawing size x scale; y below 0 takes the x factor.
void PlatformSetWindowScale(double x, double y);
// Current client width / drawing width; 1.0 in full screen.
double PlatformGetWindowScale();
// 7 normal window with border, 2 borderless (the maximised look).
inline constexpr int32_t PLATFORM_WINDOW_STYLE_NORMAL = 7;
inline constexpr int32_t PLATFORM_WINDOW_STYLE_BORDERLESS = 2;
void PlatformSetWindowStyle(int32_t style);
void PlatformSetWindowResizable(int32_t resizable, int32_t fitDrawing);
// Outer position of the window (its frame, not its client area).
void PlatformSetWindowPosition(int32_t x, int32_t y);
void PlatformGetWindowPosition(int32_t* x, int32_t* y);
// The icon: "Game.png" or "icon.png" in the current folder, else a built-in one.
void PlatformSetWindowIcon(int32_t iconId);
// Confines the mouse to a rectangle of the client area; null lifts it.
void PlatformConfineCursor(const PlatformRect* clientRect);
void PlatformShowMouseCursor(int32_t show);
bool PlatformIsMouseCursorShown();

// ---- Displays --------------------------------------------------------------

int32_t PlatformGetDisplayCount();
// Display for the window and full screen; -1 the primary one.
void PlatformSetUseDisplay(int32_t display);

// ---- Recorded preferences ----------------------------------------------------
// One renderer serves every mode; these record the caller's choice so that
// what the game reads back follows its settings.

void PlatformSetCharCodeFormat(int32_t codePage);  // 65001 only
void PlatformUseDirectInputMouse(int32_t use);
void PlatformUseHardwareRendering(int32_t use);
bool PlatformIsHardwareRendering();
// Switches 0, 1 and 2: their meanings are the platform's; none changes output.
void PlatformSetGraphicsOption(int32_t option, int32_t on);
void PlatformSetGraphicsDevice(int32_t device);
void PlatformUseDirect3D11(int32_t use);

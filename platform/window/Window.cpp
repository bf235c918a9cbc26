/*
 * Keeps the window's settings in gWindow and applies them to the SDL window only when one exists.
 * Setters called before PlatformInit just store their value, and PlatformInit builds the window
 * from them: flags, display, size from the drawing size times the scale, then the frame, cursor
 * and icon. PlatformEnd undoes this in order: it runs the shutdown handlers newest first, detaches
 * the frame, destroys the window, quits SDL and resets the drawing size and close request for the
 * next session.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformDebugWindow.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformSound.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "platform/window/PlatformHooks.h"
#include "platform/window/WindowState.h"

namespace platform_window {

// The one WindowState behind the extern in WindowState.h; every setter here writes to it.
WindowState gWindow;

namespace {

// Filled by PlatformAddShutdownHandler; PlatformEnd runs it last-added first, then empties it.
std::vector<PlatformShutdownHandler> gShutdownHandlers;

// Rounds and clamps to 1..16384; for example 640 at scale 1.5 gives 960, and 640 at 30.0 gives
// 19200, which becomes 16384.
int32_t ScaledSize(int32_t size, double scale) {
  const double scaled = std::round(size * scale);
  return scaled < 1.0 ? 1 : scaled > 16384.0 ? 16384 : static_cast<int32_t>(scaled);
}

}  // namespace

// Tests follow the captions through GAME_TEST_TITLE_LOG.
void LogTitleForTests(const std::string& title) {
  const std::string& path = PlatformGetTestSettings().titleLogPath;
  if (!path.empty()) PlatformAppendTestLogLine(path, title);
}

namespace {

// Does nothing while fullscreen, since the desktop mode sets the size then; the frame is taken
// back first because the window's framebuffer may change with the size.
void ApplyWindowSize() {
  if (gWindow.window == nullptr || !gWindow.windowed) return;
  TakeFrameFromWindow();
  SDL_SetWindowSize(gWindow.window, ScaledSize(DrawingWidth(), gWindow.scaleX),
                    ScaledSize(DrawingHeight(), gWindow.scaleY));
}

}  // namespace

// Before the back buffer is made it is 0 x 0, so this falls back to unmadeWidth, for example 640.
int32_t DrawingWidth() {
  const int32_t width = PlatformGetBackBufferPixels().width;
  return std::max(width > 0 ? width : gWindow.unmadeWidth, 1);
}
int32_t DrawingHeight() {
  const int32_t height = PlatformGetBackBufferPixels().height;
  return std::max(height > 0 ? height : gWindow.unmadeHeight, 1);
}

// A negative display means no choice and gives 0; a choice past the last display is cut to it, so
// 3 with two displays gives 1.
int32_t ChosenDisplay() {
  const int32_t count = SDL_GetNumVideoDisplays();
  if (gWindow.display < 0 || count < 1) return 0;
  return std::min(gWindow.display, count - 1);
}

void CallMessageHook(uintptr_t command) {
  if (gWindow.messageHook != nullptr) {
    gWindow.messageHook(gWindow.window, PLATFORM_WM_SYSCOMMAND, command, 0);
  }
}

}  // namespace platform_window

using platform_window::gWindow;

void PlatformAddShutdownHandler(PlatformShutdownHandler handler) {
  platform_window::gShutdownHandlers.push_back(handler);
}

int32_t PlatformInit() {
  // A second call while the window exists succeeds without changing anything.
  if (gWindow.window != nullptr) return 0;
  if (!PlatformEnsureVideo()) return -1;
  // Audio is optional: a machine without it still runs the game. Pads start
  // when first read (platform/input/PadDevices.h).
  SDL_InitSubSystem(SDL_INIT_AUDIO);

  uint32_t flags = SDL_WINDOW_SHOWN;
  if (gWindow.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (gWindow.style == platform_window::STYLE_BORDERLESS) flags |= SDL_WINDOW_BORDERLESS;
  if (!gWindow.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int32_t display = platform_window::ChosenDisplay();
  gWindow.window = SDL_CreateWindow(
      gWindow.title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
      platform_window::ScaledSize(platform_window::DrawingWidth(), gWindow.scaleX),
      platform_window::ScaledSize(platform_window::DrawingHeight(), gWindow.scaleY), flags);
  if (gWindow.window == nullptr) {
    std::fprintf(stderr, "PlatformInit: no window: %s\n", SDL_GetError());
    return -1;
  }
  // The window's own framebuffer, not one SDL would keep in a texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // PlatformEnd here destroys the new window and quits SDL, so a later PlatformInit starts over.
  if (!platform_window::AttachFrameToWindow()) {
    PlatformEnd();
    return -1;
  }
  gWindow.active = true;
  PlatformOpenAudio();
  // Applies the cursor and icon settings that may have been stored before the window existed.
  SDL_ShowCursor(gWindow.cursorShown ? SDL_ENABLE : SDL_DISABLE);
  if (gWindow.iconWanted) platform_window::ApplyWindowIcon();
  return 0;
}

void PlatformEnd() {
  auto& handlers = platform_window::gShutdownHandlers;
  // Handlers run before the frame and window go, newest first, so later handlers can still use
  // what earlier ones set up.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)();
  handlers.clear();
  PlatformCloseDebugWindow();
  platform_window::DetachFrameFromWindow();
  // Resets the unmade drawing size so the next PlatformInit starts at 640 x 480 unless the screen
  // mode is set again.
  gWindow.unmadeWidth = platform_window::DEFAULT_DRAWING_WIDTH;
  gWindow.unmadeHeight = platform_window::DEFAULT_DRAWING_HEIGHT;
  if (gWindow.window != nullptr) SDL_DestroyWindow(gWindow.window);
  gWindow.window = nullptr;
  // SDL_WasInit(0) returns the mask of started subsystems, so SDL_Quit runs only when one of them
  // is running.
  if (SDL_WasInit(0) != 0) SDL_Quit();
  platform_window::ClearCloseRequest();
}

PlatformWindowHandle PlatformGetMainWindow() { return gWindow.window; }

void PlatformSetScreenMode(int32_t width, int32_t height, int32_t /*depth*/, int32_t /*refreshRate*/) {
  if (gWindow.window == nullptr) {
    // Made with the window, so the first frame is not cleared here and then
    // cleared and copied again in the window's framebuffer.
    gWindow.unmadeWidth = std::max(width, 1);
    gWindow.unmadeHeight = std::max(height, 1);
    // A 0 x 0 back buffer makes DrawingWidth and DrawingHeight read the stored unmade size.
    PlatformResizeBackBuffer(0, 0);
    return;
  }
  PlatformResizeBackBuffer(std::max(width, 1), std::max(height, 1));
  platform_window::ApplyWindowSize();
}

int32_t ChangeWindowMode(int32_t windowed) {
  gWindow.windowed = windowed != 0;
  if (gWindow.window != nullptr) {
    // The frame is taken back before SDL switches to or from fullscreen, since the window size
    // changes then.
    platform_window::TakeFrameFromWindow();
    SDL_SetWindowFullscreen(gWindow.window, gWindow.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  return 0;
}

bool PlatformIsFullScreen() { return !gWindow.windowed; }

void PlatformSetWindowTitle(std::string_view utf8Title) {
  gWindow.title.assign(utf8Title);
  if (gWindow.window != nullptr) SDL_SetWindowTitle(gWindow.window, gWindow.title.c_str());
  platform_window::LogTitleForTests(gWindow.title);
}

const std::string& PlatformGetWindowTitle() { return gWindow.title; }

void PlatformSetWindowScale(double x, double y) {
  // Rejects zero, negative and NaN x. A y of zero or below takes x, so (2.0, 0) and (2.0, -1) both
  // give 2 x 2.
  if (!(x > 0.0)) return;
  gWindow.scaleX = x;
  gWindow.scaleY = y < 0.0 ? x : y > 0.0 ? y : x;
  platform_window::ApplyWindowSize();
}

double PlatformGetWindowScale() {
  if (!gWindow.windowed) return 1.0;
  if (gWindow.window == nullptr) return gWindow.scaleX;
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(gWindow.window, &width, &height);
  // Reports only the horizontal scale, measured from the real window: a 1280-wide window over a
  // 640-wide drawing gives 2.0.
  return static_cast<double>(width) / platform_window::DrawingWidth();
}

void PlatformSetWindowStyle(int32_t style) {
  gWindow.style = style;
  if (gWindow.window != nullptr) {
    SDL_SetWindowBordered(gWindow.window, style == platform_window::STYLE_BORDERLESS ? SDL_FALSE : SDL_TRUE);
  }
}

void PlatformSetWindowResizable(int32_t resizable, int32_t /*fitDrawing: the present always fits*/) {
  gWindow.resizable = resizable != 0;
  if (gWindow.window != nullptr) SDL_SetWindowResizable(gWindow.window, gWindow.resizable ? SDL_TRUE : SDL_FALSE);
}

void PlatformSetWindowPosition(int32_t x, int32_t y) {
  if (gWindow.window == nullptr) return;
  int top = 0;
  int left = 0;
  SDL_GetWindowBordersSize(gWindow.window, &top, &left, nullptr, nullptr);
  // SDL positions the client area, so the left and top border sizes are added to make x and y name
  // the outer frame's corner.
  SDL_SetWindowPosition(gWindow.window, x + left, y + top);
}

void PlatformGetWindowPosition(int32_t* x, int32_t* y) {
  int clientX = 0;
  int clientY = 0;
  int top = 0;
  int left = 0;
  if (gWindow.window != nullptr) {
    SDL_GetWindowPosition(gWindow.window, &clientX, &clientY);
    SDL_GetWindowBordersSize(gWindow.window, &top, &left, nullptr, nullptr);
  }
  // Undoes the border shift of PlatformSetWindowPosition; without a window both come out 0.
  if (x != nullptr) *x = clientX - left;
  if (y != nullptr) *y = clientY - top;
}

void PlatformMaximizeWindow() {
  if (gWindow.window != nullptr) SDL_MaximizeWindow(gWindow.window);
  // The hook is told even when there is no window to maximise.
  platform_window::CallMessageHook(PLATFORM_SC_MAXIMIZE);
}

void PlatformRestoreWindow() {
  if (gWindow.window != nullptr) SDL_RestoreWindow(gWindow.window);
  platform_window::CallMessageHook(PLATFORM_SC_RESTORE);
}

void PlatformSetWindowMessageHook(PlatformWindowMessageHook hook) { gWindow.messageHook = hook; }

void PlatformConfineCursor(const PlatformRect* clientRect) {
  if (gWindow.window == nullptr) return;
  // A null rectangle lifts the confinement.
  if (clientRect == nullptr) {
    SDL_SetWindowMouseRect(gWindow.window, nullptr);
    return;
  }
  const SDL_Rect rect{clientRect->x, clientRect->y, clientRect->width, clientRect->height};
  SDL_SetWindowMouseRect(gWindow.window, &rect);
}

void PlatformShowMouseCursor(int32_t show) {
  gWindow.cursorShown = show != 0;
  // Before video starts, only the flag is stored, and PlatformInit applies it.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(gWindow.cursorShown ? SDL_ENABLE : SDL_DISABLE);
}

bool PlatformIsMouseCursorShown() { return gWindow.cursorShown; }

bool PlatformIsWindowActive() { return gWindow.active; }

void PlatformSetRunInBackground(int32_t run) { gWindow.runInBackground = run != 0; }

int32_t PlatformGetDisplayCount() {
  if (!PlatformEnsureVideo()) return 0;
  // Starts video if needed; a negative SDL error count becomes 0.
  return std::max(SDL_GetNumVideoDisplays(), 0);
}

void PlatformSetUseDisplay(int32_t display) { gWindow.display = display; }

void PlatformRegisterGraphicsRestore(PlatformGraphicsRestoreProc proc) { gWindow.graphicsRestore = proc; }

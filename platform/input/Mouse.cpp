/*
 * Gives the game the pointer position, the buttons and the wheel notches, all in drawing-area
 * coordinates. When the input script stands in for the mouse, position and buttons come from the
 * script instead. The wheel total is collected by an event observer that WatchWheel registers on
 * the first query, and PlatformGetMouseWheel can clear it after reading.
 */
#include <SDL.h>

#include "platform/PlatformInput.h"
#include "platform/PlatformWindow.h"
#include "platform/input/ScriptedInput.h"
#include "platform/window/PlatformHooks.h"

namespace {

int32_t gWheelNotches = 0;

void CountWheel(const SDL_Event& event) {
  if (event.type != SDL_MOUSEWHEEL) return;
  // The debug window's wheel scrolls its own text.
  SDL_Window* window = PlatformGetMainWindow();
  // With no main window, or a windowID of 0, the event is counted.
  if (window != nullptr && event.wheel.windowID != 0 && event.wheel.windowID != SDL_GetWindowID(window)) return;
  // A flipped wheel reports y reversed, so it is negated: flipped y 1 adds -1, and the same motion
  // gives the same sign either way.
  const int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
  gWheelNotches += notches;
}

// The wheel is known only from the message loop's events.
void WatchWheel() {
  // The static initializer runs once, so CountWheel is registered once however many queries call
  // this.
  static const bool watching = (PlatformAddEventObserver(CountWheel), true);
  (void)watching;
}

// A script that stands in for the mouse, or null.
const InputScript* MouseScript() {
  const InputScript* script = GetInputScript();
  return script != nullptr && script->usesMouse ? script : nullptr;
}

// The pointer in window coordinates, also when it is outside the window where
// the desktop lets us know.
bool GetWindowMousePosition(int32_t& x, int32_t& y) {
  SDL_Window* window = PlatformGetMainWindow();
  if (window == nullptr) return false;
  int windowX = 0;
  int windowY = 0;
  // Without focus, the position is the global one minus the window origin, so it can fall outside
  // the window. For example, global x 50 with origin x 100 gives -50.
  if (SDL_GetMouseFocus() == window) {
    SDL_GetMouseState(&windowX, &windowY);
  } else {
    int globalX = 0;
    int globalY = 0;
    int originX = 0;
    int originY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window, &originX, &originY);
    windowX = globalX - originX;
    windowY = globalY - originY;
  }
  x = windowX;
  y = windowY;
  return true;
}

}  // namespace

void PlatformGetMousePosition(int32_t* x, int32_t* y) {
  WatchWheel();
  if (MouseScript() != nullptr) {
    const ScriptedMouse mouse = GetScriptedMouse();
    *x = mouse.x;
    *y = mouse.y;
    return;
  }
  PlatformPoint window;
  // Without a main window the position is reported as (0, 0).
  if (!GetWindowMousePosition(window.x, window.y)) {
    *x = 0;
    *y = 0;
    return;
  }
  const PlatformPoint drawing = PlatformWindowToDrawing(window);
  *x = drawing.x;
  *y = drawing.y;
}

void PlatformSetMousePosition(int32_t x, int32_t y) {
  SDL_Window* window = PlatformGetMainWindow();
  if (window == nullptr) return;
  // The game gives drawing-area coordinates, and SDL warps in window coordinates.
  const PlatformPoint target = PlatformDrawingToWindow(PlatformPoint{x, y});
  SDL_WarpMouseInWindow(window, target.x, target.y);
}

int32_t PlatformGetMouseButtons() {
  WatchWheel();
  if (MouseScript() != nullptr) return GetScriptedMouse().buttons;
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  int32_t bits = 0;
  if (buttons & SDL_BUTTON_LMASK) bits |= PLATFORM_MOUSE_LEFT;
  if (buttons & SDL_BUTTON_RMASK) bits |= PLATFORM_MOUSE_RIGHT;
  if (buttons & SDL_BUTTON_MMASK) bits |= PLATFORM_MOUSE_MIDDLE;
  return bits;
}

int32_t PlatformGetMouseWheel(int32_t clear) {
  WatchWheel();
  const int32_t notches = gWheelNotches;
  // A nonzero clear resets the total after it is read, so the next read counts only notches that
  // arrived since then.
  if (clear != 0) gWheelNotches = 0;
  return notches;
}

/*
 * Turns SDL's touch state into the game's touch points: every finger on every touch device counts
 * as one list, with the first device's fingers first. A point's index is its place in that list,
 * so it can change when fingers lift.
 */
#include <SDL.h>

#include "platform/PlatformInput.h"
#include "platform/PlatformWindow.h"

namespace {

// The index-th finger over every touch device, in device order.
SDL_Finger* FindFinger(int32_t index) {
  // Walks the devices, taking each one's finger count off the index until it falls within a
  // device: with 2 and 3 fingers, index 3 becomes finger 1 of the second device.
  if (index < 0) return nullptr;
  const int devices = SDL_GetNumTouchDevices();
  for (int device = 0; device < devices; ++device) {
    const SDL_TouchID id = SDL_GetTouchDevice(device);
    const int fingers = SDL_GetNumTouchFingers(id);
    if (index < fingers) return SDL_GetTouchFinger(id, index);
    index -= fingers;
  }
  return nullptr;
}

}  // namespace

int32_t PlatformGetTouchCount() {
  int32_t count = 0;
  const int devices = SDL_GetNumTouchDevices();
  for (int device = 0; device < devices; ++device) {
    count += SDL_GetNumTouchFingers(SDL_GetTouchDevice(device));
  }
  return count;
}

int32_t PlatformGetTouchPoint(int32_t index, int32_t* x, int32_t* y, int32_t* id) {
  SDL_Window* window = PlatformGetMainWindow();
  const SDL_Finger* finger = FindFinger(index);
  // On -1 the outputs are left unwritten.
  if (window == nullptr || finger == nullptr) return -1;
  int width = 0;
  int height = 0;
  // A finger at x 0.5 in a window 800 wide lands on window pixel 400 before the conversion into
  // drawing coordinates.
  SDL_GetWindowSize(window, &width, &height);
  // Finger positions are fractions of the window.
  const PlatformPoint drawing = PlatformWindowToDrawing(
      PlatformPoint{static_cast<int32_t>(finger->x * width), static_cast<int32_t>(finger->y * height)});
  *x = drawing.x;
  *y = drawing.y;
  *id = static_cast<int32_t>(finger->id);
  return 0;
}

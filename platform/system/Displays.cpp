/*
 * Answers screen queries through SDL: desktop colour depth, primary display bounds and usable
 * area, every display's bounds, and the display nearest the mouse. Each query first makes sure
 * video is up, and returns an empty rectangle, an empty list or the 32-bit default when that or
 * the SDL call fails.
 */
#include <SDL.h>

#include <cstdint>
#include <limits>

#include "platform/PlatformSystem.h"
#include "platform/window/PlatformHooks.h"

namespace {

constexpr int32_t DEPTH_DEFAULT = 32;
constexpr int32_t DEPTH_16_BIT = 16;

PlatformRect ToRect(const SDL_Rect& rect) { return PlatformRect{rect.x, rect.y, rect.w, rect.h}; }

PlatformRect DisplayBounds(int display) {
  SDL_Rect bounds{};
  if (!PlatformEnsureVideo() || SDL_GetDisplayBounds(display, &bounds) != 0) return PlatformRect{};
  return ToRect(bounds);
}

// Squared distance from a point to the rectangle's nearest pixel, or 0 inside it. Point (1925, 10)
// against a 1920-wide rectangle at x 0 gives dx 6 (1925 − 1919), so 36. int64 keeps the squares
// from overflowing.
int64_t SquaredDistance(const PlatformRect& rect, int32_t x, int32_t y) {
  const int64_t dx = x < rect.x ? rect.x - x : x >= rect.x + rect.width ? x - (rect.x + rect.width - 1) : 0;
  const int64_t dy = y < rect.y ? rect.y - y : y >= rect.y + rect.height ? y - (rect.y + rect.height - 1) : 0;
  return dx * dx + dy * dy;
}

}  // namespace

int32_t PlatformGetDesktopDepth() {
  // Only a 2-byte desktop counts as 16-bit: X11 calls 32-bit visuals "24".
  SDL_DisplayMode mode{};
  if (!PlatformEnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return DEPTH_DEFAULT;
  return SDL_BYTESPERPIXEL(mode.format) == 2 ? DEPTH_16_BIT : DEPTH_DEFAULT;
}

PlatformRect PlatformGetPrimaryScreenSize() { return DisplayBounds(0); }

PlatformRect PlatformGetFullScreenClientSize() {
  SDL_Rect usable{};
  if (!PlatformEnsureVideo() || SDL_GetDisplayUsableBounds(0, &usable) != 0) return PlatformRect{};
  int titleBar = 0;
  if (PlatformGetMainWindow() != nullptr) {
    SDL_GetWindowBordersSize(PlatformGetMainWindow(), &titleBar, nullptr, nullptr, nullptr);
  }
  // Subtracts the main window's top border when a window exists; without a window the full usable
  // area is returned.
  usable.h -= titleBar;
  return ToRect(usable);
}

std::vector<PlatformRect> PlatformListMonitors() {
  std::vector<PlatformRect> monitors;
  if (!PlatformEnsureVideo()) return monitors;
  const int count = SDL_GetNumVideoDisplays();
  for (int display = 0; display < count; ++display) monitors.push_back(DisplayBounds(display));
  return monitors;
}

PlatformRect PlatformGetCursorMonitorRect() {
  const std::vector<PlatformRect> monitors = PlatformListMonitors();
  if (monitors.empty()) return PlatformRect{};
  int x = 0;
  int y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  // Only a strictly smaller distance replaces the pick, so ties go to the earliest display. A
  // mouse outside every display picks the closest display.
  PlatformRect nearest = monitors.front();
  int64_t best = std::numeric_limits<int64_t>::max();
  for (const PlatformRect& monitor : monitors) {
    const int64_t distance = SquaredDistance(monitor, x, y);
    if (distance < best) {
      best = distance;
      nearest = monitor;
    }
  }
  return nearest;
}

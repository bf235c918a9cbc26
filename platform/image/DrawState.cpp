/*
 * Keeps one shared draw state and the setters that fill it; each setter checks or clamps its input
 * before storing, and a setter that returns -1 leaves the state unchanged.
 */
#include "platform/image/DrawState.h"

#include <algorithm>

#include "platform/PlatformImage.h"

// A function-local static, built on first call, so every drawing operation and setter works on the
// same instance.
DrawState& CurrentDrawState() {
  static DrawState state;
  return state;
}

int32_t PlatformSetBlendMode(int32_t mode, int32_t param) {
  switch (mode) {
    case BLEND_MODE_NONE:
    case BLEND_MODE_ALPHA:
    case BLEND_MODE_ADD:
    case BLEND_MODE_SUBTRACT:
    case BLEND_MODE_MULTIPLY:
    case BLEND_MODE_INVERT:
    case BLEND_MODE_MULTIPLY_ALPHA: break;
    // An unknown mode returns before anything is stored, so its param is dropped as well.
    default: return -1;
  }
  DrawState& state = CurrentDrawState();
  state.blendMode = mode;
  // Clamped to a byte, e.g. 300 becomes 255 and -5 becomes 0.
  state.blendParam = static_cast<uint32_t>(std::clamp(param, 0, 255));
  return 0;
}

int32_t PlatformSetDrawBright(int32_t red, int32_t green, int32_t blue) {
  DrawState& state = CurrentDrawState();
  state.brightRed = static_cast<uint32_t>(std::clamp(red, 0, 255));
  state.brightGreen = static_cast<uint32_t>(std::clamp(green, 0, 255));
  state.brightBlue = static_cast<uint32_t>(std::clamp(blue, 0, 255));
  return 0;
}

int32_t PlatformSetDrawMode(int32_t mode) {
  if (mode < DRAW_MODE_NEAREST || mode > DRAW_MODE_ANISOTROPIC) return -1;
  // Every accepted mode except NEAREST sets the same flag, so ANISOTROPIC samples exactly as
  // bilinear does.
  CurrentDrawState().bilinear = mode != DRAW_MODE_NEAREST;
  return 0;
}

uint32_t PlatformGetColor(int32_t red, int32_t green, int32_t blue) {
  // Packs as 0x00RRGGBB with a zero top byte, e.g. (255, 128, -3) gives 0x00FF8000.
  return (static_cast<uint32_t>(std::clamp(red, 0, 255)) << 16) |
         (static_cast<uint32_t>(std::clamp(green, 0, 255)) << 8) | static_cast<uint32_t>(std::clamp(blue, 0, 255));
}

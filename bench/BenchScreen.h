#pragma once
// The drawing state a drawing benchmark starts from: no images, an empty
// back buffer of the size drawn to, plain blending at full brightness.
#include <cstdint>

#include "platform/PlatformBackBuffer.h"
#include "platform/PlatformImage.h"

inline void ResetBackBuffer(int32_t width, int32_t height) {
  PlatformDeleteAllImages();
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  PlatformResizeBackBuffer(width, height);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
}

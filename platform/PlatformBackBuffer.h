#pragma once
// The back buffer: the frame that drawing goes to and that the window shows.
// Pixels are 32-bit 0xAARRGGBB words (the alpha byte of the back buffer is
// unused). It keeps its contents across flips.
#include <cstdint>

#include "platform/PlatformReplaceFlush.h"

struct PlatformPixelView {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;  // in pixels
  const uint32_t* pixels = nullptr;
};

// Makes the back buffer width x height, cleared to black.
void PlatformResizeBackBuffer(int32_t width, int32_t height);
PlatformPixelView PlatformGetBackBufferPixels();

// Writes pixels as an 8-bit RGB PNG (alpha dropped) with zlib level 0..9,
// replacing the file whole (flushed to the disk unless asked otherwise).
// The path's existing components resolve letter case. Returns false when the
// file cannot be written; an older file of the name then stays as it was.
bool PlatformWritePng(const char* path, const PlatformPixelView& pixels, int32_t level,
                      PlatformReplaceFlush flush = PLATFORM_REPLACE_FLUSHED);

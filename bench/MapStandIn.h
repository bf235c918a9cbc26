/*
 * MakeTiles paints 32 coloured boxes on one 256x128 sheet and derives 32 tile images from its 8x4
 * grid. DrawMap draws those tiles in three layers over the whole screen, shifted left by tick.
 */
#pragma once
// The map scene's stand-in for frame benchmarks: three layers of 32-pixel
// tiles of flat colours, drawn over the whole screen.
#include <cstdint>
#include <vector>

#include "platform/PlatformImage.h"

inline std::vector<int32_t> MakeTiles() {
  std::vector<int32_t> tiles;
  const int32_t sheet = PlatformMakeScreenImage(256, 128, 1);
  PlatformSetDrawScreen(sheet);
  for (int32_t i = 0; i < 32; ++i) {
    // Tile i sits at column i % 8, row i / 8; for example, i = 10 lands at (64, 32).
    PlatformDrawBox((i % 8) * 32, (i / 8) * 32, (i % 8) * 32 + 32, (i / 8) * 32 + 32,
                    PlatformGetColor(i * 8, 255 - i * 8, (i * 37) % 256), 1);
  }
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  for (int32_t i = 0; i < 32; ++i) tiles.push_back(PlatformDeriveImage((i % 8) * 32, (i / 8) * 32, 32, 32, sheet));
  return tiles;
}

inline void DrawMap(const std::vector<int32_t>& tiles, int32_t width, int32_t height, int32_t tick) {
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  for (int32_t layer = 0; layer < 3; ++layer) {
    // One extra row and column past width / 32 and height / 32 cover the edges; the extra column
    // also fills the gap opened by the shift.
    for (int32_t y = 0; y <= height / 32; ++y) {
      for (int32_t x = 0; x <= width / 32; ++x) {
        // Scrolls by tick % 32 pixels. The tile index is a fixed mix of position and layer, e.g. x
        // 1, y 1, layer 2 gives (7 + 13 + 10) % 32 = 30.
        PlatformDrawImage(x * 32 - tick % 32, y * 32, tiles[static_cast<size_t>((x * 7 + y * 13 + layer * 5) % 32)],
                          layer == 0 ? 0 : 1);
      }
    }
  }
}


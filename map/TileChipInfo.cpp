// The auto-tile query of the variable operation+ command.
#include "map/Game_Map.h"
#include "map/TileMapRenderer.h"

namespace {

constexpr int32_t PATTERN_DIGITS_MOD = 10000;
constexpr int32_t ALL_DIGITS_PLUS_ONE = 1111;

}  // namespace

int32_t TileMapRenderer::GetTileChipInfo(int32_t kind, int32_t value, int32_t x, int32_t y, int32_t layer,
                                         int32_t quarterMode) const {
  // Kind 5 hands value back unchanged, before any bounds check.
  if (kind == 5) return value;
  const int32_t mapWidth = gMap.GetWidth();
  const int32_t mapHeight = gMap.GetHeight();
  // x and y count half-chip quarters: x / 2 is the map column and x % 2 the side, so x 5, y 2 mean
  // column 2, row 1, quarter 1 (top-right).
  if (layer < 0 || layer >= MAP_LAYER_COUNT || x < 0 || y < 0 || x / 2 >= mapWidth || y / 2 >= mapHeight) return -1;
  const std::vector<int32_t>& tiles = gMap.mapData.layers[static_cast<size_t>(layer)];
  // Layers are stored column by column: cell = column * mapHeight + row.
  const size_t cell = static_cast<size_t>(x / 2) * static_cast<size_t>(mapHeight) + static_cast<size_t>(y / 2);
  if (cell >= tiles.size()) return -1;
  const int32_t tile = tiles[cell];
  const int32_t image = tile / TILE_AUTO_TILE_BASE - 2;
  // Only auto-tile numbers answer; ordinary tiles and numbers below 2 * TILE_AUTO_TILE_BASE give
  // -1.
  if (tile < 2 * TILE_AUTO_TILE_BASE || image >= TILE_AUTO_TILE_IMAGES) return -1;
  const int32_t frames = autoTileFrames[static_cast<size_t>(image)];
  const int32_t digits = tile % PATTERN_DIGITS_MOD;
  const int32_t quarter = x % 2 + 2 * (y % 2);
  static constexpr int32_t DIGIT_DIVISORS[4] = {1000, 100, 10, 1};
  const int32_t digit = digits / DIGIT_DIVISORS[quarter] % 10;
  switch (kind) {
    // Quarter mode gives one digit plus 1; otherwise all four digits come back each plus 1, e.g.
    // 1234 gives 2345.
    case 0: return quarterMode ? digit + 1 : digits + ALL_DIGITS_PLUS_ONE;
    case 1: return animationStep % (frames > 1 ? frames : 1) + 1;
    case 2: return frames;
    case 3: {
      if (!quarterMode || frames < 1) return -1;
      const int32_t k = 2 * (animationStep % frames);
      const int32_t row = quarter < 2 ? 2 * digit : 2 * digit + 1;
      // This is the same cell number DrawAutoTile draws for this quarter in the current frame.
      return k + 2 * frames * row + quarter % 2 + 1;
    }
    case 4: return frames * TILE_AUTO_TILE_FRAME_TICKS;
    default: return -1;
  }
}

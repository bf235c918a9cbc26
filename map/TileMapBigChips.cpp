// Big-chip mode of the tile renderer: the chip images by flag-table index,
// their frames and offsets, and the table of empty cells the drawing skips.
#include <algorithm>

#include "core/FilesAndPaths.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "map/CharacterSprite.h"
#include "map/Game_Map.h"
#include "map/MapDrawing.h"
#include "map/TileMapRenderer.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"

namespace {

constexpr int32_t ORDINARY_BIG_CHIP_OFFSET = 33;
// Empty tiles: nothing of them is drawn, not even their priority asked.
constexpr int32_t EMPTY_TILE = TILE_AUTO_TILE_BASE;
constexpr int32_t EMPTY_TILE_ALL_CORNERS = TILE_AUTO_TILE_BASE + 4444;
constexpr int32_t IMAGE_SIZE_WIDTH_FACTOR = 10000;

bool IsEmptyTile(int32_t tile) { return tile == EMPTY_TILE || tile == EMPTY_TILE_ALL_CORNERS; }

// A value of a chip index's list; 0 when the list does not reach it.
int32_t BigChipValue(size_t list, size_t index) {
  const std::vector<int32_t>& values = gSystem.bigChipValues[list];
  return index < values.size() ? values[index] : 0;
}

}  // namespace

// Each chip image is cut into its frames side by side. Its names come from
// events: one that could leave the game folder is refused like a missing
// file.
void TileMapRenderer::LoadBigChips() {
  const std::vector<std::string>& images = gSystem.bigChipImages;
  bigChipSlots.assign(images.size(), -1);
  if (gSystem.bigChipMode != 1) return;
  std::vector<int32_t>& sizes = gSystem.bigChipValues[SYSTEM_BIG_CHIP_SIZE];
  if (sizes.size() < images.size()) sizes.resize(images.size(), 0);
  for (size_t i = 0; i < images.size(); ++i) {
    const std::string& name = images[i];
    if (name.empty() || !IsSafeRelativePath(name, 1)) continue;
    const int32_t frames = std::max(1, BigChipValue(SYSTEM_BIG_CHIP_FRAMES, i));
    if (!LoadGraphicToCache(frames, 1, 0, name)) continue;
    bigChipSlots[i] = CachedEntry(name);
    int32_t width = 0;
    int32_t height = 0;
    PlatformGetImageSize(CachedCellHandle(bigChipSlots[i], 0), &width, &height);
    sizes[i] = width * IMAGE_SIZE_WIDTH_FACTOR + height;
  }
}

void TileMapRenderer::RefreshEmptyCells() {
  const bool moved =
      scrollTileX_ != emptyCellsScrollX_ || scrollTileY_ != emptyCellsScrollY_ || range_ != emptyCellsRange_;
  if (!moved && !gSceneState.requests.autoTileCacheInvalid) return;
  gSceneState.requests.autoTileCacheInvalid = false;
  emptyCellsScrollX_ = scrollTileX_;
  emptyCellsScrollY_ = scrollTileY_;
  emptyCellsRange_ = range_;
  const size_t mapHeight = static_cast<size_t>(gMap.GetHeight());
  for (int32_t r = range_.firstRow; r <= range_.lastRow; ++r) {
    const int32_t mapY = MapRowOf(r);
    const size_t row = static_cast<size_t>(r - range_.firstRow) * TILE_PROGRESS_SIZE;
    for (int32_t c = range_.firstColumn; c <= range_.lastColumn; ++c) {
      const int32_t mapX = MapColumnOf(c);
      bool empty = true;
      if (mapX >= 0 && mapY >= 0) {
        const size_t cell = static_cast<size_t>(mapX) * mapHeight + static_cast<size_t>(mapY);
        for (const std::vector<int32_t>& tiles : gMap.mapData.layers) {
          if (cell < tiles.size() && !IsEmptyTile(tiles[cell])) empty = false;
        }
      }
      emptyCells[row + static_cast<size_t>(c - range_.firstColumn)] = empty ? 1 : 0;
    }
  }
}

bool TileMapRenderer::DrawBigChipTile(int32_t phase, int32_t layer, int32_t tile, int32_t screenLeft, int32_t screenTop,
                                      int8_t& progress) {
  if (IsEmptyTile(tile)) return true;
  const bool ordinary = tile < TILE_AUTO_TILE_BASE;
  const int32_t flagIndex = ordinary ? tile + ORDINARY_BIG_CHIP_OFFSET : tile / TILE_AUTO_TILE_BASE;
  if (PriorityOf(flagIndex) > phase) return false;
  progress = static_cast<int8_t>(layer);
  if (DrawBigChip(flagIndex, screenLeft, screenTop)) return true;
  // Without an image of its own the tile comes from the tile set.
  if (ordinary) {
    if (tile < baseCellCount_) {
      DrawChip(CachedCellHandle(baseSlot, tile + 1), screenLeft, screenTop, gChipSize, gChipSize);
    }
    return true;
  }
  const int32_t image = flagIndex - 2;
  if (image >= 0 && image < TILE_AUTO_TILE_IMAGES && autoTilePresent[static_cast<size_t>(image)]) {
    DrawAutoTile(image, tile % TILE_AUTO_TILE_BASE, screenLeft, screenTop);
  }
  return true;
}

bool TileMapRenderer::DrawBigChip(int32_t flagIndex, int32_t screenLeft, int32_t screenTop) {
  if (flagIndex < 0 || static_cast<size_t>(flagIndex) >= bigChipSlots.size()) return false;
  const size_t index = static_cast<size_t>(flagIndex);
  const int32_t slot = bigChipSlots[index];
  if (slot < 0) return false;
  const int32_t frames = std::max(1, BigChipValue(SYSTEM_BIG_CHIP_FRAMES, index));
  const int32_t wait = std::max(1, BigChipValue(SYSTEM_BIG_CHIP_WAIT, index));
  const int32_t frame = static_cast<int32_t>(FloorMod(gMap.frameCounter / wait, frames));
  const int32_t handle = CachedCellHandle(slot, frame + 1);
  int32_t width = 0;
  int32_t height = 0;
  if (handle > 0) PlatformGetImageSize(handle, &width, &height);
  DrawChip(handle, SaturatingAdd32(screenLeft, BigChipValue(SYSTEM_BIG_CHIP_X, index)),
           SaturatingAdd32(screenTop, BigChipValue(SYSTEM_BIG_CHIP_Y, index)), width, height);
  return true;
}

// Tile commands: a chip's settings, the tile set, and writing chips into a
// layer with the auto-tile repair of the cells around them.
#include <algorithm>

#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "data/Game_TileSet.h"
#include "interpreter/AutoTileChips.h"
#include "interpreter/AutoTileCodes.h"
#include "interpreter/Game_Interpreter.h"
#include "map/Game_Map.h"
#include "platform/Saturating.h"

namespace {

// The command's chip equal to this value copies every chip's flags back from the tile set's
// chipFlags instead of changing one chip.
constexpr int32_t RESTORE_ALL_SETTINGS = -1000000;
constexpr int32_t CHIP_FROM_VARIABLE_MIN = 1000000;
// An auto-tile cell holds kind * AUTO_TILE_SPAN plus a four-digit neighbour code; 4444 is the code
// of a cell whose neighbours are all alike.
constexpr int32_t AUTO_TILE_SPAN = 100000;
constexpr int32_t AUTO_TILE_CHIPS = 32;
constexpr int32_t AUTO_TILE_FULL_CODE = 4444;

}  // namespace

// Gives one corner's digit, 0 to 4: 0 when neither side is alike, 1 or 2 when only one side is, 3
// when both are but the diagonal is not, and 4 when all three are.
int32_t AutoTileCornerCode(bool vertical, bool horizontal, bool diagonal) {
  if (!vertical && !horizontal) return 0;
  if (!horizontal) return 1;
  if (!vertical) return 2;
  return diagonal ? 4 : 3;
}

// n is the 3x3 block in row order, with n[4] as the cell itself, which is never read. The digits
// are top-left, top-right, bottom-left and bottom-right, so a fully surrounded cell gives 4444.
int32_t AutoTileNeighbourCode(const std::array<bool, 9>& n) {
  return 1000 * AutoTileCornerCode(n[1], n[3], n[0]) + 100 * AutoTileCornerCode(n[1], n[5], n[2]) +
         10 * AutoTileCornerCode(n[7], n[3], n[6]) + AutoTileCornerCode(n[7], n[5], n[8]);
}

namespace {

// A chip of a tile command: an event chip code as stored, or a variable that
// holds a tile number.
int32_t CommandChip(Game_Interpreter& interpreter, int32_t stored) {
  // Stored codes below the threshold are event chip codes; higher ones are variable IDs whose
  // value is read through GetNumber.
  if (stored < CHIP_FROM_VARIABLE_MIN) return ConvertChipNumber(stored, ErrorLocation());
  return ShiftAutoTileChip(interpreter.GetNumber(stored), 1);
}

void MarkLayerCacheDirty() {
  if (gSystem.bigChipMode == 1) gSceneState.requests.autoTileCacheInvalid = true;
}

// Gives the auto-tile cell at (x, y) of layer the code that its neighbours ask for.
void RepairAutoTile(Game_MapData& map, int32_t layer, int32_t x, int32_t y) {
  const int32_t width = map.header.width;
  const int32_t height = map.header.height;
  // A value below 2 * AUTO_TILE_SPAN (200000) gives kind 0 or 1 and returns at once.
  const int32_t kind = map.Tile(layer, x, y) / AUTO_TILE_SPAN;
  // Auto-tile 0 (and ordinary tiles) are never repaired.
  if (kind < 2) return;
  std::array<bool, 9> alike{};
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) {
      const int32_t nx = x + dx;
      const int32_t ny = y + dy;
      bool same = true;
      // A neighbour off the map counts as alike, so the cells at the map edge join the border.
      if (nx >= 0 && nx < width && ny >= 0 && ny < height) {
        const int32_t value = map.Tile(layer, nx, ny);
        same = value >= kind * AUTO_TILE_SPAN && value < (kind + 1) * AUTO_TILE_SPAN;
      }
      alike[static_cast<size_t>((dy + 1) * 3 + dx + 1)] = same;
    }
  }
  // For example, kind 3 with every neighbour alike is stored as 304444.
  map.SetTile(layer, x, y, kind * AUTO_TILE_SPAN + AutoTileNeighbourCode(alike));
}

}  // namespace

bool Game_Interpreter::ExecuteSetChipSetting() {
  const Game_EventCommand& line = *currentCommand;
  if (line.ints.Get(1) == RESTORE_ALL_SETTINGS) {
    gMap.tileFlags = gMap.tileSet.chipFlags;
  } else {
    // In big-chip mode 1 the chip index is one higher. A chip out of range is skipped without a
    // report, but the redraw requests below are still set.
    const int32_t chip = CommandChip(*this, line.ints.Get(1)) + (gSystem.bigChipMode == 1 ? 1 : 0);
    if (chip >= 0 && static_cast<size_t>(chip) < gMap.tileFlags.size()) {
      gMap.tileFlags[static_cast<size_t>(chip)] = line.ints.Get(2);
    }
  }
  // Tile priorities come from these settings: the renderer must recompute them.
  gSceneState.requests.tileGraphicsChanged = true;
  gSceneState.requests.spriteGraphicsChanged = true;
  return true;
}

bool Game_Interpreter::ExecuteChangeTileset() {
  const int32_t number = GetNumber(currentCommand->ints.Get(1));
  if (number >= 0 && number < gMap.tileSets.GetCount()) {
    gMap.SelectTileSet(number);
    gSceneState.requests.tileGraphicsChanged = true;
    gSceneState.requests.spriteGraphicsChanged = true;
    MarkLayerCacheDirty();
  }
  return true;
}

bool Game_Interpreter::ExecuteSetMapChip() {
  const Game_EventCommand& line = *currentCommand;
  // Converts the 1-based layer to 0-based. The subtraction saturates, so a minimum value cannot
  // wrap to a valid layer.
  const int32_t layerIndex = SaturatingSubtract32(GetNumber(line.ints.Get(1)), 1);
  const int32_t left = GetNumber(line.ints.Get(2));
  const int32_t top = GetNumber(line.ints.Get(3));
  int32_t areaWidth = GetNumber(line.ints.Get(4));
  int32_t areaHeight = GetNumber(line.ints.Get(5));
  const int32_t chip = CommandChip(*this, line.ints.Get(6));
  const int32_t width = gMap.GetWidth();
  const int32_t height = gMap.GetHeight();
  if (layerIndex < 0 || layerIndex > 2 || chip < 0 || static_cast<size_t>(chip) >= gMap.tileFlags.size() || left < 0 ||
      left >= width || top < 0 || top >= height) {
    return true;
  }
  Game_MapData& map = gMap.mapData;
  // A layer shorter than the map is left untouched, so that SetTile never writes past its end.
  if (map.layers[static_cast<size_t>(layerIndex)].size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return true;
  }
  // Clips the area to the map; a zero or negative size writes no cells.
  areaWidth = std::min(areaWidth, width - left);
  areaHeight = std::min(areaHeight, height - top);
  // Chips below 32 become full auto-tiles, so chip 5 becomes 604444; later chips shift down, so
  // chip 40 becomes 8.
  const int32_t value =
      chip < AUTO_TILE_CHIPS ? (chip + 1) * AUTO_TILE_SPAN + AUTO_TILE_FULL_CODE : chip - AUTO_TILE_CHIPS;
  for (int32_t y = top; y < top + areaHeight; ++y) {
    for (int32_t x = left; x < left + areaWidth; ++x) {
      map.SetTile(layerIndex, x, y, value);
    }
  }
  // The border of the area and the ring around it follow their neighbours.
  for (int32_t y = std::max(0, top - 1); y < std::min(height, top + areaHeight + 1); ++y) {
    for (int32_t x = std::max(0, left - 1); x < std::min(width, left + areaWidth + 1); ++x) {
      // Inner cells keep 4444, because all their neighbours hold the same value. For a 3x3 area
      // only the centre cell is skipped.
      const bool inside = x > left && x < left + areaWidth - 1 && y > top && y < top + areaHeight - 1;
      if (!inside) RepairAutoTile(map, layerIndex, x, y);
    }
  }
  MarkLayerCacheDirty();
  return true;
}

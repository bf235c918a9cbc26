// Tile passability of the map and the tile queries. Characters test the two
// foot cells of their box; coordinates wrap into the map here, and only
// IsValidPosition keeps characters inside.
#include <algorithm>
#include <cstdlib>

#include "data/Game_BasicData.h"
#include "map/Game_Map.h"
#include "platform/WholePeriods.h"

namespace {

// The highest layer; the passability, bush, counter and tag loops start here and work down to
// layer 0.
constexpr int32_t TOP_LAYER = MAP_LAYER_COUNT - 1;

// The side bit a step in dir crosses: 2, 4, 6, 8 give down, left, right, up;
// the diagonals share the formula (1 and 0 give none).
int32_t SideBit(int32_t dir) {
  // Example: dir 6 gives half 3 and 1 << 2 = 4, the right bit; the diagonal 3 gives half 1, the
  // down bit.
  const int32_t half = dir / 2;
  return half >= 1 && half <= 4 ? 1 << (half - 1) : 0;
}

bool IsOdd(int32_t value) { return (value & 1) != 0; }

// MAP_TILE_EMPTY itself maps to flag index 0, the empty entry that the layer loops skip; larger
// multiples count up from it as auto-tiles. Ordinary tiles follow the auto-tile entries at n + 32,
// and a tile below -32 gives -1, which callers take as no tile.
int32_t FlagIndexOfTile(int32_t tile) {
  if (tile >= MAP_TILE_EMPTY) return tile / MAP_TILE_EMPTY - 1;
  return tile + 32 >= 0 ? tile + 32 : -1;
}

// The shorter of the raw difference and the difference across the seam of
// an axis of size tiles.
int32_t LoopShortest(int32_t difference, bool loops, int32_t size) {
  if (!loops) return difference;
  // The seam is crossed in cells, two per tile, and the candidates are formed in 64 bits so that
  // adding the span cannot overflow. Example: size 10 gives span 20; a difference of 15 becomes
  // -5, while 10 stays 10 because a tie keeps the raw value.
  const int64_t span = 2LL * size;
  int64_t best = difference;
  for (const int64_t candidate : {difference - span, difference + span}) {
    if (std::llabs(candidate) < std::llabs(best)) best = candidate;
  }
  return static_cast<int32_t>(best);
}

}  // namespace

bool Game_Map::IsValidPosition(int32_t cellX, int32_t cellY) const {
  // A character's box covers cellX and cellX + 1, so the last column is excluded: on a 10-tile map
  // columns 0 to 18 are valid, and rows 0 to 19. A looping axis accepts any value.
  const int64_t columns = 2LL * GetWidth();
  const int64_t rows = 2LL * GetHeight();
  return (loopX || (cellX >= 0 && cellX < columns - 1)) && (loopY || (cellY >= 0 && cellY < rows));
}

int32_t Game_Map::WrapX(int32_t cellX) const {
  const int64_t columns = 2LL * GetWidth();
  // A map without columns returns the value unchanged rather than taking a remainder by zero.
  // Example: 20 columns wrap -1 to 19 and 21 to 1.
  if (!loopX || columns <= 0) return cellX;
  return static_cast<int32_t>(FloorMod(cellX, columns));
}

int32_t Game_Map::WrapY(int32_t cellY) const {
  const int64_t rows = 2LL * GetHeight();
  if (!loopY || rows <= 0) return cellY;
  return static_cast<int32_t>(FloorMod(cellY, rows));
}

int32_t Game_Map::ShortestDifferenceX(int32_t difference) const {
  return LoopShortest(difference, loopX != 0, GetWidth());
}

int32_t Game_Map::ShortestDifferenceY(int32_t difference) const {
  return LoopShortest(difference, loopY != 0, GetHeight());
}

namespace {

int64_t TileCell(int64_t cell, bool loops, int64_t span) {
  if (span <= 0) return -1;
  // On a non-looping axis the C++ remainder keeps the sign of cell + span: with span 20, cell 25
  // reads 5, cell -3 reads 17, and cell -25 gives -5, which GetTileIndex reports as no tile.
  return loops ? FloorMod(cell, span) : (cell + span) % span;
}

}  // namespace

int64_t Game_Map::TileCellX(int64_t cellX) const { return TileCell(cellX, loopX != 0, 2LL * GetWidth()); }

int64_t Game_Map::TileCellY(int64_t cellY) const { return TileCell(cellY, loopY != 0, 2LL * GetHeight()); }

int32_t Game_Map::GetTileIndex(int64_t cellX, int64_t cellY, int32_t layer) const {
  const int64_t columns = 2LL * GetWidth();
  const int64_t rows = 2LL * GetHeight();
  if (columns <= 0 || rows <= 0 || layer < 0 || layer >= MAP_LAYER_COUNT) return -1;
  const int64_t wrappedX = TileCellX(cellX);
  const int64_t wrappedY = TileCellY(cellY);
  if (wrappedX < 0 || wrappedY < 0) return -1;
  const std::vector<int32_t>& tiles = mapData.layers[static_cast<size_t>(layer)];
  // Layers are stored column by column, one value per tile, so each cell coordinate is halved to a
  // tile: with height 15, cell (5, 8) is tile (2, 4) at 2 * 15 + 4 = 34.
  const size_t cell = static_cast<size_t>(wrappedX / 2) * static_cast<size_t>(GetHeight()) + wrappedY / 2;
  // A layer shorter than width * height reads as no tile instead of past its end.
  if (cell >= tiles.size()) return -1;
  return FlagIndexOfTile(tiles[cell]);
}

int32_t Game_Map::FlagsOrLast(int32_t index) const {
  if (index < 0 || tileFlags.empty()) return 0;
  return tileFlags[std::min<size_t>(static_cast<size_t>(index), tileFlags.size() - 1)];
}

// Quarter mode: the four low bits block the quarters of the tile.
bool Game_Map::QuarterOpen(int32_t flags, int32_t cellX, int32_t cellY) const {
  const int32_t column = cellX % 2;  // a negative odd column gives -1: not tested
  const int32_t row = ((cellY % 2) + 2) % 2;
  // The side bits name quarters here: up the top-left, right the top-right, left the bottom-left
  // and down the bottom-right. Cell (3, 5) is column 1, row 1, so only the down bit decides.
  if (column == 0) return !(flags & (row == 1 ? TILE_FLAG_BLOCK_LEFT : TILE_FLAG_BLOCK_UP));
  if (column == 1) return !(flags & (row == 1 ? TILE_FLAG_BLOCK_DOWN : TILE_FLAG_BLOCK_RIGHT));
  return true;
}

bool Game_Map::ColumnPassable(int32_t column, int32_t footRow, int32_t startX, int32_t startY, int32_t dir,
                              int32_t side, int32_t i, int32_t step) const {
  // Layers are read top down. Empty tiles (index 0) are skipped. A tile with the pass-to-lower
  // flag hands the decision to the layer below once its own checks pass, and any other tile
  // decides alone.
  int32_t layer = TOP_LAYER;
  for (;;) {
    int32_t index = GetTileIndex(column, footRow, layer);
    while (index == 0 && layer > 0) index = GetTileIndex(column, footRow, --layer);
    // No tile, or an index past the flag table, blocks the step.
    if (index < 0 || static_cast<size_t>(index) >= tileFlags.size()) return false;
    const int32_t flags = tileFlags[static_cast<size_t>(index)];
    if (flags & TILE_FLAG_QUARTER_BLOCKS) {
      // A quarter tile blocks a whole-tile step if any quarter is blocked; smaller steps test only
      // the quarter under this cell.
      if (step == 2 && (flags & TILE_FLAG_SIDES)) return false;
      if (step != 2 && !QuarterOpen(flags, column, footRow)) return false;
    } else {
      // Half-tile steps cross a tile edge only from the matching column parity.
      if (dir == DIR_RIGHT && i == 0 && (flags & TILE_FLAG_BLOCK_RIGHT) && IsOdd(startX)) return false;
      if (dir == DIR_LEFT && i == 1 && (flags & TILE_FLAG_BLOCK_LEFT) && IsOdd(startX)) return false;
      if (flags & side) {
        if (step == 1) {
          // For half steps an even column is a tile's left half. The tile at column startX then
          // also holds the right foot, whose step crosses that tile's right edge, and a left step
          // from there crosses its left edge. Rows work alike: an even startY puts the foot row in
          // a tile's lower half, so a down step crosses the bottom edge, and an odd one puts it in
          // the upper half for an up step.
          if (dir == DIR_RIGHT && i == 0 && (flags & TILE_FLAG_BLOCK_RIGHT) && !IsOdd(startX)) return false;
          if (dir == DIR_LEFT && i == 0 && (flags & TILE_FLAG_BLOCK_LEFT) && !IsOdd(startX)) return false;
          if (dir == DIR_DOWN && !IsOdd(startY) && (flags & TILE_FLAG_BLOCK_DOWN)) return false;
          if (dir == DIR_UP && IsOdd(startY) && (flags & TILE_FLAG_BLOCK_UP)) return false;
        } else if (step == 2) {
          // A whole-tile step always crosses an edge, so the side bit blocks whatever the parity.
          if (dir == DIR_DOWN && (flags & TILE_FLAG_BLOCK_DOWN)) return false;
          if (dir == DIR_UP && (flags & TILE_FLAG_BLOCK_UP)) return false;
          if (dir == DIR_LEFT && (flags & TILE_FLAG_BLOCK_LEFT)) return false;
          if (dir == DIR_RIGHT && (flags & TILE_FLAG_BLOCK_RIGHT)) return false;
        }
      }
      // A tile with all four sides blocked is solid for every step size.
      if ((flags & TILE_FLAG_SIDES) == TILE_FLAG_SIDES) return false;
    }
    if (!(flags & TILE_FLAG_PASS_TO_LOWER) || layer == 0) return true;
    --layer;
  }
}

bool Game_Map::IsPassable(int32_t cellX, int32_t cellY, int32_t dir, int32_t /*reserved*/, int32_t step) const {
  // Tiles are tested under the box's foot row, one below cellY, in both of its columns; reserved
  // is not read.
  const int32_t footRow = cellY + 1;
  if (!IsValidPosition(cellX, footRow)) return false;
  const int32_t side = SideBit(dir);
  for (int32_t i = 0; i < 2; ++i) {
    if (!ColumnPassable(cellX + i, footRow, cellX, cellY, dir, side, i, step)) return false;
  }
  return true;
}

bool Game_Map::IsPointPassable(int32_t cellX, int32_t cellY) const {
  // Unlike IsValidPosition, a single cell may stand in the last column.
  if (!loopX && (cellX < 0 || cellX >= 2LL * GetWidth())) return false;
  if (!loopY && (cellY < 0 || cellY >= 2LL * GetHeight())) return false;
  int32_t layer = TOP_LAYER;
  for (;;) {
    int32_t index = GetTileIndex(cellX, cellY, layer);
    while (index == 0 && layer > 0) index = GetTileIndex(cellX, cellY, --layer);
    if (index < 0 || static_cast<size_t>(index) >= tileFlags.size()) return false;
    const int32_t flags = tileFlags[static_cast<size_t>(index)];
    if ((flags & TILE_FLAG_SIDES) == TILE_FLAG_SIDES) return false;
    // Tiles above characters are looked through as well, unless they are quarter tiles, which then
    // decide by their quarter.
    const bool lookThrough = (flags & TILE_FLAG_PASS_TO_LOWER) ||
                             ((flags & TILE_FLAG_ABOVE_CHARACTERS) && !(flags & TILE_FLAG_QUARTER_BLOCKS));
    if (!lookThrough) return (flags & TILE_FLAG_QUARTER_BLOCKS) ? QuarterOpen(flags, cellX, cellY) : true;
    if (layer == 0) return true;
    --layer;
  }
}

bool Game_Map::IsBushAt(int32_t cellX, int32_t cellY) const {
  if (!HasMap()) return false;
  for (int32_t layer = TOP_LAYER; layer >= 0; --layer) {
    // A bush needs both foot cells bushy on the same layer. A layer where either cell has no tile
    // is skipped, and any one layer suffices.
    const int32_t left = GetTileIndex(cellX, int64_t{cellY} + 1, layer);
    const int32_t right = GetTileIndex(int64_t{cellX} + 1, int64_t{cellY} + 1, layer);
    if (left < 0 || right < 0) continue;
    if ((FlagsOrLast(left) & TILE_FLAG_BUSH) && (FlagsOrLast(right) & TILE_FLAG_BUSH)) return true;
  }
  return false;
}

bool Game_Map::IsCounterAt(int32_t cellX, int32_t cellY) const {
  if (!HasMap()) return false;
  // With whole-tile steps a single cell is enough: a counter flag on any layer there counts.
  if (gBasicData.Option(BASIC_OPTION_WHOLE_TILE_STEPS) != 0) {
    for (int32_t layer = TOP_LAYER; layer >= 0; --layer) {
      const int32_t index = GetTileIndex(cellX, cellY, layer);
      if (index >= 0 && (FlagsOrLast(index) & TILE_FLAG_COUNTER)) return true;
    }
    return false;
  }
  for (int32_t layer = TOP_LAYER; layer >= 0; --layer) {
    bool allValid = true;
    bool anyCounter = false;
    // Otherwise one layer must give valid tiles over the 3 by 2 block of columns cellX - 1 to
    // cellX + 1 and rows cellY to cellY + 1, with a counter on at least one of them. The inner
    // break leaves the row loop through allValid.
    for (int32_t dy = 0; dy <= 1 && allValid; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t index = GetTileIndex(int64_t{cellX} + dx, int64_t{cellY} + dy, layer);
        if (index < 0 || static_cast<size_t>(index) >= tileFlags.size()) {
          allValid = false;
          break;
        }
        if (tileFlags[static_cast<size_t>(index)] & TILE_FLAG_COUNTER) anyCounter = true;
      }
    }
    if (allValid && anyCounter) return true;
  }
  return false;
}

int32_t Game_Map::GetTileTag(int32_t cellX, int32_t cellY) const {
  if (!HasMap() || tileTags.empty()) return 0;
  // A negative index has tag 0, and an index past the tag table reads its last entry.
  auto tagOf = [this](int32_t index) -> int32_t {
    if (index < 0) return 0;
    return tileTags[std::min<size_t>(static_cast<size_t>(index), tileTags.size() - 1)];
  };
  for (int32_t layer = TOP_LAYER; layer >= 0; --layer) {
    // The higher tag of the two foot cells is taken, and the first layer from the top with a
    // non-zero tag wins.
    const int32_t tag = std::max(tagOf(GetTileIndex(cellX, int64_t{cellY} + 1, layer)),
                                 tagOf(GetTileIndex(int64_t{cellX} + 1, int64_t{cellY} + 1, layer)));
    if (tag != 0) return tag;
  }
  return 0;
}

bool IsPositionFreeOfEvents(int32_t cellX, int32_t cellY) {
  for (const Game_Event& event : gMap.events) {
    if (event.through || !event.ShowsGraphic()) continue;
    // An event covers columns x and x + 1, and a tall-collision event also covers the row above y.
    // Positions are compared as stored, without wrapping.
    const bool column = event.x == cellX - 1 || event.x == cellX;
    const bool row = event.y == cellY || (event.tallCollision && event.y - 1 == cellY);
    if (column && row) return false;
  }
  return true;
}

/*
 * Recomputes a character's pixel walk on the map in 64-bit integers from a copy of the game state.
 * CaptureScene and CaptureWalker copy the map size, layers, tile flags, events, player, screen and
 * camera settings out of the globals. After that, Walk and the helpers read only these copies.
 * Walk moves the walker along x and then along y, half a chip at a time, checking each crossing
 * against tiles and figures, and lets the camera follow the player. WrapOntoMap, AroundX/AroundY,
 * ScreenX/ScreenY and OnScreenY then place the result on a looping map and on the screen.
 */
#include "map/PixelWalkModel.h"

#include <algorithm>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/WholePeriods.h"

namespace pixel_walk_model {

namespace {

// Holds for negative values too, since a negative odd value leaves a remainder of -1.
bool Odd(int64_t value) { return value % 2 != 0; }

Figure FigureOf(const Game_Character& character) {
  return {character.id,
          character.x,
          character.y,
          character.tallCollision != 0,
          character.through != 0,
          character.ShowsGraphic()};
}

// Cells are half tiles, two per tile on each axis, so a 10-tile-wide map has 20 columns. The 2LL
// keeps the product out of int32.
int64_t Columns(const Scene& scene) { return 2LL * scene.width; }
int64_t Rows(const Scene& scene) { return 2LL * scene.height; }

bool Valid(const Scene& scene, int64_t x, int64_t y) {
  // Off a looping axis, x must stay below the last column because a figure covers columns x and x
  // + 1. On a 10-tile-wide map, x can be at most 18.
  return (scene.loopX || (x >= 0 && x < Columns(scene) - 1)) && (scene.loopY || (y >= 0 && y < Rows(scene)));
}

// A cell of an axis onto the map: round it on a looping axis, else one map
// before it still reads the far side and further before it nothing.
int64_t OntoAxis(int64_t cell, bool loops, int64_t span) { return loops ? FloorMod(cell, span) : (cell + span) % span; }

int32_t FlagIndex(const Scene& scene, int64_t x, int64_t y, int32_t layer) {
  // Off a looping axis, cell -1 of a 20-column map reads column 19, while cell -21 gives -1 and so
  // no tile.
  const int64_t cx = OntoAxis(x, scene.loopX, Columns(scene));
  const int64_t cy = OntoAxis(y, scene.loopY, Rows(scene));
  if (cx < 0 || cy < 0) return -1;
  const std::vector<int32_t>& tiles = scene.layers[static_cast<size_t>(layer)];
  // Layers are stored column by column in tiles. Cell (5, 4) of a 10-tile-high map reads entry 2 *
  // 10 + 2 = 22.
  const size_t cell = static_cast<size_t>(cx / 2 * scene.height + cy / 2);
  if (cell >= tiles.size()) return -1;
  const int32_t tile = tiles[cell];
  // Tiles at or past MAP_TILE_EMPTY map to their block number minus one, so the first block gives
  // index 0, which ColumnOpen treats as nothing on that layer. Other tiles sit 32 entries up in
  // the flag table.
  if (tile >= MAP_TILE_EMPTY) return tile / MAP_TILE_EMPTY - 1;
  return tile + 32 >= 0 ? tile + 32 : -1;
}

// Any other direction gives 0, and no flag matches 0.
int32_t SideBit(int32_t dir) {
  switch (dir) {
    case DIR_DOWN: return TILE_FLAG_BLOCK_DOWN;
    case DIR_LEFT: return TILE_FLAG_BLOCK_LEFT;
    case DIR_RIGHT: return TILE_FLAG_BLOCK_RIGHT;
    case DIR_UP: return TILE_FLAG_BLOCK_UP;
    default: return 0;
  }
}

// One column of a figure's feet: the tiles from the top layer down.
bool ColumnOpen(const Scene& scene, int64_t x, int64_t y, int32_t i, int32_t dir) {
  // The feet are the two columns x and x + 1 on row y + 1, and the walk starts at the top layer,
  // 2.
  const int64_t column = x + i;
  const int64_t foot = y + 1;
  int32_t layer = 2;
  for (;;) {
    int32_t index = FlagIndex(scene, column, foot, layer);
    while (index == 0 && layer > 0) index = FlagIndex(scene, column, foot, --layer);
    // No tile, or an index past the flag table, blocks the move.
    if (index < 0 || static_cast<size_t>(index) >= scene.flags.size()) return false;
    const int32_t f = scene.flags[static_cast<size_t>(index)];
    // In quarter mode each quarter has its own bit: upper-left uses BLOCK_UP, lower-left
    // BLOCK_LEFT, upper-right BLOCK_RIGHT and lower-right BLOCK_DOWN, whatever the direction.
    if (f & TILE_FLAG_QUARTER_BLOCKS) {
      // Quarters: a negative odd column is not tested.
      const int64_t side = column % 2;
      const bool lower = FloorMod(foot, 2) == 1;
      if (side == 0 && (f & (lower ? TILE_FLAG_BLOCK_LEFT : TILE_FLAG_BLOCK_UP))) return false;
      if (side == 1 && (f & (lower ? TILE_FLAG_BLOCK_DOWN : TILE_FLAG_BLOCK_RIGHT))) return false;
    } else {
      // Which foot column meets a side bit depends on the parity of x. For a right-blocked tile on
      // columns 4 and 5, a move right from x 4 or x 5 is stopped by column x itself.
      if (dir == DIR_RIGHT && i == 0 && (f & TILE_FLAG_BLOCK_RIGHT) && Odd(x)) return false;
      if (dir == DIR_LEFT && i == 1 && (f & TILE_FLAG_BLOCK_LEFT) && Odd(x)) return false;
      if (f & SideBit(dir)) {
        if (dir == DIR_RIGHT && i == 0 && !Odd(x)) return false;
        if (dir == DIR_LEFT && i == 0 && !Odd(x)) return false;
        // When y is even, the foot row is the lower row of its tile, so a move down leaves through
        // the lower side. When y is odd, a move up leaves through the upper side.
        if (dir == DIR_DOWN && !Odd(y)) return false;
        if (dir == DIR_UP && Odd(y)) return false;
      }
      // A tile with all four side bits set is a wall for every direction.
      if ((f & TILE_FLAG_SIDES) == TILE_FLAG_SIDES) return false;
    }
    // A pass-to-lower tile does not decide alone: the layer below must also be open.
    if (!(f & TILE_FLAG_PASS_TO_LOWER) || layer == 0) return true;
    --layer;
  }
}

bool TilesOpen(const Scene& scene, int64_t x, int64_t y, int32_t dir) {
  // The row under the figure must be on the map.
  if (!Valid(scene, x, y + 1)) return false;
  return ColumnOpen(scene, x, y, 0, dir) && ColumnOpen(scene, x, y, 1, dir);
}

// A tall figure also stands on the row above its own.
bool RowsMeet(int64_t row, const Figure& other) { return row == other.y || (other.tall && row == other.y - 1); }

// One row of the figure stepping half a cell from (x, y) in dir.
bool Pass(const Scene& scene, const Walker& walker, int64_t x, int64_t y, int32_t dir) {
  int64_t tx = x + (dir == DIR_RIGHT ? 1 : dir == DIR_LEFT ? -1 : 0);
  int64_t ty = y + (dir == DIR_DOWN ? 1 : dir == DIR_UP ? -1 : 0);
  const Figure& self = walker.figure;
  // This edge check comes before the through test, so a through figure still stops at the edge of
  // a non-looping axis.
  if (!Valid(scene, tx, ty + (self.tall ? 1 : 0))) return false;
  if (scene.loopX) tx = FloorMod(tx, Columns(scene));
  if (scene.loopY) ty = FloorMod(ty, Rows(scene));
  if (self.through) return true;
  // The tiles are checked at the start cell and again at the target cell, with direction 10 - dir.
  if (!TilesOpen(scene, x, y, dir) || !TilesOpen(scene, tx, ty, 10 - dir)) return false;
  for (const Figure& event : scene.events) {
    if (event.id == self.id || event.through || !RowsMeet(ty, event)) continue;
    const int64_t column = scene.loopX ? FloorMod(event.x, Columns(scene)) : event.x;
    // Figures are two columns wide, so any event within one column of the target overlaps it.
    if (column < tx - 1 || column > tx + 1) continue;
    // A party member is not stopped by an event without a graphic.
    if (!walker.party || event.showsGraphic) return false;
  }
  const Figure& player = scene.player;
  // The player blocks only a non-player walker that shows a graphic.
  if (!walker.isPlayer && !player.through && self.showsGraphic && player.x >= tx - 1 && player.x <= tx + 1 &&
      RowsMeet(ty, player)) {
    return false;
  }
  return true;
}

bool CanMove(const Scene& scene, const Walker& walker, int64_t x, int64_t y, int32_t dir) {
  if (!Pass(scene, walker, x, y, dir)) return false;
  // A tall figure must also be able to move its upper row.
  return !walker.figure.tall || Pass(scene, walker, x, y - 1, dir);
}

// One axis, half a chip at a time: the offset grows within a cell, and a
// cell is crossed each time it would reach half a chip.
void WalkAxis(const Scene& scene, Walker& w, int64_t delta, bool across) {
  // Offsets are in pixels and drawn positions in quarter pixels, and one cell is half a chip. With
  // chip 16 (half 8), offset 3 and delta +7, the walk crosses one cell (drawn +32, delta -1) and
  // then settles at offset 2, so drawn grows by 28 = 4 * 7 in all.
  const int64_t half = scene.chip / 2;
  int64_t& offset = across ? w.offsetX : w.offsetY;
  int64_t& cell = across ? w.figure.x : w.figure.y;
  int64_t& drawn = across ? w.drawX : w.drawY;
  // A figure already partly into the next cell on the other axis also needs the cell ahead to be
  // clear in that direction.
  const int64_t crossOffset = across ? w.offsetY : w.offsetX;
  const int32_t sign = delta > 0 ? 1 : -1;
  const int32_t dir = across ? (sign > 0 ? DIR_RIGHT : DIR_LEFT) : (sign > 0 ? DIR_DOWN : DIR_UP);
  const int32_t crossDir = across ? DIR_DOWN : DIR_RIGHT;
  auto blocked = [&] {
    if (!CanMove(scene, w, w.figure.x, w.figure.y, dir)) return true;
    const int64_t nx = across ? w.figure.x + sign : w.figure.x;
    const int64_t ny = across ? w.figure.y : w.figure.y + sign;
    return crossOffset > 0 && !CanMove(scene, w, nx, ny, crossDir);
  };
  while (delta != 0) {
    if (blocked()) {
      // Forward the figure snaps back onto its cell; backward it keeps
      // what of the move its offset allows.
      const int64_t moved = sign > 0 ? -offset : std::max(delta, -offset);
      offset += moved;
      drawn += 4 * moved;
      return;
    }
    const int64_t reached = offset + delta;
    if (sign > 0 ? reached < half : reached >= 0) {
      offset = reached;
      drawn += 4 * delta;
      return;
    }
    // A crossing keeps the offset and moves the cell and drawn position by half a chip.
    cell += sign;
    drawn += 4 * sign * half;
    delta -= sign * half;
  }
}

int64_t ScrollForward(int64_t scroll, int64_t distance, bool loops, int64_t mapPixels, int64_t screen) {
  if (loops) return scroll + distance;
  // Without a loop, the scroll is clamped to 0 and to the map's width less the screen, in quarter
  // pixels.
  return std::max<int64_t>(0, std::min(scroll + distance, (mapPixels - screen) * 4));
}

int64_t ScrollBackward(int64_t scroll, int64_t distance, bool loops, int64_t mapPixels) {
  // Adding one map length first keeps the modulo on a non-negative value.
  if (loops) return FloorMod(scroll + mapPixels * 4 - distance, mapPixels * 4);
  const int64_t moved = scroll - distance;
  return moved < 1 ? 0 : moved;
}

// Quarter pixels to pixels, rounded up for every sign.
int64_t CeilQuarter(int64_t quarters) { return -FloorDiv(-quarters, 4); }

}  // namespace

Scene CaptureScene() {
  Scene scene;
  scene.width = gMap.GetWidth();
  scene.height = gMap.GetHeight();
  scene.loopX = gMap.loopX != 0;
  scene.loopY = gMap.loopY != 0;
  scene.chip = gChipSize;
  for (size_t layer = 0; layer < scene.layers.size(); ++layer) scene.layers[layer] = gMap.mapData.layers[layer];
  scene.flags = gMap.tileFlags;
  for (const Game_Event& event : gMap.events) scene.events.push_back(FigureOf(event));
  scene.player = FigureOf(gPlayer);
  // A scale below 1 is taken as 1, so the division never divides by zero.
  const int32_t scale = std::max(1, gScreenScale);
  scene.screenWidth = gScreenWidth / scale;
  scene.screenHeight = gScreenHeight / scale;
  scene.cameraOffsetX = gSystem.cameraOffsetX;
  scene.cameraOffsetY = gSystem.cameraOffsetY;
  scene.scrollLocked = gSystem.scrollLocked != 0;
  if (gSystem.extendedView >= 1) {
    // The bound is never above 0.
    scene.lowerBound = std::min<int64_t>(0, 4LL * gChipSize * (int64_t{gSceneState.rowDrawState[1]} + 1));
  }
  return scene;
}

Walker CaptureWalker(const Game_Character& character) {
  Walker walker;
  walker.figure = FigureOf(character);
  walker.isPlayer = character.isPlayer != 0;
  walker.party = character.IsPlayerOrFollower();
  walker.offsetX = character.pixelOffsetX;
  walker.offsetY = character.pixelOffsetY;
  walker.drawX = character.drawX;
  walker.drawY = character.drawY;
  return walker;
}

WalkEnd Walk(const Scene& scene, const Walker& walker, int64_t scrollX, int64_t scrollY, int32_t dx, int32_t dy) {
  WalkEnd end{walker, scrollX, scrollY};
  if (dx != 0) WalkAxis(scene, end.walker, dx, true);
  if (dy != 0) WalkAxis(scene, end.walker, dy, false);
  // The camera compares against the walker's position before the walk.
  if (walker.isPlayer) FollowCamera(scene, walker.drawX, walker.drawY, end);
  return end;
}

void FollowCamera(const Scene& scene, int64_t fromX, int64_t fromY, WalkEnd& end) {
  if (scene.scrollLocked) return;
  const int64_t mapWidth = int64_t{scene.width} * scene.chip;
  const int64_t mapHeight = int64_t{scene.height} * scene.chip;
  auto follow = [](int64_t drawn, int64_t from, int64_t& scroll, bool loops, int64_t mapPixels, int64_t screen,
                   int64_t cameraOffset, int64_t chip) {
    const int64_t moved = drawn - from;
    // The line is the screen centre shifted by the camera offset, less half a chip, in quarter
    // pixels. A 640-pixel screen, no offset and chip 32 give 1216, which is 304 pixels.
    const int64_t line = (screen + 2 * cameraOffset - chip) * 2;
    int64_t onScreen = drawn - scroll;
    // On a looping axis, the position is taken within one lap of the map.
    if (loops && mapPixels > 0) onScreen = FloorMod(onScreen, 4 * mapPixels);
    if (moved > 0 && onScreen > line) scroll = ScrollForward(scroll, moved, loops, mapPixels, screen);
    if (moved < 0 && onScreen < line) scroll = ScrollBackward(scroll, -moved, loops, mapPixels);
  };
  follow(end.walker.drawX, fromX, end.scrollX, scene.loopX, mapWidth, scene.screenWidth, scene.cameraOffsetX,
         scene.chip);
  follow(end.walker.drawY, fromY, end.scrollY, scene.loopY, mapHeight, scene.screenHeight, scene.cameraOffsetY,
         scene.chip);
}

void WrapOntoMap(const Scene& scene, Walker& walker) {
  auto wrap = [&scene](int64_t& cell, int64_t& drawn, int64_t offset, int64_t span) {
    // Only a figure whose drawn position matches its cell and offset exactly is moved by whole
    // laps. Each lap keeps cell and drawn position in step.
    if (drawn != cell * 2 * scene.chip + 4 * offset) return;
    while (cell < 0) {
      cell += span;
      drawn += span * 2 * scene.chip;
    }
    while (cell >= span) {
      cell -= span;
      drawn -= span * 2 * scene.chip;
    }
  };
  if (scene.loopX) wrap(walker.figure.x, walker.drawX, walker.offsetX, Columns(scene));
  if (scene.loopY) wrap(walker.figure.y, walker.drawY, walker.offsetY, Rows(scene));
}

int64_t AroundX(const Scene& scene, int64_t cellX) { return scene.loopX ? FloorMod(cellX, Columns(scene)) : cellX; }

int64_t AroundY(const Scene& scene, int64_t cellY) { return scene.loopY ? FloorMod(cellY, Rows(scene)) : cellY; }

int64_t ScreenX(const Scene& scene, int64_t drawX, int64_t scrollX) {
  // Quarter pixels are rounded up to pixels, plus half a chip.
  int64_t value = CeilQuarter(drawX - scrollX) + scene.chip / 2;
  const int64_t mapWidth = int64_t{scene.width} * scene.chip;
  if (!scene.loopX || mapWidth <= 0) return value;
  // Looping values are kept within the screen width plus half of any extra map width.
  const int64_t line = scene.screenWidth + std::max<int64_t>(0, (mapWidth - scene.screenWidth) / 2);
  while (value < 0) value += mapWidth;
  while (value > line) value -= mapWidth;
  return value;
}

int64_t ScreenY(const Scene& scene, int64_t drawY, int64_t scrollY) {
  int64_t value = CeilQuarter(drawY - scrollY) + scene.chip;
  const int64_t mapHeight = int64_t{scene.height} * scene.chip;
  if (!scene.loopY || mapHeight <= 0) return value;
  while (value < scene.lowerBound) value += mapHeight;
  // One lap at most is taken off, and a value left at or below the bound is put back one lap.
  if (value > mapHeight) value -= mapHeight;
  if (value <= scene.lowerBound) value += mapHeight;
  return value;
}

bool OnScreenY(const Scene& scene, int64_t screenY) {
  // A row counts as on screen between minus one chip and two chips past the screen height, both
  // ends excluded.
  return screenY > -scene.chip && screenY < scene.screenHeight + 2 * scene.chip;
}

}  // namespace pixel_walk_model

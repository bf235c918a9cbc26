#pragma once
// The drawing of the map's three tile layers, in three phases per frame:
// phase 0 the tiles below the characters, phase 1 (after each character row)
// the row-priority tiles of one map row, phase 2 the tiles above all. Within
// a cell the layers are drawn bottom to top, and a phase stops at the first
// tile whose drawing priority is above it; the next phase goes on there.
//
// Tile numbers: below 100000 a cell of the base tile image (8 tiles wide);
// k * 100000 + abcd an auto-tile (k 2..32 uses auto-tile image k - 2, 1 is
// the empty tile) whose four decimal digits are the patterns of its
// upper-left, upper-right, lower-left and lower-right quarters. An auto-tile
// image is `frames` tiles wide and 5 high, cut into half-tile cells: each
// tile row one pattern, each tile column one animation frame.
//
// Big-chip mode (the game system's bigChipMode 1) draws a tile whose
// flag-table index has a chip image of its own (the game system's big-chip
// lists) from that image: its frame (map frame counter / wait) mod frames,
// at the cell's position plus the chip's offset, at the image's size. The
// flag-table index is then shifted by one: number + 33 for an ordinary tile,
// number div 100000 for an auto-tile. Other tiles are drawn from the tile
// set as usual; the empty tiles 100000 and 104444 are skipped outright.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Game_SceneState.h"
#include "platform/PlatformImage.h"

inline constexpr int32_t TILE_AUTO_TILE_IMAGES = 31;
inline constexpr int32_t TILE_AUTO_TILE_BASE = 100000;
inline constexpr int32_t TILE_AUTO_TILE_FRAME_TICKS = 20;  // map frames per animation step
inline constexpr int32_t TILE_VISIBLE_LIMIT = 150;         // visible tiles per axis at most
inline constexpr int32_t TILE_PROGRESS_SIZE = 200;
inline constexpr int32_t TILE_PIXEL_REACH = 1 << 30;  // pixels from the scroll a drawn tile may lie
inline constexpr int32_t TILE_PRIORITY_BELOW = 0;
inline constexpr int32_t TILE_PRIORITY_ROW = 1;
inline constexpr int32_t TILE_PRIORITY_ABOVE = 2;

// The tiles drawn this frame, relative to the scroll's top-left tile:
// columns firstColumn..lastColumn and rows firstRow..lastRow.
struct TileRange {
  int32_t firstColumn = 0;
  int32_t firstRow = 0;
  int32_t lastColumn = 0;
  int32_t lastRow = 0;

  bool operator==(const TileRange&) const = default;
};

// The visible range for a screen of width x height game pixels, chip size,
// the map zoom (percent, centre) and the extended-view setting.
TileRange ComputeTileRange(int32_t width, int32_t height, int32_t chip, int32_t zoomPercent, int32_t zoomX,
                           int32_t zoomY, int32_t extendedView);

class TileMapRenderer final : public TileChipSource {
 public:
  TileMapRenderer();

  // The graphics, then the priorities from the map's tile flags.
  void ReloadTiles();
  void LoadTileGraphics();
  // Phase 0, 1 or 2; row is the map row of phase 1.
  void Draw(int32_t phase, int32_t row);
  // The tile query of the variable operation+ command for half-tile cell
  // (x, y) of layer (see the command).
  int32_t GetTileChipInfo(int32_t kind, int32_t value, int32_t x, int32_t y, int32_t layer,
                          int32_t quarterMode) const override;

  // The priority of a flag index; indices beyond the list count as below.
  int32_t PriorityOf(int32_t flagIndex) const;

  std::string baseTileImage;
  std::array<std::string, TILE_AUTO_TILE_IMAGES> autoTileImages;
  int32_t baseSlot = -1;
  std::array<int32_t, TILE_AUTO_TILE_IMAGES> autoTileSlots;
  std::array<int32_t, TILE_AUTO_TILE_IMAGES> autoTileFrames = {};
  std::array<uint8_t, TILE_AUTO_TILE_IMAGES> autoTilePresent = {};
  std::vector<uint8_t> priority;
  int32_t animationStep = 0;
  std::vector<int8_t> layerProgress;
  // The scroll the tiles are drawn at, in pixels: set by the scene from the
  // map scroll each frame; phase 0 takes the shake off it.
  int32_t drawScrollX = 0;
  int32_t drawScrollY = 0;
  // Big-chip mode: the graphic-cache entry of each chip index's image (-1
  // none), and the cells of the visible window (as layerProgress) whose
  // three layers hold only empty tiles, which the drawing passes over.
  std::vector<int32_t> bigChipSlots;
  std::vector<uint8_t> emptyCells;

 private:
  void LoadBigChips();
  // The empty-cell table is made again when the visible window moved or the
  // tile commands changed the layers.
  void RefreshEmptyCells();
  void ComputeRange();
  // The map row and column of visible row r and column c (wrapped on a
  // looping axis); -1 outside the map.
  int32_t MapRowOf(int32_t r) const;
  int32_t MapColumnOf(int32_t c) const;
  void DrawRow(int32_t phase, int32_t row);
  // False when the tile's priority is above the phase (the cell stops).
  bool DrawTile(int32_t phase, int32_t layer, int32_t tile, int32_t screenLeft, int32_t screenTop, int8_t& progress);
  bool DrawBigChipTile(int32_t phase, int32_t layer, int32_t tile, int32_t screenLeft, int32_t screenTop,
                       int8_t& progress);
  // The tile's own chip image; false when its index has none.
  bool DrawBigChip(int32_t flagIndex, int32_t screenLeft, int32_t screenTop);
  void DrawAutoTile(int32_t image, int32_t digits, int32_t screenLeft, int32_t screenTop);
  // At the plain zoom and scale the chip joins the row's chips, drawn
  // together at the row's end; otherwise it is drawn at once.
  void DrawChip(int32_t handle, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (handle <= 0) return;
    if (plain_) {
      rowChips_.push_back(PlatformImagePlace{handle, left, top});
      return;
    }
    DrawScaledChip(handle, left, top, width, height);
  }
  // The chip through the map zoom and the screen scale.
  void DrawScaledChip(int32_t handle, int32_t left, int32_t top, int32_t width, int32_t height);

  TileRange range_;
  int32_t baseCellCount_ = 0;
  int32_t scrollTileX_ = 0;
  int32_t scrollTileY_ = 0;
  int32_t offsetX_ = 0;
  int32_t offsetY_ = 0;
  // The scroll tile and range the empty-cell table was made for.
  int32_t emptyCellsScrollX_ = 0;
  int32_t emptyCellsScrollY_ = 0;
  TileRange emptyCellsRange_ = {0, 0, -1, -1};
  // This draw's zoom and scale leave the chips unscaled.
  bool plain_ = true;
  std::vector<PlatformImagePlace> rowChips_;
};

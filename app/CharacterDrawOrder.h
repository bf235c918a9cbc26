#pragma once
// The order in which the map scene draws its characters and row-priority
// tiles: characters sorted into drawing rows by the screen Y of their feet,
// in three bands (passable characters first, then the others, then those
// above all), with the row-priority tiles of a map row after the rows of the
// middle band that end a chip row.
#include <array>
#include <cstdint>
#include <vector>

// Draw entries (CharacterDrawOrder::Next).
inline constexpr int32_t DRAW_ENTRY_END = -1;
inline constexpr int32_t DRAW_ENTRY_PLAYER = -10;
inline constexpr int32_t DRAW_ENTRY_FIRST_FOLLOWER = -11;  // follower k is -11 - k
inline constexpr int32_t DRAW_ENTRY_LAST_FOLLOWER = -19;
inline constexpr int32_t DRAW_ENTRY_TILE_ROW = -1000;  // -1000 - t: row-priority tiles of map row t
inline constexpr int32_t DRAW_ORDER_BANDS = 3;

// The map scene's vertical offset in pixels that CharacterDrawOrder::Next
// takes: the map's scroll within one map height, by the tile draw mode.
int32_t MapSceneScrollOffset();

class CharacterDrawOrder {
 public:
  CharacterDrawOrder();

  // Sorts this frame's characters into the bands.
  void Build();
  // The next draw entry (0 or more: the map event of that index); scrollOffset
  // is the map scene's vertical offset in pixels.
  int32_t Next(int32_t scrollOffset);

  std::array<std::vector<std::vector<int32_t>>, DRAW_ORDER_BANDS> bands;
  int32_t cursorRow = 0;
  int32_t cursorIndex = 0;
  int32_t cursorBand = 0;
  int32_t rowHeight = 4;  // pixels of one drawing row
  int32_t rowOffset = 0;  // bucket of drawing row 0

 private:
  int32_t RowsPerChip() const;
  // The buckets of a band that Next walks at most.
  int32_t WalkedBuckets() const;
  void Place(int32_t entry, int32_t band, int32_t baseY, int32_t graphicHeight, bool heightTest);

  int32_t totalRows_ = 0;
  int32_t visibleRows_ = 0;
};

#pragma once
// The current map: its tile set, tile layers, events and parallel common
// events, the scroll with the scroll command, looping, shake and zoom.
//
// Vocabulary: positions are in cells (half tiles) as for characters; the
// scroll is in quarter pixels (the screen's top-left corner on the map); a
// flag index is a tile number's entry in the tile flag table: n + 32 for an
// ordinary tile n, n div 100000 - 1 for an auto-tile; 0 is the empty tile.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameChange.h"
#include "data/Game_MapData.h"
#include "data/Game_TileSet.h"
#include "map/Game_Event.h"
#include "map/MapEventLinks.h"

class Game_System;
class SaveStream;

constexpr int32_t TILE_FLAG_BLOCK_DOWN = 0x01;
constexpr int32_t TILE_FLAG_BLOCK_LEFT = 0x02;
constexpr int32_t TILE_FLAG_BLOCK_RIGHT = 0x04;
constexpr int32_t TILE_FLAG_BLOCK_UP = 0x08;
constexpr int32_t TILE_FLAG_ABOVE_CHARACTERS = 0x10;
constexpr int32_t TILE_FLAG_QUARTER_BLOCKS = 0x20;
constexpr int32_t TILE_FLAG_BUSH = 0x40;
constexpr int32_t TILE_FLAG_COUNTER = 0x80;
constexpr int32_t TILE_FLAG_ROW_PRIORITY = 0x100;
constexpr int32_t TILE_FLAG_PASS_TO_LOWER = 0x200;
constexpr int32_t TILE_FLAG_SIDES = 0x0F;

constexpr int32_t MAP_AUTO_TILE_NAMES = 31;
constexpr int32_t MAP_FRAME_COUNTER_WRAP = 2400000;

// The values of the map zoom's change: its centre and its percent.
inline constexpr size_t MAP_ZOOM_X = 0;
inline constexpr size_t MAP_ZOOM_Y = 1;
inline constexpr size_t MAP_ZOOM_PERCENT = 2;
inline constexpr CountedChange<3> MAP_ZOOM_AT_REST{{0, 0, 100}, {0, 0, 100}, 0, 0};

// A shake axis: 0 vertical, 1 horizontal.
struct MapShakeAxis {
  int32_t strength = 0;
  int32_t speed = 0;
  int32_t left = 0;
  int32_t phase = 0;
  int32_t sign = 0;
};

class Game_Map {
 public:
  Game_Map();
  // A copy (a save snapshot) holds the map's state without its runners.
  Game_Map(const Game_Map&) = default;
  Game_Map& operator=(const Game_Map&) = default;
  Game_Map(Game_Map&&) = default;
  Game_Map& operator=(Game_Map&&) = default;

  void Reset();
  // Loads map mapId and builds its events. A map that cannot be read ends
  // the run (run state quit); false then.
  bool Setup(int32_t newMapId);
  void ReloadLayers(int32_t newMapId);
  void PlayMapSound();
  void RefreshEvents();
  void Update();
  // Test play: the common events, the User and System DB, the tile sets and
  // this map read again from the files the editor changed (the variable DB
  // keeps its values); sounds, parallel runners and the main interpreter start
  // afresh; the map is set up again at its scroll.
  void ReloadEditedGameData();

  int32_t GetWidth() const { return mapData.header.width; }
  int32_t GetHeight() const { return mapData.header.height; }
  bool HasMap() const { return mapId >= 0; }

  void ScrollDown(int32_t distance);
  void ScrollUp(int32_t distance);
  void ScrollRight(int32_t distance);
  void ScrollLeft(int32_t distance);
  void StartScroll(int32_t dx, int32_t dy, int32_t speed);
  bool IsScrolling() const { return scrollLeftX > 0 || scrollLeftY > 0; }

  void StartShake(int32_t strength, int32_t speed, int32_t axis, int32_t frames);
  void StopShake();
  void UpdateShake();
  void StartZoom(int32_t centreX, int32_t centreY, int32_t percent, int32_t frames);

  // The game-system record saved beside the map decides whether the tile
  // layers go in.
  void SaveState(SaveStream& stream, const Game_System& savedSystem) const;
  // apply: the live game is restored, so the map file is set up first. A
  // saved map the map reader would refuse for its size (maxCells cells per
  // layer) is a damaged save.
  bool LoadState(SaveStream& stream, bool apply, int64_t maxCells = MAP_MAX_CELLS);

  // Passability and tile queries.
  bool IsValidPosition(int32_t cellX, int32_t cellY) const;
  // Cells in 64 bits, so that the neighbour of any int32 cell is exact.
  int32_t GetTileIndex(int64_t cellX, int64_t cellY, int32_t layer) const;
  // The cell whose tile GetTileIndex reads: any cell of a looping axis
  // wrapped onto the map; on another, a cell up to one map before it taken
  // from the far side, one further before it negative (no tile).
  int64_t TileCellX(int64_t cellX) const;
  int64_t TileCellY(int64_t cellY) const;
  bool IsPassable(int32_t cellX, int32_t cellY, int32_t dir, int32_t reserved, int32_t step) const;
  bool IsPointPassable(int32_t cellX, int32_t cellY) const;
  bool IsBushAt(int32_t cellX, int32_t cellY) const;
  bool IsCounterAt(int32_t cellX, int32_t cellY) const;
  int32_t GetTileTag(int32_t cellX, int32_t cellY) const;
  // Wraps a cell into the map on a looping axis; other values stay.
  int32_t WrapX(int32_t cellX) const;
  int32_t WrapY(int32_t cellY) const;
  // A difference of two cells, or on a looping axis the same difference
  // across the seam where that is shorter.
  int32_t ShortestDifferenceX(int32_t difference) const;
  int32_t ShortestDifferenceY(int32_t difference) const;

  // The event with this id, or null.
  Game_Event* FindEvent(int32_t eventId);
  // The tile set entry number of the list, or an empty set after a report.
  void SelectTileSet(int32_t number);

  Game_TileSet tileSet;
  Game_MapData mapData;
  int32_t mapId = -1;
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int32_t scrollDirX = 4;
  int32_t scrollDirY = 8;
  int32_t scrollLeftX = 0;
  int32_t scrollLeftY = 0;
  int32_t scrollStepX = 0;
  int32_t scrollStepY = 0;
  std::string baseTileImage;
  std::array<std::string, MAP_AUTO_TILE_NAMES + 1> autoTileImages;
  uint8_t refreshRequested = 0;
  std::vector<uint8_t> tileTags;
  std::vector<int32_t> tileFlags;
  std::vector<Game_Event> events;
  UncopiedRunners<std::vector<std::unique_ptr<MapCommonEventRunner>>> parallelCommonEvents;
  int32_t frameCounter = 0;
  uint8_t loopX = 0;
  uint8_t loopY = 0;
  int32_t shakeOffsetX = 0;
  int32_t shakeOffsetY = 0;
  // Axis 0 vertical, axis 1 horizontal.
  std::array<MapShakeAxis, 2> shake;
  std::vector<int32_t> reservedValues;
  Game_TileSetList tileSets;
  // The zoom's change (values by MAP_ZOOM_X, _Y and _PERCENT), then the
  // values drawn now.
  CountedChange<3> zoom = MAP_ZOOM_AT_REST;
  int32_t zoomX = 0;
  int32_t zoomY = 0;
  int32_t zoomPercent = 100;

 private:
  void ApplyDistantView(int32_t newMapId) const;
  void ApplyLooping(int32_t newMapId);
  void UpdateScrollCommand();
  void UpdateZoom();
  bool QuarterOpen(int32_t flags, int32_t cellX, int32_t cellY) const;
  bool ColumnPassable(int32_t column, int32_t footRow, int32_t startX, int32_t startY, int32_t dir, int32_t side,
                      int32_t i, int32_t step) const;
  // Flags of a flag index; an index past the table reads its last entry.
  int32_t FlagsOrLast(int32_t index) const;
  bool LoadLayers(SaveStream& stream, bool apply, int64_t maxCells);
};

extern Game_Map gMap;

// Whether no map event stands on cell (x, y): events through others or
// without a graphic do not count.
bool IsPositionFreeOfEvents(int32_t cellX, int32_t cellY);

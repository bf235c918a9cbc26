#pragma once
// The contents of one map file: header, three tile layers and the events with
// their pages.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Game_EventPage.h"

class DataFileReader;

// The tile value of an empty cell.
constexpr int32_t MAP_TILE_EMPTY = 100000;
constexpr int MAP_LAYER_COUNT = 3;
// Largest map the reader accepts, in cells per layer; larger sizes are a
// damaged file rather than an allocation the file asks for.
constexpr int64_t MAP_MAX_CELLS = 1 << 24;
// The largest chip size a game may set, in pixels.
constexpr int32_t MAP_LARGEST_CHIP = 48;
// Longest side the reader accepts, in cells: a side's extent in quarter
// pixels at the largest chip size fits 32 bits with room for the pixel
// offsets of the characters on it, and a character can stand on every cell
// of it (its position counts half cells, held to twice this side).
constexpr int32_t MAP_MAX_SIDE = 1 << 23;
static_assert(int64_t{MAP_MAX_SIDE} * 4 * MAP_LARGEST_CHIP < INT32_MAX);

// Whether a stored map size is one the game holds: no side negative or past
// MAP_MAX_SIDE, at most maxCells cells per layer.
bool IsMapSizeAccepted(int32_t width, int32_t height, int64_t maxCells);

struct Game_MapDataHeader {
  // The catalogue's "なし" once the record is cleared for a load; empty in a
  // record built before that (global records are built before the catalogue
  // may be asked).
  std::string text;
  int32_t tileSetNumber = 0;
  int32_t width = 20;
  int32_t height = 15;
  int32_t eventCount = 0;

  bool operator==(const Game_MapDataHeader&) const = default;
};

struct Game_MapEventData {
  int32_t id = -1;
  std::string name;
  int32_t x = 0;
  int32_t y = 0;
  int32_t pageCount = 1;
  std::vector<uint8_t> options;
  std::vector<Game_EventPage> pages = std::vector<Game_EventPage>(1);

  // Layout: skipped byte and int32; int32 id; string name; int32 x, y, page
  // count; int32 n and n option bytes; the pages; skipped byte. A stored page
  // count of 0 keeps the one default page.
  bool Read(DataFileReader& reader);

  bool operator==(const Game_MapEventData&) const = default;
};

class Game_MapData {
 public:
  Game_MapData();

  // Reads gDataPath + fileName. False with a message box when the file cannot
  // be opened (the record stays as it was) or is damaged (the record is left
  // cleared: default header, no layers, no events).
  bool Load(const std::string& fileName);
  // The same over a file already in memory; fileName names it in messages.
  // A map of more than maxCells cells per layer, or a side past
  // MAP_MAX_SIDE, is a damaged file.
  bool LoadFromBytes(const std::vector<uint8_t>& bytes, const std::string& fileName, const std::string& path,
                     int64_t maxCells = MAP_MAX_CELLS);

  // Index of the first event with this id, or -1.
  int FindEventIndex(int32_t eventId) const;
  // Layers at the header's size, every cell MAP_TILE_EMPTY.
  void RebuildLayers();
  void DestroyMembers();

  // Tile value of layer at column x, row y (no range check).
  int32_t Tile(int layer, int32_t x, int32_t y) const { return layers[layer][Cell(x, y)]; }
  void SetTile(int layer, int32_t x, int32_t y, int32_t value) { layers[layer][Cell(x, y)] = value; }

  Game_MapDataHeader header;
  // Column by column: cell (x, y) is at x * height + y.
  std::array<std::vector<int32_t>, MAP_LAYER_COUNT> layers;
  std::vector<Game_MapEventData> events;

  bool operator==(const Game_MapData&) const = default;

 private:
  size_t Cell(int32_t x, int32_t y) const { return static_cast<size_t>(x) * static_cast<size_t>(header.height) + y; }
  bool Parse(DataFileReader& reader, const std::string& fileName, const std::string& path, int64_t maxCells);
  bool ReadBody(DataFileReader& reader, int64_t maxCells);
};

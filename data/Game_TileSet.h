#pragma once
// Tile sets: the images a map's tiles are drawn from and per-chip data (a tag
// byte and a flag word for every chip), all kept in TileSetData.dat.
#include <cstdint>
#include <string>
#include <vector>

class DataFileReader;

constexpr int TILE_SET_IMAGE_COUNT = 32;
constexpr int TILE_SET_DEFAULT_CHIPS = 32;
// Chip flag bits named by the conversion of older formats.
constexpr int32_t CHIP_FLAG_0x010 = 0x010;
constexpr int32_t CHIP_FLAG_0x100 = 0x100;
constexpr int32_t CHIP_FLAG_0x200 = 0x200;

struct Game_TileSet {
  Game_TileSet();

  std::string name;
  std::vector<std::string> imageFileNames = std::vector<std::string>(TILE_SET_IMAGE_COUNT);
  // One entry per chip; a new set has tag i for chip i.
  std::vector<uint8_t> tags;
  std::vector<int32_t> chipFlags = std::vector<int32_t>(TILE_SET_DEFAULT_CHIPS, 0);

  // One set of format number format (1 to 4). False when damaged.
  bool Read(DataFileReader& reader, int format);

  bool operator==(const Game_TileSet&) const = default;
};

class Game_TileSetList {
 public:
  Game_TileSetList() : sets_(1) {}

  int GetCount() const { return static_cast<int>(sets_.size()); }
  Game_TileSet& operator[](size_t index) { return sets_[index]; }
  const Game_TileSet& operator[](size_t index) const { return sets_[index]; }
  std::vector<Game_TileSet>& Sets() { return sets_; }
  const std::vector<Game_TileSet>& Sets() const { return sets_; }
  void Free() { std::vector<Game_TileSet>().swap(sets_); }

  bool operator==(const Game_TileSetList&) const = default;

 private:
  std::vector<Game_TileSet> sets_;
};

// Reads gDataPath + "BasicData/TileSetData.dat" into list. False when the
// file is missing or of an unknown version (silently), or its closing byte is
// wrong or it is damaged (with a message).
bool LoadTileSets(Game_TileSetList& list);
// The same over a file in memory; filePath names it for the byte-sum check.
bool ParseTileSets(DataFileReader& reader, Game_TileSetList& list, const std::string& filePath);

// Turns a chip number of an event command into the tile numbering: 8 and up
// shift by 24, 0 to 7 stay, -11 to -18 give 8 to 15 and -19 to -34 give 16 to
// 31. Anything else gives 0 after an error report at location.
int32_t ConvertChipNumber(int32_t chip, const std::string& location);

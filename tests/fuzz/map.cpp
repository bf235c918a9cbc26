// A map file, read and then run as both maps of the small game
// (tests/fuzz/SmallGameRun.h), the second looping both ways: the party is
// sent to the first, and the tour of tests/fuzz/SmallGameTour.h walks the
// player, shows pictures, one following the map's scroll, moves characters
// by pixels and asks the map-position query outside the map (weighed against
// the map's size) on each map in turn, whole frames drawn meanwhile.
#include <vector>

#include "data/Game_Database.h"
#include "data/Game_MapData.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/SmallGameRun.h"
#include "tests/fuzz/SmallGameTour.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/SmallGame.h"

namespace {

// A map without stored layers is made at its header's size from a few bytes:
// at the game's cap, three layers of 2^24 cells, 192 MB written per input.
// Larger sizes run the same code on more cells.
constexpr int64_t FUZZ_MAP_MAX_CELLS = 1 << 16;
constexpr int32_t RUN_FRAMES = 12;
constexpr int32_t LOOPING_BOTH_WAYS = 3;
constexpr const char* FUZZED_MAP_FILE = "MapData/Fuzzed.mps";

// The small game's System DB as start-up makes it, both maps read from the
// fuzzed file.
const Game_Database& FuzzedMapSystemDatabase() {
  static const Game_Database database = [] {
    Game_Database made = fixture::SmallGameSystemDatabase();
    AddFileSoundSlots(made);
    fixture::AddMapSettings(made, fixture::SMALL_GAME_START_MAP, FUZZED_MAP_FILE);
    fixture::AddMapSettings(made, fixture::SMALL_GAME_LOOPING_MAP, FUZZED_MAP_FILE, LOOPING_BOTH_WAYS);
    return made;
  }();
  return database;
}

void Run(const uint8_t* data, size_t size) {
  Game_MapData map;
  if (!map.LoadFromBytes(std::vector<uint8_t>(data, data + size), "Fuzzed.mps", "Fuzzed.mps", FUZZ_MAP_MAX_CELLS) ||
      fuzz::HoldsATileBelowZero(map)) {
    return;
  }
  fuzz::ResetSmallGameForTour();
  fuzz::ReplaceSmallGameSystemDatabase(FuzzedMapSystemDatabase());
  fuzz::WriteGameFile(std::string("Data/") + FUZZED_MAP_FILE, data, size);
  fuzz::RunSmallGameTour(RUN_FRAMES);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::RunTourInput(Run, data, size); }

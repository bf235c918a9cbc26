// Save files as this runtime writes them, unscrambled and with their seeds
// cleared: a default game, one with variables, pictures and a map, and the
// small game the target loads them into (tests/fuzz/SmallGame.h) saved on
// each of its maps, then with one saved value at a far end of its range
// each: values the loaded game once took into undefined arithmetic.
#include <string>

#include "save/SaveFileFormat.h"
#include "save/SaveManager.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/support/SmallGameSaves.h"
#include "tools/fixture/SmallGame.h"

namespace {

std::vector<uint8_t> PlainFile(Game_Snapshot& snapshot) {
  std::vector<uint8_t> file = BuildSaveFile(snapshot, "");
  UnscrambleSaveFile(file);
  for (const int32_t offset : SAVE_SEED_OFFSETS) file[static_cast<size_t>(offset)] = 0;
  return file;
}

}  // namespace

void fuzz::WriteSeeds(Seeds& seeds) {
  Game_Snapshot empty;
  seeds.Add("default", PlainFile(empty));
  Game_Snapshot filled;
  filled.variables.variableSets = {{1, 2, 3}};
  filled.variables.stringVariables = {"一", "two"};
  filled.map.mapData.header.width = 3;
  filled.map.mapData.header.height = 2;
  filled.map.mapData.RebuildLayers();
  filled.map.events.resize(2);
  filled.pictures.pictures.resize(2);
  filled.pictures.pictures[0].saved.number = 1;
  filled.pictures.pictures[1].saved.number = 7;
  filled.pictures.pictures[1].saved.isStringPicture = 1;
  filled.pictures.pictures[1].saved.stringText = "text";
  Game_DatabaseType type;
  type.itemCodes = {1000, 2000};
  type.data.assign(1, Game_DatabaseData{{5}, {"cell"}});
  filled.variableDatabase.types.push_back(type);
  seeds.Add("filled", PlainFile(filled));
  for (const int32_t mapId : {fixture::SMALL_GAME_START_MAP, fixture::SMALL_GAME_LOOPING_MAP}) {
    Game_Snapshot save = SmallGameSave(mapId);
    seeds.Add("small_game_map" + std::to_string(mapId), PlainFile(save));
  }
  for (const FarSavedValue& far : FarSavedValues()) {
    Game_Snapshot save = SmallGameSave(far.mapId);
    far.set(save);
    seeds.Add(far.name, PlainFile(save));
  }
}

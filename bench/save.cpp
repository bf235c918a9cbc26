// Saving and loading a large game: 100,000 variables, a 200 x 200 map with
// 500 events and 500 pictures, in a minimal game folder on disk. The save
// captures the live game, writes the file and flushes it to disk; the load
// reads, checks and applies it to the live game, as the load command and
// the frame after it do.
#include <benchmark/benchmark.h>

#include "app/SaveLoadApply.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/PlatformSystem.h"
#include "presentation/Game_Pictures.h"
#include "save/SaveManager.h"
#include "tests/support/RuntimeReset.h"
#include "tests/support/VariableDatabase.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int32_t VARIABLES = 100000;
constexpr int32_t MAP_SIZE = 200;
constexpr int32_t EVENTS = 500;
constexpr int32_t PICTURES = 500;

// The game folder lives as long as the program.
const fixture::TempFolder& GameFolder() {
  static const fixture::TempFolder folder("bench_save");
  return folder;
}

void MakeGame() {
  PlatformKeepFreedMemoryForReuse();  // as the program's start does
  ResetRuntimeState();
  const std::string path = GameFolder().Path();
  fixture::WriteMinimalGame(path);
  WriteVariableDatabase(path);
  gGameFolder = path + "/";
  gDataFolderName = gGameFolder + "Data/";
  gDataPath = gDataFolderName;
  gBasicData.texts.resize(BASIC_TEXT_COUNT);
  gBasicData.texts[BASIC_TEXT_TITLE] = "Bench";
  LoadDatabases(false);
  LinkDatabases();
  gVariables = Game_Variables();  // sized by the databases just read
  gVariables.system = &gSystem;
  gVariables.variableSets.resize(1);
  gVariables.variableSets[0].resize(VARIABLES);
  for (int32_t i = 0; i < VARIABLES; ++i) gVariables.variableSets[0][static_cast<size_t>(i)] = i * 7;
  gMap.mapId = 0;
  gMap.mapData.header.width = MAP_SIZE;
  gMap.mapData.header.height = MAP_SIZE;
  gMap.mapData.RebuildLayers();
  for (auto& layer : gMap.mapData.layers) {
    for (size_t i = 0; i < layer.size(); ++i) layer[i] = static_cast<int32_t>(i % 97);
  }
  gMap.events.resize(EVENTS);
  for (int32_t i = 0; i < EVENTS; ++i) {
    Game_Event& event = gMap.events[static_cast<size_t>(i)];
    event.id = i;
    event.x = i % MAP_SIZE;
    event.y = i / MAP_SIZE;
  }
  gPictures.pictures.resize(PICTURES);
  for (int32_t i = 0; i < PICTURES; ++i) {
    Game_Picture& picture = gPictures.pictures[static_cast<size_t>(i)];
    picture.saved.number = i;
    picture.saved.isStringPicture = 1;
    picture.saved.stringText = "Picture " + std::to_string(i);
    picture.saved.x.target = i;
  }
  gPictures.RebuildIndex();
}

void BM_SaveGame(benchmark::State& state) {
  MakeGame();
  for (auto _ : state) {
    if (!gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  MakeGame();
  if (!gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME)) state.SkipWithError("save failed");
  for (auto _ : state) {
    if (!gSaveManager.ReadSaveFile(1, true, false, SAVE_DEFAULT_BASE_NAME)) state.SkipWithError("load failed");
    ApplyPendingSaveLoad();
  }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

}  // namespace

// Loading a large game's data from disk: a common-event file of 5,000
// commands and a 500 x 500 map with 1,000 events, in milliseconds.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/Globals.h"
#include "core/text/CharsetTable.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_MapData.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/EventCommandWriter.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MapWriter.h"

namespace {

// A fixed folder under the temp directory; each WriteGame removes and rewrites it.
const std::filesystem::path FOLDER = std::filesystem::temp_directory_path() / "bench_data_load";

// Ten commands of the usual kinds: texts, variable operations, branches.
Game_CommandList TenCommands() {
  // Every common event and map event copies this same list.
  Game_CommandList commands;
  commands.push_back(fixture::MakeCommand(101, {}, {"A message of ordinary length for a window."}));
  commands.push_back(fixture::MakeCommand(121, {2000001, 2000002, 5, 0x1000}));
  commands.push_back(fixture::MakeCommand(111, {1, 2000000, 3, 0x12, 0, 0}));
  commands.push_back(fixture::MakeCommand(401, {1}, {}, 1));
  commands.push_back(fixture::MakeCommand(150, {100, 0, 0, 0, 0, 0, 100, 100, 255, 0, 0, 0}, {"Picture/a.png"}, 1));
  commands.push_back(fixture::MakeCommand(499, {}, {}, 1));
  commands.push_back(fixture::MakeCommand(122, {3000000, 0}, {"some string"}));
  commands.push_back(fixture::MakeCommand(250, {1, 2, 3, 0x100, 2000005}));
  commands.push_back(fixture::MakeCommand(103, {}, {"comment"}));
  commands.push_back(fixture::MakeCommand(0));
  return commands;
}

void WriteGame() {
  // Leftovers from an earlier run are removed so only the freshly written files are read.
  std::filesystem::remove_all(FOLDER);
  // Both files are written with the same options.
  fixture::DataFileOptions options = fixture::DataFileOptions::Scrambled(0x21, 0x43, 0x65);
  Game_CommonEvents commons;
  // 50 common events of 10 blocks of 10 commands give the 5,000 commands.
  commons.Resize(50);
  for (int i = 0; i < 50; ++i) {
    Game_CommandList& commands = commons[static_cast<size_t>(i)].commands;
    // Cleared first so no commands the resize may have put in remain.
    commands.clear();
    for (int block = 0; block < 10; ++block) {
      for (Game_EventCommand& command : TenCommands()) commands.push_back(command);
    }
  }
  fixture::WriteFixtureFile(FOLDER.string(), "Data/BasicData/CommonEvent.dat",
                            fixture::WriteCommonEventFile(commons, options));

  Game_MapData map;
  map.header.width = 500;
  map.header.height = 500;
  // Rebuilt after the size is set so the layers match 500 x 500 before the map is written.
  map.RebuildLayers();
  for (int i = 0; i < 1000; ++i) {
    Game_MapEventData& event = map.events.emplace_back();
    event.id = i;
    event.name = "Event";
    // Events fill the map row by row: 1,000 events take rows 0 and 1, e.g. event 742 at (242, 1).
    event.x = i % 500;
    event.y = i / 500;
    event.pages[0].commands = TenCommands();
  }
  fixture::WriteFixtureFile(FOLDER.string(), "Data/MapData/Big.mps", fixture::WriteMapFile(map, options));
  // Loads read from here, so the map is opened by the path relative to the Data folder.
  gDataFolderName = FOLDER.string() + "/Data/";
  gDataPath = gDataFolderName;
  gDataCharset = 1;
}

void BM_LoadCommonEvents(benchmark::State& state) {
  // Writing happens before the timed loop, so only the loads are measured.
  WriteGame();
  for (auto _ : state) {
    if (!LoadCommonEvents()) state.SkipWithError("CommonEvent.dat did not load");
    benchmark::DoNotOptimize(gCommonEvents.GetCount());
  }
}
BENCHMARK(BM_LoadCommonEvents)->Unit(benchmark::kMillisecond);

void BM_LoadLargeMap(benchmark::State& state) {
  WriteGame();
  for (auto _ : state) {
    // A new map on each pass, so every load starts from empty data.
    Game_MapData map;
    if (!map.Load("MapData/Big.mps")) state.SkipWithError("the map did not load");
    benchmark::DoNotOptimize(map.events.size());
  }
}
BENCHMARK(BM_LoadLargeMap)->Unit(benchmark::kMillisecond);

}  // namespace

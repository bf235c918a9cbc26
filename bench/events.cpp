// The frame update of a map whose events choose their page again every
// frame: a switch flips, every event's page changes and is applied.
#include <benchmark/benchmark.h>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "tests/support/RuntimeReset.h"

namespace {

constexpr int32_t SWITCH_ID = VAR_ID_VARIABLE_BASE;

// A page shown while the switch holds value, with a graphic, a short route
// and a few commands, as a typical page has.
Game_EventPage Page(int32_t value) {
  Game_EventPage page;
  page.graphic.fileName = value == 0 ? "CharaChip/a.png" : "CharaChip/b.png";
  page.conditions.operators[0] = 0x21;  // in use, "=="
  page.conditions.left[0] = SWITCH_ID;
  page.conditions.right[0] = value;
  page.route.moveType = 1;
  page.route.commands.resize(4);
  page.commands.resize(8);
  for (Game_EventCommand& line : page.commands) line.SetCode(101);
  page.commands.back().SetCode(-1);
  return page;
}

void MakeMap(int32_t eventCount) {
  ResetRuntimeState();
  gVariables.variableSets[0].assign(10, 0);
  gMap.mapId = 1;
  gMap.mapData.header.width = 100;
  gMap.mapData.header.height = 100;
  gMap.mapData.RebuildLayers();
  gMap.mapData.layers[0].assign(gMap.mapData.layers[0].size(), 0);
  gMap.tileFlags.assign(64, 0);
  gMap.events.reserve(static_cast<size_t>(eventCount));
  for (int32_t i = 0; i < eventCount; ++i) {
    Game_MapEventData record;
    record.id = i + 1;
    record.x = i % 100;
    record.y = i / 100;
    record.pages = {Page(0), Page(1)};
    gMap.events.emplace_back(gMap.mapId, record);
  }
}

void BM_EventPageRefresh(benchmark::State& state) {
  MakeMap(static_cast<int32_t>(state.range(0)));
  int32_t value = 0;
  for (auto _ : state) {
    value = 1 - value;
    gVariables.SetNumber(SWITCH_ID, value);
    gMap.refreshRequested = 1;
    gMap.Update();
  }
  benchmark::DoNotOptimize(gMap.events.front().activePage);
  ResetRuntimeState();
}

BENCHMARK(BM_EventPageRefresh)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

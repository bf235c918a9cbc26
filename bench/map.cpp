// One frame of the map update with many events walking at random through
// repeating move routes, and a pixel walk round the longest looping strip
// past a row of events.
#include <benchmark/benchmark.h>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/Random.h"
#include "data/Game_BasicData.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "tests/support/RuntimeReset.h"

namespace {

constexpr uint8_t ROUTE_MOVE_RANDOM = 16;

void MakeMap(int32_t size, int32_t eventCount) {
  ResetRuntimeState();
  gMap.mapId = 1;
  gMap.mapData.header.width = size;
  gMap.mapData.header.height = size;
  gMap.mapData.RebuildLayers();
  gMap.mapData.layers[0].assign(gMap.mapData.layers[0].size(), 0);
  gMap.tileFlags.assign(64, 0);
  Random(RANDOM_SET_SEED, 12345);
  Game_MoveRoute route;
  route.options = Game_MoveRoute::OPTION_REPEAT | Game_MoveRoute::OPTION_SKIP_BLOCKED;
  route.commands.resize(1);
  route.commands[0].code = ROUTE_MOVE_RANDOM;
  gMap.events.reserve(static_cast<size_t>(eventCount));
  for (int32_t i = 0; i < eventCount; ++i) {
    Game_Event& event = gMap.events.emplace_back();
    event.id = i + 1;
    event.through = 0;
    event.SetGraphic("CharaChip/walker.png");
    event.x = 2 * (Random(RANDOM_NEXT) % (size - 1));
    event.y = 2 * (Random(RANDOM_NEXT) % (size - 1));
    event.drawX = event.x * gChipSize * 2;
    event.drawY = event.y * gChipSize * 2;
    event.SetMoveRoute(route);
  }
  // The walkers spread out before the frames are timed.
  for (int i = 0; i < 60; ++i) gMap.Update();
}

void BM_MapUpdate(benchmark::State& state) {
  MakeMap(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  for (auto _ : state) gMap.Update();
  ResetRuntimeState();
}

BENCHMARK(BM_MapUpdate)->Args({500, 1000})->Args({200, 5000})->Unit(benchmark::kMicrosecond);

// The player walks one lap of the longest strip that loops across (8,388,607
// x 2 tiles, chips of 32) past range(0) events without a graphic on its row,
// which it passes.
void BM_PixelWalkLap(benchmark::State& state) {
  ResetRuntimeState();
  gChipSize = 32;
  gMap.mapId = 1;
  gMap.mapData.header.width = MAP_MAX_SIDE - 1;
  gMap.mapData.header.height = 2;
  gMap.mapData.RebuildLayers();
  gMap.tileFlags.assign(64, 0);
  gMap.loopX = 1;
  const int32_t events = static_cast<int32_t>(state.range(0));
  for (int32_t i = 0; i < events; ++i) {
    Game_Event& event = gMap.events.emplace_back();
    event.id = i + 1;
    event.through = 0;
    event.x = 1000 + 2 * i;
  }
  const int32_t lap = 2 * gMap.GetWidth() * (gChipSize / 2);
  for (auto _ : state) gPlayer.MoveByPixels(lap, 0);
  ResetRuntimeState();
}

BENCHMARK(BM_PixelWalkLap)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

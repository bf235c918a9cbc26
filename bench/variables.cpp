// Reads through the variable store, as the interpreter makes them for every
// operand: numeric variables, database cells and literals. Reports reads per
// second of each kind.
#include <benchmark/benchmark.h>

#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "tests/support/RuntimeReset.h"

namespace {

void SetUpGame() {
  ResetRuntimeState();
  for (int type = 0; type < 16; ++type) {
    gSystemDatabase.types.emplace_back();
    gSystemDatabase.SetDataCount(type, type == 14 ? 10000 : 1);
  }
  gUserDatabase.types.emplace_back();
  gUserDatabase.types[0].itemCodes = {1000, 1001, 2000};
  gUserDatabase.SetDataCount(0, 100);
  gCommonEvents.Resize(10);
  gVariables = Game_Variables();  // sized by the common events and System DB type 14
}

void ReadNumericVariables(benchmark::State& state) {
  SetUpGame();
  int32_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gVariables.GetNumber(2000000 + (id++ & 8191)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadNumericVariables);

void ReadDatabaseCells(benchmark::State& state) {
  SetUpGame();
  int32_t data = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gVariables.GetNumber(1000000001 + (data++ & 63) * 100));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadDatabaseCells);

void WriteNumericVariables(benchmark::State& state) {
  SetUpGame();
  int32_t id = 0;
  for (auto _ : state) {
    gVariables.SetNumber(2000000 + (id & 8191), id);
    ++id;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WriteNumericVariables);

void ReadCommonSelfVariables(benchmark::State& state) {
  SetUpGame();
  int32_t slot = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gVariables.GetNumber(15000300 + (slot++ & 3) + 10));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ReadCommonSelfVariables);

}  // namespace

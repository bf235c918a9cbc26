// Speed of the database commands: a prepared "cell += 1" on a User DB cell
// (nanoseconds per budget step; /0 the prepared database write, /1 the
// prepared variable operation on the cell), and the export and import of a
// type of 10,000 data with 20 items (10 numbers, 10 texts) as text.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/PrepareCommonEvents.h"
#include "tests/support/RuntimeReset.h"
#include "tools/fixture/EventCommandWriter.h"

namespace {

constexpr int32_t LOOP_PASSES = 999999;
constexpr int32_t USER_CELL = 1000000000;  // User DB type 0, data 0, item 0
constexpr int32_t TYPE_DATA = 10000;
constexpr int32_t TYPE_ITEMS = 20;

Game_EventCommand Line(int32_t code, std::vector<int32_t> arguments = {}, uint8_t indent = 0) {
  return fixture::MakeCommand(code, std::move(arguments), {"", "", "", ""}, indent);
}

// A User DB type 0 of data items: even items numbers, odd ones texts.
void MakeUserType(int32_t data, int32_t items) {
  ResetRuntimeState();
  gUserDatabase.kind = DB_KIND_USER;
  gUserDatabase.SetTypeCount(1);
  std::vector<int32_t> kinds;
  for (int32_t item = 0; item < items; ++item)
    kinds.push_back(item % 2 == 0 ? DB_ITEM_KIND_NUMBER : DB_ITEM_KIND_STRING);
  gUserDatabase.ApplyItemLayout(0, kinds, items, {});
  gUserDatabase.SetDataCount(0, data);
  for (int32_t row = 0; row < data; ++row) {
    for (int32_t item = 0; item < items; ++item) {
      if (item % 2 == 0) {
        gUserDatabase.SetNumber(0, row, item, row * 1000 + item);
      } else {
        gUserDatabase.SetString(0, row, item, "text \"" + std::to_string(row) + "\", item " + std::to_string(item));
      }
    }
  }
}

void BM_PreparedDbCell(benchmark::State& state) {
  MakeUserType(1, 2);
  // LoopCount N { cell += 1 }: as the database operation or as the variable operation.
  const Game_EventCommand add =
      state.range(0) == 0 ? Line(250, {0, 0, 0, (2 << 8) | (1 << 4), 1}, 1) : Line(121, {USER_CELL, 1, 0, 1 << 8}, 1);
  gCommonEvents.Resize(1);
  gCommonEvents[0].commands = {Line(179, {LOOP_PASSES}), add, Line(498), Line(CMD_END_OF_LIST)};
  gVariables = Game_Variables();  // sized by the common events
  InvalidateNumberCells();
  gSceneState.runState = RUN_STATE_RUNNING;
  PrepareCommonEvents();
  if (!gCommonEvents[0].commands[1].prepared) state.SkipWithError("the line was not prepared");
  Game_Interpreter interpreter;
  int64_t steps = 0;
  for (auto _ : state) {
    interpreter.Setup(false);
    interpreter.Start(gCommonEvents[0].commands, -1, 0);
    gCommandStepCount = 0;
    interpreter.Update();
    steps += gCommandStepCount;
  }
  state.counters["ns_per_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PreparedDbCell)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::string BenchFolder() {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("bench_csv_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  return folder + "/";
}

void BM_CsvExport(benchmark::State& state) {
  MakeUserType(TYPE_DATA, TYPE_ITEMS);
  gGameFolder = BenchFolder();
  for (auto _ : state) {
    if (!gUserDatabase.ExportCsv("type.csv", 0, 0, TYPE_DATA)) state.SkipWithError("not written");
  }
  std::filesystem::remove_all(gGameFolder);
  gGameFolder.clear();
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

void BM_CsvImport(benchmark::State& state) {
  MakeUserType(TYPE_DATA, TYPE_ITEMS);
  const std::string folder = BenchFolder();
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  gGameFolder = folder;
  gUserDatabase.ExportCsv("type.csv", 0, 0, TYPE_DATA);
  for (auto _ : state) {
    // As the command does it: the file read once, counted, then stored.
    std::string text;
    ReadCsvFile("type.csv", text);
    const int32_t rows = gUserDatabase.ImportCsv(text, 0, 0, TYPE_DATA, false);
    if (gUserDatabase.ImportCsv(text, 0, 0, TYPE_DATA, true) != rows) state.SkipWithError("rows differ");
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
  gGameFolder.clear();
}
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond);

}  // namespace

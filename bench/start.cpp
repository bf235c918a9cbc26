// Starting the program as a player does, as a whole process, headless on the
// virtual clock, up to its first frame. StartMinimal: the smallest game;
// StartDemo: the bundled demo; StartLargeGame: the fixture's large game
// (tools/fixture/LargeGame.h), StartLargeGamePrepared its variant of
// prepared common events; StartMinimalAgainstEmptyWindow: the smallest
// game and an empty SDL program showing one frame (bench/support/
// EmptyWindow.cpp) run in turn: cpu_ms and empty_window_cpu_ms are the
// medians of each, cpu_ratio the median of the pairs' ratios (game over
// empty program), which holds while the machine's speed drifts. Counters
// per row:
//   cpu_ms          user and system time of a run that ends after the first
//                   frame (all threads, shutdown included)
//   peak_mb         the most resident memory that run held; the kernel
//                   counts the spawning process's peak in it too, so the
//                   large game is written by the fixture tool in a process
//                   of its own, never in this one
//   shared_objects  the shared objects mapped once the first frame is shown
// MapEventNumericLoop and MapEventBranchLoop measure a map event's loops in
// the whole program instead (their counters below).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/WholeProcessRun.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/TempFolder.h"

namespace {

const char* const FIRST_FRAME_SHOT = "first-frame.png";

// Distinct shared-object files in a process's memory map.
int CountSharedObjects(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const size_t path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos) files.insert(line.substr(path));
  }
  return static_cast<int>(files.size());
}

// Stops the program when its first frame's screenshot appears and counts
// what it has mapped then. The shot of an earlier repetition goes first, or
// the wait would end at once.
int SharedObjectsAtFirstFrame(const std::string& folder) {
  std::filesystem::remove(std::filesystem::path(folder) / FIRST_FRAME_SHOT);
  WholeProcessRun run;
  if (!run.Start(folder, 2, std::string("1:") + FIRST_FRAME_SHOT) || !run.WaitForFile(FIRST_FRAME_SHOT)) return -1;
  kill(run.Id(), SIGSTOP);
  const int count = CountSharedObjects(run.Id());
  kill(run.Id(), SIGCONT);
  return run.Finish() ? count : -1;
}

void RunStart(benchmark::State& state, const std::string& folder) {
  double cpuMs = 0;
  double peakMb = 0;
  for (auto _ : state) {
    WholeProcessRun run;
    if (!run.Start(folder, 1) || !run.Finish()) {
      state.SkipWithError("the program did not run to its first frame");
      return;
    }
    cpuMs += run.CpuMs();
    peakMb = std::max(peakMb, run.PeakMb());
  }
  state.counters["cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["peak_mb"] = peakMb;
  state.counters["shared_objects"] = SharedObjectsAtFirstFrame(folder);
}

const std::string* MinimalGameFolder() {
  static const fixture::TempFolder gameFolder("bench_start_minimal");  // removed at exit
  static const std::string folder = gameFolder.Path();
  static const bool written = fixture::WriteMinimalGame(folder);
  return written ? &folder : nullptr;
}

void StartMinimal(benchmark::State& state) {
  const std::string* folder = MinimalGameFolder();
  if (folder == nullptr) return state.SkipWithError("the minimal game could not be written");
  RunStart(state, *folder);
}

void StartMinimalAgainstEmptyWindow(benchmark::State& state) {
  const std::string* folder = MinimalGameFolder();
  if (folder == nullptr) return state.SkipWithError("the minimal game could not be written");
  std::vector<double> game;
  std::vector<double> empty;
  std::vector<double> ratios;
  for (auto _ : state) {
    WholeProcessRun gameRun;
    WholeProcessRun emptyRun;
    if (!gameRun.Start(*folder, 1) || !gameRun.Finish() || !emptyRun.Start(*folder, 1, "", EMPTY_WINDOW_BINARY) ||
        !emptyRun.Finish()) {
      return state.SkipWithError("a program did not run to its first frame");
    }
    game.push_back(gameRun.CpuMs());
    empty.push_back(emptyRun.CpuMs());
    ratios.push_back(gameRun.CpuMs() / std::max(emptyRun.CpuMs(), 0.001));
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  state.counters["cpu_ms"] = median(game);
  state.counters["empty_window_cpu_ms"] = median(empty);
  state.counters["cpu_ratio"] = median(ratios);
}

void StartDemo(benchmark::State& state) {
  static const fixture::TempFolder gameFolder("bench_start_demo");  // removed at exit
  static const std::string folder = gameFolder.Path();
  static const bool written = [] {
    std::ifstream file(std::string(GAME_SOURCE_DIR) + "/tools/demo/demo.fixture");
    std::stringstream description;
    description << file.rdbuf();
    return file && fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, folder, description.str());
  }();
  if (!written) return state.SkipWithError("the demo game could not be written");
  RunStart(state, folder);
}

void StartLargeGame(benchmark::State& state) {
  static const fixture::TempFolder gameFolder("bench_start_large");  // removed at exit
  static const std::string folder = gameFolder.Path();
  static const bool written = fixture::WriteLargeGameByTool(MAKE_FIXTURE_BINARY, folder);
  if (!written) return state.SkipWithError("the large game could not be written");
  RunStart(state, folder);
}

void StartLargeGamePrepared(benchmark::State& state) {
  static const fixture::TempFolder gameFolder("bench_start_large_prepared");  // removed at exit
  static const std::string folder = gameFolder.Path();
  static const bool written = fixture::WriteLargeGameByTool(MAKE_FIXTURE_BINARY, folder, true);
  if (!written) return state.SkipWithError("the prepared large game could not be written");
  RunStart(state, folder);
}

// A game of 100 normal variables whose one map event runs, on a parallel
// page, the page's lines every frame and then writes normal variable 1 to
// "Out/count.txt".
std::string MapEventGame(const std::string& pageLines) {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\n  event 1 \"Loop\" 2 2\n    page\n      trigger 2\n" +
         pageLines +
         "      cmd 122 3000001 0 0 \"\\\\v[1]\"\n      cmd 122 3000001 0x600 0 \"Out/count.txt\" 0\n"
         "    end\n  end\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n  cell 14 99 0 0\n  cell 15 9 0 0\nend\n"
         "commonevents\nend\n";
}

// LoopCount passes { normal variable 1 += 1 }: variable 1 counts the passes
// run so far.
std::string NumericLoopPage(int32_t passes) {
  return "      cmd 179 " + std::to_string(passes) + "\n      cmd 121 2000001 1 0 0x100 indent 1\n      cmd 498\n";
}

// The loop map pages are measured on beside other engines, with ten adds
// after the branch: V2 = 0, Loop { V2 += 1, if V2 >= passes { break },
// 10 x V3 += 1 }, then V4 += V2 and V1 = V4 + V3, the adds run so far (V2,
// V3 and V4 normal variables 2, 3 and 4).
constexpr int32_t BRANCH_PAGE_ADDS = 10;
std::string BranchLoopPage(int32_t passes) {
  std::string page =
      "      cmd 121 2000002 0 0 0\n      cmd 170\n      cmd 121 2000002 1 0 0x100 indent 1\n"
      "      cmd 111 1 2000002 " +
      std::to_string(passes) +
      " 0x11 indent 1\n      cmd 401 1 indent 1\n      cmd 171 indent 2\n      cmd 499 indent 1\n";
  for (int32_t i = 0; i < BRANCH_PAGE_ADDS; ++i) page += "      cmd 121 2000003 1 0 0x100 indent 1\n";
  return page + "      cmd 498\n      cmd 121 2000004 2000002 0 0x100\n      cmd 121 2000001 2000004 2000003 0\n";
}

// The count a run of a MapEventGame wrote, or -1.
double CountWritten(const std::string& folder) {
  std::ifstream file(folder + "/Out/count.txt");
  double count = -1;
  file >> count;
  return count;
}

// The whole program's cost of what the page of the game with loopPage
// counts, per count (in ns): the processor time of FRAMES frames of it less
// that of the same game with oncePage, whose loop passes once, per count
// more. Written into the counter named perCount, with cpu_ms.
void MeasureMapEventLoop(benchmark::State& state, const std::string& loopPage, const std::string& oncePage,
                         const char* perCount) {
  constexpr int FRAMES = 20;
  const fixture::TempFolder loopFolder("bench_map_event_loop");  // removed at the end
  const fixture::TempFolder onceFolder("bench_map_event_once");
  if (!fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, loopFolder.Path(), MapEventGame(loopPage)) ||
      !fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, onceFolder.Path(), MapEventGame(oncePage))) {
    return state.SkipWithError("the map event games could not be written");
  }
  double loopMs = 0;
  double onceMs = 0;
  double counted = 0;
  for (auto _ : state) {
    WholeProcessRun loop;
    WholeProcessRun once;
    if (!loop.Start(loopFolder.Path(), FRAMES) || !loop.Finish() || !once.Start(onceFolder.Path(), FRAMES) ||
        !once.Finish()) {
      return state.SkipWithError("the program did not run its frames");
    }
    loopMs += loop.CpuMs();
    onceMs += once.CpuMs();
    counted += CountWritten(loopFolder.Path()) - CountWritten(onceFolder.Path());
  }
  if (counted <= 0) return state.SkipWithError("the loop did not run");
  state.counters[perCount] = (loopMs - onceMs) * 1e6 / counted;
  state.counters["cpu_ms"] = loopMs / static_cast<double>(state.iterations());
}

// A map event's "variable += 1" with its loop end (ns_per_command).
void MapEventNumericLoop(benchmark::State& state) {
  MeasureMapEventLoop(state, NumericLoopPage(999999), NumericLoopPage(1), "ns_per_command");
}

// A map event's "variable += 1" in the branch loop (ns_per_add), the branch,
// its case label and the loop end shared among the pass's adds.
void MapEventBranchLoop(benchmark::State& state) {
  MeasureMapEventLoop(state, BranchLoopPage(200000), BranchLoopPage(1), "ns_per_add");
}

}  // namespace

BENCHMARK(StartMinimal)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StartMinimalAgainstEmptyWindow)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(StartDemo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StartLargeGame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StartLargeGamePrepared)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MapEventNumericLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MapEventBranchLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// Starting the program as a player does, as a whole process, headless on the
// virtual clock, up to its first frame. StartMinimal: the smallest game;
// StartDemo: the bundled demo; StartLargeGame: the fixture's large game
// (tools/fixture/LargeGame.h); StartMinimalAgainstEmptyWindow: the smallest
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

}  // namespace

BENCHMARK(StartMinimal)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StartMinimalAgainstEmptyWindow)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(StartDemo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StartLargeGame)->Unit(benchmark::kMillisecond)->Iterations(5);

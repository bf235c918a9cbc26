// Memory of a long run: the program as a whole process, headless on the
// virtual clock, on a game that shows, moves and erases pictures and plays
// sounds in a loop for 100,000 frames. MemoryOverTime reports the resident
// size at frames 10,000 and 100,000 (rss_mb_10k, rss_mb_100k) and the growth
// between them (growth_mb).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/WholeProcessRun.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int FIRST_MARK = 10000;
constexpr int LAST_MARK = 100000;

// A silent start map, a tone as BGM 0 and an effect as SE 0, and one event
// that runs again and again: three pictures (a text, a circle, a square)
// shown, moved and erased, the effect played each round and the music
// restarted every other one.
const char* const LOOP_GAME =
    "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
    "sound Data/BGM/low.ogg tone 100 2 0.3\n"
    "sound Data/SE/high.wav tone 1000 0.2 0.3\n"
    "database DataBase\nend\ndatabase CDataBase\nend\n"
    "tilesets\n  set \"Base\"\n  end\nend\nmap Data/MapData/Map000.mps\n  size 20 15\nend\n"
    "database SysDataBase\n  cell 7 0 2 0\n"
    "  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n  cell 0 0 3 0\n  cell 0 0 4 -1\n"
    "  cell 1 0 0 \"BGM/low.ogg\"\n  cell 1 11 3 0\n  cell 2 11 0 \"\"\n  cell 2 11 3 0\n"
    "  cell 3 0 0 \"SE/high.wav\"\n  cell 3 11 3 0\nend\n"
    "commonevents\n  event 0 \"Loop\"\n    start autorun\n"
    "    cmd 150 0x1020 1 0 0 0 1 255 320 150 100 0 0 0x646464 \"\\\\f[24]Frame \\\\self[0]\"\n"
    "    cmd 150 0x30 2 0 64 64 1 255 20 380 100 0 0 0x3264C8 \"<CIRCLE>\"\n"
    "    cmd 150 0x30 3 0 200 24 1 255 220 240 100 0 0 0xC89632 \"<SQUARE>\"\n"
    "    cmd 150 1 1 20 0 0 1 255 300 200 150 900 0 0x1000000\n"
    "    cmd 150 1 2 20 0 0 1 128 556 380 100 0 0 0x1000000\n"
    "    cmd 140 32 0\n"
    "    cmd 121 1600000 1 1 0x1000\n"
    "    cmd 180 20\n"
    "    cmd 150 2 1 0\n    cmd 150 2 2 0\n    cmd 150 2 3 0\n"
    "    cmd 140 0 0\n"
    "    cmd 180 10\n"
    "  end\nend\n";

double ResidentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;  // kilobytes
  }
  return -1;
}

void MemoryOverTime(benchmark::State& state) {
  const fixture::TempFolder gameFolder("bench_memory_over_time");
  const std::string folder = gameFolder.Path();
  if (!fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, folder, LOOP_GAME)) {
    return state.SkipWithError("the game could not be written");
  }
  for (auto _ : state) {
    WholeProcessRun run;
    if (!run.Start(folder, LAST_MARK + 1,
                   std::to_string(FIRST_MARK) + ":first.png," + std::to_string(LAST_MARK) + ":last.png") ||
        !run.WaitForFile("first.png")) {
      return state.SkipWithError("the program did not reach the first mark");
    }
    const double first = ResidentMb(run.Id());
    if (!run.WaitForFile("last.png")) return state.SkipWithError("the program did not reach the last mark");
    const double last = ResidentMb(run.Id());
    run.Finish();
    state.counters["rss_mb_10k"] = first;
    state.counters["rss_mb_100k"] = last;
    state.counters["growth_mb"] = last - first;
  }
}

}  // namespace

BENCHMARK(MemoryOverTime)->Unit(benchmark::kSecond)->Iterations(1);

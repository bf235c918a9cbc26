// The frame rate of a game whose event writes small text files every frame,
// against the same game writing none: the program as a whole process,
// headless, timed from the flip of frame MARK_FIRST to that of MARK_LAST
// (screenshots of the test interface mark them). Rows:
//   EventFileWriteEveryFrame/<files>/uncapped   on the virtual clock: waits
//       return at once, so the frame rate is what the frame's work allows
//   EventFileWriteEveryFrame/<files>/paced_60fps   on the real clock at the
//       game's 60 frames a second, as a player sees it: below 60 where a
//       write stalls a frame
// <files>: no_file_written, one_file_written, two_files_written. Counters:
// fps (frames over the marked stretch's wall time) and ms_per_frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/WholeProcessRun.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace {

constexpr int MARK_FIRST = 30;
constexpr int MARK_LAST_UNCAPPED = MARK_FIRST + 1200;
constexpr int MARK_LAST_PACED = MARK_FIRST + 300;

// A game whose auto-run event counts the frames in V1 and writes the count
// as text to each of files, one write a file every frame.
std::string WritingGame(int files) {
  std::string writes;
  for (int file = 0; file < files; ++file) {
    writes += "    cmd 122 3000001 0x600 0 \"written" + std::to_string(file) + ".txt\" 0 indent 1\n";
  }
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
         "commonevents\n  event 0 \"Writes\"\n    start autorun\n"
         "    cmd 170\n"
         "    cmd 121 2000001 1 0 0x100 indent 1\n"
         "    cmd 122 3000001 0 0 \"\\\\v[1]\" indent 1\n" +
         writes +
         "    cmd 180 1 indent 1\n"
         "    cmd 498\n"
         "  end\nend\n";
}

void EventFileWriteEveryFrame(benchmark::State& state, int files, const char* clock, int lastMark) {
  const fixture::TempFolder gameFolder("bench_event_file_writes");  // removed at the end
  const std::string folder = gameFolder.Path();
  if (!fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, folder, WritingGame(files))) {
    return state.SkipWithError("the game could not be written");
  }
  const std::string first = "mark" + std::to_string(MARK_FIRST) + ".png";
  const std::string last = "mark" + std::to_string(lastMark) + ".png";
  double seconds = 0;
  for (auto _ : state) {
    std::filesystem::remove(std::filesystem::path(folder) / first);
    std::filesystem::remove(std::filesystem::path(folder) / last);
    WholeProcessRun run(clock);
    if (!run.Start(folder, lastMark + 1,
                   std::to_string(MARK_FIRST) + ":" + first + "," + std::to_string(lastMark) + ":" + last) ||
        !run.WaitForFile(first)) {
      return state.SkipWithError("the program did not reach the first mark");
    }
    const auto start = std::chrono::steady_clock::now();
    if (!run.WaitForFile(last)) return state.SkipWithError("the program did not reach the last mark");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!run.Finish()) return state.SkipWithError("the program did not end well");
  }
  const double frames = static_cast<double>(lastMark - MARK_FIRST) * static_cast<double>(state.iterations());
  state.counters["fps"] = frames / seconds;
  state.counters["ms_per_frame"] = seconds * 1000.0 / frames;
}

// Each count of files, uncapped on the virtual clock and paced on the real one.
const bool registered = [] {
  const struct {
    int files;
    const char* name;
  } counts[] = {{0, "no_file_written"}, {1, "one_file_written"}, {2, "two_files_written"}};
  for (const auto& c : counts) {
    const std::string row = std::string("EventFileWriteEveryFrame/") + c.name;
    benchmark::RegisterBenchmark((row + "/uncapped").c_str(), EventFileWriteEveryFrame, c.files, "virtual",
                                 MARK_LAST_UNCAPPED)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark((row + "/paced_60fps").c_str(), EventFileWriteEveryFrame, c.files, "real",
                                 MARK_LAST_PACED)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  }
  return true;
}();

}  // namespace

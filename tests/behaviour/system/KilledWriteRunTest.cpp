// A game that rewrites a text file and exports a database type as CSV every
// frame, killed at random moments while it does: each file is always one of
// the texts the game writes, whole. Written in place, the file is left empty
// or cut by a kill between its cut and its write.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

namespace fs = std::filesystem;

constexpr int KILLS = 20;
constexpr int LANES = 4;
constexpr int TEXT_LINES = 500;
constexpr int CSV_ROWS = 1000;
constexpr int CSV_SHORT_ROWS = 600;

// TEXT_LINES numbered lines of the letter, with line ends as given.
std::string LinesOf(char letter, const char* lineEnd) {
  std::string text;
  for (int line = 0; line < TEXT_LINES; ++line) {
    text += std::string(1, letter) + " line " + std::to_string(line) + " of the saved progress" + lineEnd;
  }
  return text;
}

// The export of the first rows of type 0, whose one numeric item holds each
// row's number: the mark, a header of one unnamed item, a line per row.
std::string CsvOf(int rows) {
  std::string text = "\xEF\xBB\xBF\"\",\r\n";
  for (int row = 0; row < rows; ++row) text += std::to_string(row) + ",\r\n";
  return text;
}

// Each frame the event writes text A and all rows, then text B and the first
// rows; "started.txt" tells that the writes have begun.
std::string Description() {
  std::string rows;
  for (int row = 0; row < CSV_ROWS; ++row) {
    rows += "  cell 0 " + std::to_string(row) + " 0 " + std::to_string(row) + "\n";
  }
  const std::string exportAll = "    cmd 251 0 0 0 0x1200 " + std::to_string(CSV_ROWS) + " \"export.csv\" \"\" \"\"\n";
  const std::string exportShort =
      "    cmd 251 0 0 0 0x1200 " + std::to_string(CSV_SHORT_ROWS) + " \"export.csv\" \"\" \"\"\n";
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "database DataBase\n" +
         rows +
         "end\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n"
         "  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
         "commonevents\n  event 0 \"Rewrite\"\n    start autorun\n    condition 2000000 == 0\n"
         "    cmd 122 3000001 0 0 \"" +
         LinesOf('A', "\\n") + "\"\n    cmd 122 3000002 0 0 \"" + LinesOf('B', "\\n") +
         "\"\n"
         "    cmd 122 3000001 0x600 0 \"progress.txt\" 0\n" +
         exportAll +
         "    cmd 122 3000003 0 0 \"yes\"\n"
         "    cmd 122 3000003 0x600 0 \"started.txt\" 0\n"
         "    cmd 180 1\n"
         "    cmd 122 3000002 0x600 0 \"progress.txt\" 0\n" +
         exportShort + "    cmd 180 1\n  end\nend\n";
}

// What one kill left: the delay before it and the two files.
struct KilledRun {
  int delayMs = 0;
  int signal = 0;
  std::string text;
  std::string csv;
};

// Runs the game in folder kills times, each killed a random time after its
// writes began.
std::vector<KilledRun> KillRepeatedly(const std::string& folder, int kills, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(2, 60);
  std::vector<KilledRun> runs;
  for (int kill = 0; kill < kills; ++kill) {
    KilledRun killed;
    killed.delayMs = delayMs(random);
    fs::remove(fs::path(folder) / "started.txt");
    fixture::GameProcess process;
    if (process.Start(HeadlessRunOptions(folder, 1'000'000)) && process.WaitForFile("started.txt")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(killed.delayMs));
      process.SendSignal(SIGKILL);
    }
    killed.signal = process.Finish().signal;
    killed.text = fixture::ReadGameFile(folder, "progress.txt").value_or("<missing>");
    killed.csv = fixture::ReadGameFile(folder, "export.csv").value_or("<missing>");
    runs.push_back(std::move(killed));
  }
  return runs;
}

// The kills go in a few lanes side by side, each on its own copy of the
// game, so that the program's start-ups overlap.
TEST(KilledWriteRun, FilesRewrittenEveryFrameAreAlwaysTheOldOrTheNewText) {
  const std::string game = MakeDescribedGame("killed_write", Description());
  const std::set<std::string> texts = {LinesOf('A', "\r\n"), LinesOf('B', "\r\n")};
  const std::set<std::string> exports = {CsvOf(CSV_ROWS), CsvOf(CSV_SHORT_ROWS)};
  const unsigned seed = std::random_device{}();
  std::vector<std::string> folders;
  std::vector<std::vector<KilledRun>> lanes(LANES);
  for (int lane = 0; lane < LANES; ++lane) {
    folders.push_back(fixture::MakeGameFolder("killed_write_lane" + std::to_string(lane)));
    fs::copy(game, folders.back(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  std::vector<std::thread> threads;
  for (int lane = 0; lane < LANES; ++lane) {
    threads.emplace_back([&, lane] { lanes[lane] = KillRepeatedly(folders[lane], KILLS / LANES, seed + lane); });
  }
  for (std::thread& thread : threads) thread.join();
  int cut = 0;
  for (int lane = 0; lane < LANES; ++lane) {
    ASSERT_EQ(lanes[lane].size(), static_cast<size_t>(KILLS / LANES));
    for (const KilledRun& run : lanes[lane]) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", lane " + std::to_string(lane) + ", killed after " +
                   std::to_string(run.delayMs) + " ms");
      EXPECT_EQ(run.signal, SIGKILL);
      EXPECT_TRUE(texts.contains(run.text)) << run.text.size() << " bytes";
      EXPECT_TRUE(exports.contains(run.csv)) << run.csv.size() << " bytes";
      cut += !texts.contains(run.text) || !exports.contains(run.csv);
    }
    // What the kills left beside the files is one temporary file each at most.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folders[lane])) names.insert(entry.path().filename().string());
    for (const char* known : {"Data", "game.fixture", "Game.ini", "progress.txt", "export.csv", "started.txt",
                              "progress.txt.tmp", "export.csv.tmp", "started.txt.tmp"}) {
      names.erase(known);
    }
    EXPECT_TRUE(names.empty()) << *names.begin();
  }
  if (cut > 0) std::printf("%d of %d kills left a file cut\n", cut, KILLS);
}

}  // namespace

// A close request (SIGTERM, SIGINT or SIGHUP) at a random moment of a game
// whose event writes, every frame, two text files, two saves and a CSV export,
// each carrying the frame's number: the frame the request meets completes, so
// every file comes from one frame, and the program ends by its shutdown (no
// temporary file of a replacing write is left). The planted case cuts the
// frame at the request, as a frame that has run long is cut: the same check
// then finds files of two frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "save/SaveFileFormat.h"
#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

namespace fs = std::filesystem;

constexpr int RUNS_PER_SIGNAL = 5;
// The request comes this long at most after the first frame's files are all
// there: several frames of the sanitizer build.
constexpr int LATEST_REQUEST_MS = 40;
constexpr const char* FRAME_FILES[] = {"one.txt", "two.txt", "Save/SaveData01.sav", "Save/SaveData02.sav", "frame.csv"};

// Each frame: V1 += 1, S1 = "<frame V1>", the two texts, the two saves, the
// User DB cell 0:0:0 = V1 and its export, then a frame's wait.
std::string Description() {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "database DataBase\n  cell 0 0 0 0\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n"
         "  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
         "commonevents\n  event 0 \"Frames\"\n    start autorun\n    condition 2000000 == 0\n"
         "    cmd 170\n"
         "    cmd 121 2000001 1 0 0x100 indent 1\n"
         "    cmd 122 3000001 0 0 \"<frame \\\\v[1]>\" indent 1\n"
         "    cmd 122 3000001 0x600 0 \"one.txt\" 0 indent 1\n"
         "    cmd 122 3000001 0x600 0 \"two.txt\" 0 indent 1\n"
         "    cmd 220 0 1 indent 1\n"
         "    cmd 220 0 2 indent 1\n"
         "    cmd 121 1000000000 2000001 0 0 indent 1\n"
         "    cmd 251 0 0 0 0x1200 1 \"frame.csv\" \"\" \"\" indent 1\n"
         "    cmd 180 1 indent 1\n"
         "    cmd 498\n"
         "  end\nend\n";
}

// The number after "<frame " in text, or -1.
int MarkedFrame(const std::string& text) {
  const size_t mark = text.find("<frame ");
  if (mark == std::string::npos) return -1;
  return std::atoi(text.c_str() + mark + 7);
}

// The frame a file of FRAME_FILES comes from, or -1 when it is missing or
// carries none.
int FrameOf(const std::string& folder, const std::string& name) {
  const std::optional<std::string> text = fixture::ReadGameFile(folder, name);
  if (!text) return -1;
  if (name.ends_with(".sav")) {
    std::vector<uint8_t> file(text->begin(), text->end());
    UnscrambleSaveFile(file);
    return MarkedFrame(std::string(file.begin(), file.end()));
  }
  if (name.ends_with(".csv")) {
    // The mark and the header of one unnamed item, then the row.
    const size_t row = text->find("\r\n");
    return row == std::string::npos ? -1 : std::atoi(text->c_str() + row + 2);
  }
  return MarkedFrame(*text);
}

// What one request left: its moment, how the program ended and the frame of
// each of FRAME_FILES.
struct ClosedRun {
  int delayMs = 0;
  fixture::GameRunResult run;
  std::vector<int> frames;
  std::vector<std::string> temporaries;
};

std::vector<ClosedRun> CloseRepeatedly(const std::string& folder, int signal, bool cutAtOnce, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(0, LATEST_REQUEST_MS);
  fixture::GameRunOptions options = HeadlessRunOptions(folder, 1'000'000);
  if (cutAtOnce) options.environment.push_back({"GAME_TEST_CLOSE_AT_ONCE", "1"});
  std::vector<ClosedRun> runs;
  for (int i = 0; i < RUNS_PER_SIGNAL; ++i) {
    ClosedRun closed;
    closed.delayMs = delayMs(random);
    for (const char* name : FRAME_FILES) fs::remove(fs::path(folder) / name);
    fixture::GameProcess process;
    if (process.Start(options) && process.WaitForFile("frame.csv")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(closed.delayMs));
      process.SendSignal(signal);
    }
    closed.run = process.Finish();
    for (const char* name : FRAME_FILES) closed.frames.push_back(FrameOf(folder, name));
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.path().extension() == ".tmp") closed.temporaries.push_back(entry.path().filename().string());
    }
    runs.push_back(std::move(closed));
  }
  return runs;
}

std::string Described(const std::vector<int>& frames) {
  std::string text;
  for (const int frame : frames) text += " " + std::to_string(frame);
  return text;
}

bool EachMarked(const std::vector<int>& frames) {
  return std::ranges::all_of(frames, [](int frame) { return frame > 0; });
}

bool FromOneFrame(const std::vector<int>& frames) {
  return EachMarked(frames) && std::ranges::count(frames, frames.front()) == std::ssize(frames);
}

// Each signal's runs go in a lane of their own, on their own copy of the
// game, side by side.
struct SignalLanes {
  explicit SignalLanes(bool cutAtOnce) {
    const std::string game = MakeDescribedGame(cutAtOnce ? "close_frame_cut" : "close_frame", Description());
    std::vector<std::thread> threads;
    for (size_t lane = 0; lane < std::size(SIGNALS); ++lane) {
      const std::string folder = fixture::MakeGameFolder("close_frame_lane" + std::to_string(lane));
      fs::copy(game, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      fs::create_directories(fs::path(folder) / "Save");
      threads.emplace_back([this, folder, lane, cutAtOnce] {
        runs[lane] = CloseRepeatedly(folder, SIGNALS[lane], cutAtOnce, seed + static_cast<unsigned>(lane));
      });
    }
    for (std::thread& thread : threads) thread.join();
  }

  static constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
  const unsigned seed = std::random_device{}();
  std::vector<ClosedRun> runs[std::size(SIGNALS)];
};

TEST(CloseRequestFrameRun, EveryFileComesFromTheFrameTheRequestMet) {
  const SignalLanes lanes(false);
  for (size_t lane = 0; lane < std::size(SignalLanes::SIGNALS); ++lane) {
    ASSERT_EQ(lanes.runs[lane].size(), static_cast<size_t>(RUNS_PER_SIGNAL));
    for (const ClosedRun& closed : lanes.runs[lane]) {
      SCOPED_TRACE("seed " + std::to_string(lanes.seed) + ", signal " + std::to_string(SignalLanes::SIGNALS[lane]) +
                   " after " + std::to_string(closed.delayMs) + " ms");
      EXPECT_FALSE(closed.run.timedOut);
      EXPECT_EQ(closed.run.signal, 0);
      EXPECT_EQ(closed.run.exitStatus, 0) << closed.run.err;
      EXPECT_TRUE(FromOneFrame(closed.frames)) << Described(closed.frames);
      EXPECT_TRUE(closed.temporaries.empty()) << closed.temporaries.front();
    }
  }
}

// The planted case: cut at the request, some run leaves files of two frames.
TEST(CloseRequestFrameRun, CutAtTheRequestTheFilesComeFromTwoFrames) {
  const SignalLanes lanes(true);
  int mixed = 0;
  int runs = 0;
  for (const std::vector<ClosedRun>& lane : lanes.runs) {
    for (const ClosedRun& closed : lane) {
      EXPECT_EQ(closed.run.exitStatus, 0) << closed.run.err;
      EXPECT_TRUE(EachMarked(closed.frames)) << Described(closed.frames);
      mixed += !FromOneFrame(closed.frames);
      ++runs;
    }
  }
  EXPECT_GT(mixed, 0) << "seed " << lanes.seed;
  std::printf("%d of %d runs cut at the request left files of two frames\n", mixed, runs);
}

}  // namespace

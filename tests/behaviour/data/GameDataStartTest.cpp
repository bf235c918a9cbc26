// The real program started on game folders written by make_fixture: what
// Game.dat gives is seen in the screenshots it takes, their timing and the
// settings file it writes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/fixture/GameRunner.h"
#include "tools/fixture/PngSize.h"

namespace {

// The demo game with its gamedata block replaced by gameData.
std::string MakeGame(const std::string& name, const std::string& gameData) {
  const std::string folder = fixture::MakeGameFolder(name);
  std::ifstream demo(std::string(GAME_SOURCE_DIR) + "/tools/demo/demo.fixture");
  std::string description((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
  const size_t start = description.find("gamedata");
  const size_t end = description.find("\nend\n", start);
  description.replace(start, end + 5 - start, gameData);
  const std::string path = folder + "/game.fixture";
  std::ofstream(path) << description;
  const std::string command = std::string(MAKE_FIXTURE_BINARY) + " '" + path + "' '" + folder + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return folder;
}

// Milliseconds between the writes of two files of the game folder.
int64_t MsBetweenWrites(const std::string& folder, const std::string& first, const std::string& second) {
  const auto firstTime = std::filesystem::last_write_time(std::filesystem::path(folder) / first);
  const auto secondTime = std::filesystem::last_write_time(std::filesystem::path(folder) / second);
  return std::chrono::duration_cast<std::chrono::milliseconds>(secondTime - firstTime).count();
}

// Game.dat decides the screen size (directly or through the chip size), the
// frame rate and the message language of the program's own texts. The frame
// rate is seen on the real clock: 30 frames take at least as long as their
// pacing waits, so only a lower bound is checked.
TEST(GameDataStart, GameDataDrivesTheStart) {
  constexpr int FIRST_TIMED_FRAME = 5;
  constexpr int TIMED_FRAMES = 30;
  const std::string japanese = "SEandBGM=3  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\n";
  const std::string english = "SEandBGM=3  # 0:No Sound 1:Only SE 2:Only BGM 3:SE+BGM ON\r\n";
  struct Case {
    const char* name;
    const char* gameData;
    uint32_t width, height;
    int framesPerSecond;
    const std::string& soundLine;
  } cases[] = {
      {"custom", "gamedata\n  screen 800 600\nend\n", 800, 600, 60, japanese},
      {"chip48", "gamedata\n  chip 48\nend\n", 960, 720, 60, japanese},
      {"scrambled", "gamedata\n  form scrambled 3 4 5\n  encoding shift-jis\n  screen 400 300\nend\n", 400, 300, 60,
       japanese},
      {"fps30_english", "gamedata\n  fps 30\n  language 1\nend\n", 640, 480, 30, english},
      {"fps15", "gamedata\n  fps 15\n  language 0\nend\n", 640, 480, 15, japanese},
  };
  for (const Case& c : cases) {
    const std::string folder = MakeGame(std::string("gamedata_") + c.name, c.gameData);
    fixture::GameRunOptions options;
    options.binary = GAME_BINARY;
    options.folder = folder;
    const int lastTimedFrame = FIRST_TIMED_FRAME + TIMED_FRAMES;
    options.environment = {{"GAME_TEST_FRAMES", std::to_string(lastTimedFrame + 1)},
                           {"GAME_TEST_SCREENSHOT", std::to_string(FIRST_TIMED_FRAME) + ":first.png," +
                                                        std::to_string(lastTimedFrame) + ":last.png"}};
    const fixture::GameRunResult run = fixture::RunGame(options);
    ASSERT_TRUE(run.started) << c.name;
    EXPECT_EQ(run.exitStatus, 0) << c.name << run.err;
    const auto png = fixture::ReadGameFile(folder, "first.png");
    ASSERT_TRUE(png.has_value() && png->size() >= 24) << c.name;
    const auto size = fixture::ReadPngSize(*png);
    ASSERT_TRUE(size.has_value()) << c.name;
    EXPECT_EQ(size->width, c.width) << c.name;
    EXPECT_EQ(size->height, c.height) << c.name;

    // A frame lasts 60 / rate ticks of 16.6 ms. The frames after a late one
    // (a slow screenshot, a busy machine) wait less to catch up, hence the
    // margin of a fifth.
    const int64_t framePeriodMs = static_cast<int64_t>((60 / c.framesPerSecond) * 16.6 + 0.5);
    ASSERT_TRUE(fixture::ReadGameFile(folder, "last.png").has_value()) << c.name;
    EXPECT_GE(MsBetweenWrites(folder, "first.png", "last.png"), (TIMED_FRAMES - TIMED_FRAMES / 5) * framePeriodMs)
        << c.name;

    const std::string settings = fixture::ReadGameFile(folder, "Game.ini").value_or("");
    EXPECT_NE(settings.find("\r\n" + c.soundLine), std::string::npos) << c.name << settings;
  }
}

}  // namespace

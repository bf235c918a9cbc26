// The real program started on game folders written by make_fixture: the
// screen size that Game.dat gives is the size of the screenshots it takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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
  // The demo description must hold a "gamedata" block closed by a line "end"; the span to replace
  // runs from that keyword to the first "\nend\n" after it.
  const size_t start = description.find("gamedata");
  const size_t end = description.find("\nend\n", start);
  // The + 5 covers the five characters of "\nend\n", so the block's closing line feed is replaced
  // as well; each case's gameData ends in "end\n" itself, which keeps the next text on its own
  // line.
  description.replace(start, end + 5 - start, gameData);
  const std::string path = folder + "/game.fixture";
  std::ofstream(path) << description;
  // The two paths are wrapped in single quotes for the shell that std::system runs, so they must
  // not hold a single quote themselves.
  const std::string command = std::string(MAKE_FIXTURE_BINARY) + " '" + path + "' '" + folder + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return folder;
}

TEST(GameDataStart, ScreenSizeComesFromGameData) {
  struct Case {
    const char* name;
    const char* gameData;
    uint32_t width, height;
  } cases[] = {
      {"custom", "gamedata\n  screen 800 600\nend\n", 800, 600},
      {"chip48", "gamedata\n  chip 48\nend\n", 960, 720},
      {"scrambled", "gamedata\n  form scrambled 3 4 5\n  encoding shift-jis\n  screen 400 300\nend\n", 400, 300},
  };
  for (const Case& c : cases) {
    const std::string folder = MakeGame(std::string("gamedata_") + c.name, c.gameData);
    fixture::GameRunOptions options;
    options.binary = GAME_BINARY;
    options.folder = folder;
    // The run lasts three frames on the virtual clock and asks for a screenshot written to
    // shot.png in the game folder.
    options.environment = {{"GAME_TEST_FRAMES", "3"}, {"GAME_TEST_CLOCK", "virtual"}, {"GAME_TEST_SCREENSHOT", "2:shot.png"}};
    const fixture::GameRunResult run = fixture::RunGame(options);
    ASSERT_TRUE(run.started) << c.name;
    EXPECT_EQ(run.exitStatus, 0) << c.name << run.err;
    const auto png = fixture::ReadGameFile(folder, "shot.png");
    // A PNG's width and height sit in bytes 16 to 23, after the 8-byte signature and the IHDR
    // chunk's length and type, so a shorter file cannot give a size.
    ASSERT_TRUE(png.has_value() && png->size() >= 24) << c.name;
    const auto size = fixture::ReadPngSize(*png);
    ASSERT_TRUE(size.has_value()) << c.name;
    EXPECT_EQ(size->width, c.width) << c.name;
    EXPECT_EQ(size->height, c.height) << c.name;
  }
}

}  // namespace

#include "CoreGameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "tools/fixture/BasicDataWriter.h"
#include "tools/fixture/CommonEventWriter.h"
#include "tools/fixture/FixtureFolder.h"

namespace {

// The databases by the fixture tool, which keeps each database it describes
// for the whole of its process: one process per folder.
bool WriteDatabases(const std::string& folder, bool startPosition) {
  const std::string description = folder + "/databases.fixture";
  const std::string text = std::string("database DataBase\ndatabase CDataBase\n") +
                           (startPosition ? "database SysDataBase 7 0 2 = 0\n" : "database SysDataBase 7 0 0 = 0\n");
  if (!fixture::WriteFixtureText(folder, "databases.fixture", text)) return false;
  fixture::GameRunOptions tool;
  tool.binary = MAKE_FIXTURE_BINARY;
  tool.folder = folder;
  tool.arguments = {description, folder};
  const fixture::GameRunResult run = fixture::RunGame(tool);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return run.exitStatus == 0;
}

}  // namespace

bool WriteCoreGame(const std::string& folder, const CoreGameOptions& options) {
  Game_BasicData basic;
  basic.options[BASIC_OPTION_FRAME_RATE] = static_cast<uint8_t>(options.frameRate);
  const fixture::DataFileOptions plain;
  const bool written =
      fixture::WriteFixtureFile(folder, "Data/BasicData/Game.dat", fixture::WriteBasicDataFile(basic, plain)) &&
      fixture::WriteFixtureFile(folder, "Data/BasicData/CommonEvent.dat",
                                fixture::WriteCommonEventFile(Game_CommonEvents(), plain)) &&
      WriteDatabases(folder, options.startPosition);
  EXPECT_TRUE(written);
  if (written && options.dataFolder != "Data") {
    std::filesystem::rename(std::filesystem::path(folder) / "Data", std::filesystem::path(folder) / options.dataFolder);
  }
  return written;
}

fixture::GameRunOptions CoreGameRun(const std::string& folder, int frames) {
  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  options.environment = {{"GAME_TEST_FRAMES", std::to_string(frames)},
                         {"GAME_TEST_CLOCK", "virtual"},
                         {"GAME_TEST_DISMISS_ERRORS", "1"},
                         {"GAME_TEST_DEBUG_TEXT", "debug.txt"}};
  return options;
}

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

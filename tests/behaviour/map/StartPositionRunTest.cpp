// The real program placing the player at the System DB's start position on a
// 20 x 15 map: a start off the map is reported and held on its last cell,
// also when the position doubled into half tiles passes 32 bits; an autorun
// event logs the player's half cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/FixtureFolder.h"

namespace {

std::string Description(int32_t startX, int32_t startY) {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 0 0\n  cell 7 0 1 " +
         std::to_string(startX) + "\n  cell 7 0 2 " + std::to_string(startY) +
         "\n  cell 14 99 0 0\n  cell 15 9 0 0\nend\n"
         "commonevents\n  event 0 \"Log\"\n    start autorun\n    condition 2000000 == 0\n"
         // The player's half cells into variables 1 and 2, written to the log.
         "    cmd 121 2000001 9180002 0 0x8\n    cmd 121 2000002 9180003 0 0x8\n"
         "    cmd 122 3000001 0x100 0 \"\\\\v[1] \\\\v[2]\"\n    cmd 122 3000001 0x600 0 \"Out/log.txt\" 0\n"
         "    cmd 175\n  end\nend\n";
}

TEST(StartPositionRun, AStartOffTheMapIsReportedAndHeld) {
  const std::string offTheMap = "エラー：キャラクター";
  const struct {
    const char* name;
    int32_t startX, startY;
    const char* cells;
    bool reported;
  } cases[] = {
      {"on_map", 2, 4, "4 8", false},
      {"past_right", 20, 4, "38 8", true},
      {"x_max", INT32_MAX, 4, "38 8", true},
      {"x_2_30", 1 << 30, 4, "38 8", true},
      {"y_max", 2, INT32_MAX, "4 28", true},
      // Negative positions are not refused: past half the range they stand
      // where the range's end does.
      {"x_min_half", -(1 << 30), 4, "-8 8", false},
      {"x_below_min_half", -(1 << 30) - 1, 4, "-8 8", false},
  };
  for (const auto& c : cases) {
    const std::string folder =
        MakeDescribedGame(std::string("start_position_") + c.name, Description(c.startX, c.startY));
    const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, 30));
    EXPECT_EQ(run.exitStatus, 0) << c.name << run.err;
    EXPECT_EQ(fixture::ReadGameFile(folder, "Out/log.txt").value_or("<no log>"), c.cells) << c.name;
    const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
    EXPECT_EQ(log.find(offTheMap) != std::string::npos, c.reported) << c.name << log;
  }
}

}  // namespace

// A running list whose source moves away under it: the real program counts
// the reports of its lines as before and goes on. A map event's page runs
// from a copy while the player's move to another map replaces the map's
// events; an auto-run common event runs from a copy while a ".common" file it
// inserts grows the list of common events.
#include <gtest/gtest.h>

#include <string>

#include "behaviour/interpreter/InterpreterGame.h"
#include "tests/support/GameRuns.h"

using namespace interpreter_game;

namespace {

constexpr int RUN_FRAMES = 30;
constexpr const char* HELD = "この行のエラーのうち、表示しなかったもの";

// Five runs of a store the variable store refuses with a report, then the
// end of the game.
const std::string FAILING_LINES =
    "      cmd 179 5\n      cmd 121 1500000 1 0 0xC indent 1\n      cmd 498\n      cmd 175\n";

std::string Databases(int maps) {
  std::string cells;
  for (int map = 0; map < maps; ++map) {
    const std::string row = "  cell 0 " + std::to_string(map) + " ";
    cells += row + "0 \"MapData/Map00" + std::to_string(map) + ".mps\"\n" + row + "1 -1\n" + row + "2 -1\n" + row +
             "3 0\n" + row + "4 -1\n";
  }
  return "database DataBase\nend\ndatabase CDataBase\nend\n"
         "database SysDataBase\n" +
         cells + "  cell 7 0 0 0\n  cell 7 0 1 1\n  cell 7 0 2 6\n  cell 14 99 0 0\n  cell 15 0 0 0\nend\n";
}

const std::string GAME_DATA =
    "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
    "tilesets\n  set \"Base\"\n  end\nend\n";

// Map number with events 1 to count, each with one page, idle but the
// first, whose page holds firstPage.
std::string Map(int number, int count, const std::string& firstPage) {
  std::string text = "map Data/MapData/Map00" + std::to_string(number) + ".mps\n  size 20 15\n  tileset 0\n";
  for (int id = 1; id <= count; ++id) {
    text += "  event " + std::to_string(id) + " \"E\" " + std::to_string(id % 20) + " " + std::to_string(1 + id / 20) +
            "\n    page\n" + (id == 1 ? firstPage : "") + "    end\n  end\n";
  }
  return text + "end\n";
}

// Map 0 holds the mover, whose auto-run page moves the player to map 1,
// which holds more events than map 0's events array had room for, and then
// calls map 1's event 1: the call looks for a copy of that page among its
// callers, whose source went.
std::string MapMoveGame() {
  return GAME_DATA + Map(0, 1, "      trigger 1\n      cmd 130 -2 2 2 1\n      cmd 210 1 0\n" + FAILING_LINES) +
         Map(1, 40, "") + Databases(2) + "commonevents\nend\n";
}

// The auto-run common event inserts a block of more common events than the
// list had room for; the first inserted one runs and returns.
std::string CommonGrowthGame() {
  std::string block = "commonblock extra.common\n";
  for (int id = 0; id < 40; ++id) {
    block += "  event " + std::to_string(id) + " \"X" + std::to_string(id) + "\"\n  end\n";
  }
  return GAME_DATA + Map(0, 1, "") + Databases(1) +
         "commonevents\n  event 0 \"Grower\"\n    start autorun\n    condition 2000000 == 0\n"
         "      cmd 121 2000000 1 0 0xC\n      cmd 300 0 0 \"extra.common\"\n" +
         FAILING_LINES + "  end\nend\n" + block + "end\n";
}

// The failing line's first three reports, then the count of the two held back.
void ExpectThreeReportsAndACount(const std::string& errorLog) {
  const std::vector<LoggedReport> reports = LoggedReports(errorLog);
  ASSERT_EQ(reports.size(), 4u) << errorLog;
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(reports[i].message, reports[0].message);
    EXPECT_EQ(reports[i].location, reports[0].location);
  }
  EXPECT_EQ(reports[3].message, HELD);
  EXPECT_EQ(reports[3].location, reports[0].location);
  EXPECT_EQ(reports[3].detail, "2");
}

TEST(LineReportRun, ALineRunningFromACopyIsCountedAfterItsSourceMoved) {
  const struct {
    const char* name;
    std::string game;
  } cases[] = {
      {"a move to a map of more events", MapMoveGame()},
      {"a .common insertion growing the common events", CommonGrowthGame()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = MakeDescribedGame("line_report_moved_source", c.game);
    const GameRun run = RunFrames(folder, RUN_FRAMES);
    EXPECT_EQ(run.result.signal, 0) << run.result.err.substr(0, 2000);
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.err.substr(0, 2000);
    ExpectThreeReportsAndACount(run.errorLog);
  }
}

}  // namespace

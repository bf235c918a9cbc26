// Map events' pages that call themselves, each other or through a common
// event nest one call a level: the real program refuses the call past the
// depth bound with its report every frame and goes on, where it once ran out
// of stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/interpreter/InterpreterGame.h"
#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

constexpr int RUN_FRAMES = 60;
constexpr const char* TOO_DEEP =
    "【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。";

// A 20 x 15 map holding the given events, the start on it, and the given
// common events.
std::string Game(const std::string& events, const std::string& commonEvents) {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\n  tileset 0\n  fill 0 0\n" +
         events +
         "end\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 0 0\n  cell 7 0 1 1\n  cell 7 0 2 6\n"
         "  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
         "commonevents\n" +
         commonEvents + "end\n";
}

// Event id on tile (x, 2) with one page: its trigger (2 parallel, 0 none)
// and one line.
std::string Event(int id, int trigger, const std::string& line) {
  return "  event " + std::to_string(id) + " \"E" + std::to_string(id) + "\" " + std::to_string(id + 1) +
         " 2\n    page\n      trigger " + std::to_string(trigger) + "\n      " + line + "\n    end\n  end\n";
}

TEST(EventCallRun, ARecursiveMapEventCallIsRefusedPastTheDepthBoundEveryFrame) {
  const struct {
    const char* name;
    std::string events, commonEvents, callee;
  } cases[] = {
      // The active page (-1) is named as page 0, as in the report of a missing page.
      {"a page calling itself", Event(1, 2, "cmd 210 -1 -1"), "", "マップEv 1 ページ 0"},
      // The calls alternate from depth 0: the second callee (event 2, the
      // common event) makes the refused call, from depth 501.
      {"two events calling each other", Event(1, 2, "cmd 210 2 0") + Event(2, 0, "cmd 210 1 0"), "",
       "マップEv 1 ページ 1"},
      {"event, common event, event", Event(1, 2, "cmd 210 500000 0"),
       "  event 0 \"Back\"\n    start call\n    cmd 210 1 0\n  end\n", "マップEv 1 ページ 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = MakeDescribedGame("event_call_depth", Game(c.events, c.commonEvents));
    const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, RUN_FRAMES));
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
    // A refused call every frame the report's box does not take, each naming the callee.
    const std::vector<interpreter_game::LoggedReport> reports = interpreter_game::LoggedReports(log);
    EXPECT_GE(reports.size(), static_cast<size_t>(RUN_FRAMES / 2 - 2)) << log.substr(0, 400);
    for (const interpreter_game::LoggedReport& report : reports) {
      EXPECT_EQ(report.message, TOO_DEEP);
      EXPECT_EQ(report.detail, c.callee);
    }
  }
}

}  // namespace

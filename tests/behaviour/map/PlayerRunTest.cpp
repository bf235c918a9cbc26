// The real program on fixture maps with scripted input: the player walks,
// turns and presses Enter; map events start on their triggers and write what
// they saw into a log file, which the tests read back; screenshots show a map
// event's text-input box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/image/ImageDecode.h"
#include "tests/support/GameRuns.h"
#include "tests/support/Screenshots.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/GameRunner.h"

namespace {

std::string MakeGame(const std::string& name, const std::string& description, const std::string& input) {
  const std::string folder = MakeDescribedGame(name, description);
  EXPECT_TRUE(fixture::WriteFixtureText(folder, "input.txt", input));
  return folder;
}

// Screenshots as GAME_TEST_SCREENSHOT takes them.
std::string RunForLog(const std::string& folder, int frames, const std::string& screenshots = "") {
  fixture::GameRunOptions options = HeadlessRunOptions(folder, frames);
  options.environment.push_back({"GAME_TEST_INPUT", "input.txt"});
  if (!screenshots.empty()) options.environment.push_back({"GAME_TEST_SCREENSHOT", screenshots});
  const fixture::GameRunResult run = fixture::RunGame(options);
  // The fixtures carry no images: the map drawing's reports of them are
  // expected, and the events' log is what counts.
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return fixture::ReadGameFile(folder, "Out/log.txt").value_or("<no log>");
}

// New data (split player phases), 4-way whole-tile steps. Tile 1 is a wall,
// tile 2 a counter; both block.
std::string GameData() {
  std::string flags = "    flags";
  for (int i = 0; i < 33; ++i) flags += " 0";
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\n  option 2 4\n  option 8 1\nend\n"
         "tilesets\n  set \"Base\"\n" +
         flags + " 15 143\n  end\nend\n";
}

// Maps 0 and 1; the start on tile (2, 4) of map 0; 100 variables, 10 texts.
std::string Databases() {
  std::string text = "database DataBase\nend\ndatabase CDataBase\nend\ndatabase SysDataBase\n";
  for (int map = 0; map < 2; ++map) {
    const std::string data = " " + std::to_string(map) + " ";
    text += "  cell 0" + data + "0 \"MapData/Map00" + std::to_string(map) + ".mps\"\n  cell 0" + data +
            "1 -1\n  cell 0" + data + "2 -1\n  cell 0" + data + "3 0\n  cell 0" + data + "4 -1\n";
  }
  return text + "  cell 7 0 0 0\n  cell 7 0 1 2\n  cell 7 0 2 4\n  cell 14 99 0 0\n  cell 15 9 0 0\nend\n";
}

// Appends text to string variable 1 and writes it to Out/log.txt; "\\v[n]"
// shows normal variable n.
std::string Log(const std::string& text) {
  return "      cmd 122 3000001 0x100 0 \"" + text + " \"\n      cmd 122 3000001 0x600 0 \"Out/log.txt\" 0\n";
}

std::string Copy(int variable, int source) {
  return "      cmd 121 " + std::to_string(2000000 + variable) + " " + std::to_string(source) + " 0 0x8\n";
}

std::string SetLiteral(const std::string& id, int value) {
  return "      cmd 121 " + id + " " + std::to_string(value) + " 0 0xC\n";
}

// The followers walk the player's trail: follower i repeats the player's step
// from spacing * (i + 1) steps ago, and stands still before that many steps.
TEST(PlayerRun, ConfirmTouchWalkOntoCounterAndFollowers) {
  // The player steps down from tile (2, 4), then right three times; the
  // counter event logs the cells of the first two followers.
  const int32_t pathX[] = {2, 2, 3, 4, 5};
  const int32_t pathY[] = {4, 5, 5, 5, 5};
  const int32_t steps = 4;
  for (const int32_t spacing : {1, 2, 3}) {
    std::string followers;
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t at = std::max(0, steps - spacing * (i + 1));
      followers += " " + std::to_string(2 * pathX[at]) + " " + std::to_string(2 * pathY[at]);
    }
    const std::string map =
        "map Data/MapData/Map000.mps\n  size 20 15\n  tileset 0\n  fill 0 0\n  tile 0 6 5 1\n  tile 0 5 6 2\n"
        // Above the start, with a graphic: started by Enter when faced.
        "  event 1 \"Front\" 2 3\n    page\n      graphic 5 \"\"\n" +
        Log("front") +
        "    end\n  end\n"
        // Below the start, no graphic: not from the next cell, only when stood on.
        "  event 2 \"WalkOnto\" 2 5\n    page\n" +
        Log("walkonto") +
        "    end\n  end\n"
        // On the way: starts when the player arrives on it.
        "  event 3 \"Touch\" 4 5\n    page\n      trigger 3\n" +
        Copy(1, 9180002) + Log("touch \\\\v[1]") +
        "    end\n  end\n"
        // Beyond the counter; it also writes where the first two followers stand.
        "  event 4 \"Counter\" 5 7\n    page\n      graphic 5 \"\"\n" +
        Copy(1, 9180012) + Copy(2, 9180013) + Copy(3, 9180022) + Copy(4, 9180023) +
        Log("counter \\\\v[1] \\\\v[2] \\\\v[3] \\\\v[4]") +
        "    end\n  end\nend\n"
        "map Data/MapData/Map001.mps\n  size 20 15\nend\n";
    // The spacing (system value 37) is set before the player moves.
    const std::string spacingEvent =
        "commonevents\n  event 0 \"Spacing\"\n    start autorun\n"
        "    condition 2000020 == 0\n" +
        SetLiteral("9000037", spacing) + SetLiteral("2000020", 1) + "  end\nend\n";
    // Enter facing the walk-onto event; Up turns to the blocking event; Enter;
    // Down steps onto the walk-onto event; Enter; Right to the wall across the
    // touch event; Down turns to the counter; Enter.
    const std::string input = "10 Return\n20 Up\n30 Return\n40 Down\n70 Return\n80-200 Right\n210 Down\n220 Return\n";
    const std::string folder =
        MakeGame("player_confirm_" + std::to_string(spacing), GameData() + map + Databases() + spacingEvent, input);
    // The touch event sees the player on its own cell (8).
    EXPECT_EQ(RunForLog(folder, 280), "front walkonto touch 8 counter" + followers + " ")
        << "follower spacing " << spacing;
  }
}

TEST(PlayerRun, EventTouchByARouteAutoRunAndParallelPagesThenATransfer) {
  const std::string map =
      "map Data/MapData/Map000.mps\n  size 20 15\n  tileset 0\n  fill 0 0\n"
      // Walks left toward the player; started when the player is in its way.
      "  event 1 \"Walker\" 8 4\n    page\n      graphic 5 \"\"\n      trigger 4\n"
      "      route type 1 frequency 1 options 3\n        step 1\n      end\n" +
      Copy(1, 9100012) + Log("eventtouch \\\\v[1]") + SetLiteral("1100000", 1) + SetLiteral("2000010", 1) +
      "    end\n    page\n      condition 1 1100000 == 1\n    end\n  end\n"
      // An auto-run page from variable 10 = 1.
      "  event 2 \"Auto\" 2 8\n    page\n    end\n    page\n      condition 1 2000010 == 1\n      trigger 1\n" +
      Log("autorun") + SetLiteral("2000010", 2) +
      "    end\n  end\n"
      // A parallel page counts frames while variable 10 = 2; at 5 an auto-run
      // page takes over, logs the count and transfers the player with a fade.
      "  event 3 \"Parallel\" 4 8\n    page\n    end\n    page\n      condition 1 2000010 == 2\n      trigger 2\n"
      "      cmd 121 2000011 1 0 0x100\n    end\n"
      "    page\n      condition 1 2000010 == 2\n      condition 2 2000011 >= 5\n      trigger 1\n" +
      Log("parallel \\\\v[11]") + SetLiteral("2000010", 3) +
      "      cmd 130 -2 3 6 1 16\n    end\n  end\nend\n"
      "map Data/MapData/Map001.mps\n  size 20 15\n  tileset 0\n  fill 0 0\n"
      "  event 1 \"Arrival\" 9 9\n    page\n      condition 1 2000010 == 3\n      trigger 1\n" +
      Copy(1, 9180002) + Copy(2, 9180003) + Log("arrived \\\\v[1] \\\\v[2]") + SetLiteral("2000010", 4) +
      "    end\n  end\nend\n";
  const std::string folder = MakeGame("player_events", GameData() + map + Databases() + "commonevents\nend\n", "");
  // The walker stops one tile right of the player (cell 6).
  EXPECT_EQ(RunForLog(folder, 240), "eventtouch 6 autorun parallel 5 arrived 6 12 ");
}

// Pixels of a screenshot that are not black; -1 when it cannot be read.
int32_t LitPixels(const std::string& folder, const std::string& name) {
  const DecodedImage shot = ReadScreenshot(folder, name);
  if (shot.pixels.empty()) return -1;
  return static_cast<int32_t>(
      std::count_if(shot.pixels.begin(), shot.pixels.end(), [](uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; }));
}

// A map event's parallel page asks for a text: the box of the event's own
// interpreter is drawn over the (black, imageless) map while it is open.
TEST(PlayerRun, AParallelPageDrawsItsTextInputBox) {
  const std::string map =
      "map Data/MapData/Map000.mps\n  size 20 15\n  tileset 0\n  fill 0 0\n"
      "  event 1 \"Asker\" 8 8\n    page\n      trigger 2\n      cmd 122 3000001 0x1003 20\n"
      "      cmd 122 3000001 0x600 0 \"Out/log.txt\" 0\n" +
      SetLiteral("1100000", 1) +
      "    end\n    page\n      condition 1 1100000 == 1\n    end\n  end\nend\n"
      "map Data/MapData/Map001.mps\n  size 20 15\nend\n";
  const std::string folder =
      MakeGame("player_text_input", GameData() + map + Databases() + "commonevents\nend\n", "10 text Map\n14 Return\n");
  EXPECT_EQ(RunForLog(folder, 40, "12:open.png,30:closed.png"), "Map");
  EXPECT_GT(LitPixels(folder, "open.png"), 20);
  EXPECT_EQ(LitPixels(folder, "closed.png"), 0);
}

}  // namespace

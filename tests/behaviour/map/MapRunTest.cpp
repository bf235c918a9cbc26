// The real program on a game folder with a map: a common event gives a map
// event a move route, waits for it, and writes the event's and the player's
// information and the event's name to a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

fixture::GameRunResult RunGame(const std::string& folder) { return fixture::RunGame(HeadlessRunOptions(folder, 300)); }

// Changes a byte of the file's body, so that its stored byte sum no longer
// matches.
void BreakByteSum(const std::string& folder, const std::string& file) {
  std::string bytes = fixture::ReadGameFile(folder, file).value_or("");
  ASSERT_GT(bytes.size(), 2u);
  bytes[2] = static_cast<char>(bytes[2] ^ 0xFF);
  std::ofstream(folder + "/" + file, std::ios::binary) << bytes;
}

// Tile 1 (flag index 33) is a wall; every other chip is open.
std::string TileSets() {
  std::string flags = "    flags";
  for (int i = 0; i < 33; ++i) flags += " 0";
  return "tilesets\n  set \"Base\"\n" + flags + " 15\n  end\nend\n";
}

TEST(MapRun, ACommonEventMovesAMapEventByARoute) {
  const std::string description =
      "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n" + TileSets() +
      // A 20 x 15 map with a wall at tile (4, 2) and the event on tile (2, 2).
      "map Data/MapData/Map000.mps\n  size 20 15\n  tileset 0\n  fill 0 0\n  tile 0 4 2 1\n"
      "  event 1 \"Walker\" 2 2\n    page\n    end\n  end\nend\n"
      "database DataBase\nend\ndatabase CDataBase\nend\n"
      // Map 0's file; the start on tile (1, 6) of map 0; 100 variables.
      "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
      "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 0 0\n  cell 7 0 1 1\n  cell 7 0 2 6\n"
      "  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
      "commonevents\n  event 0 \"Mover\"\n    start autorun\n    condition 2000000 == 0\n"
      // Through off; right, right, down; speed 5; up; this event's self
      // variable 3 += 7; two steps right into the wall, skipped; a jump of
      // two cells down. The route waits (option bit 2) and skips blocked steps.
      "    cmd 201 1 0\n    moveroute options 6\n"
      "      step 39\n      step 2\n      step 2\n      step 0\n      step 29 5\n      step 3\n"
      "      step 55 1100003 7\n      step 2\n      step 2\n      step 21 0 2\n    end\n"
      "    cmd 121 2000001 9100010 0 0x8\n    cmd 121 2000002 9100011 0 0x8\n"
      "    cmd 121 2000003 9100012 0 0x8\n    cmd 121 2000004 9100013 0 0x8\n"
      "    cmd 121 2000005 9100016 0 0x8\n    cmd 121 2000006 1000013 0 0x8\n"
      "    cmd 121 2000007 9180002 0 0x8\n    cmd 121 2000008 9180003 0 0x8\n"
      "    cmd 122 3000001 0 0 \"\\\\v[1] \\\\v[2] \\\\v[3] \\\\v[4] \\\\v[5] \\\\v[6] \\\\v[7] \\\\v[8] \"\n"
      "    cmd 122 3000002 0x500 0 \"<<GET_MAPEVENT_NAME_FROM_ID>>1\"\n"
      "    cmd 122 3000001 0x101 3000002\n"
      "    cmd 122 3000001 0x600 0 \"Out/map.txt\" 0\n"
      "    cmd 175\n  end\nend\n";
  const std::string folder = MakeDescribedGame("map_route", description);
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // The event ends on cell (6, 6): tile (3, 3), facing down after the jump;
  // its self variable holds 7; the player stands on cell (2, 12).
  EXPECT_EQ(fixture::ReadGameFile(folder, "Out/map.txt"), std::string("3 3 6 6 2 7 2 12 Walker"));
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value())
      << fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
}

TEST(MapRun, AMissingStartMapIsNamedByItsPathAndEndsTheRun) {
  const std::string folder = MakeDescribedGame(
      "map_missing", "gamedata\nend\n" + TileSets() +
                         "database DataBase\nend\ndatabase CDataBase\nend\n"
                         "database SysDataBase\n  cell 0 0 0 \"MapData/Nowhere.mps\"\n  cell 7 0 2 0\nend\n"
                         "commonevents\nend\n");
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_NE(run.err.find("Data/MapData/Nowhere.mps"), std::string::npos) << run.err;
}

TEST(MapRun, ADamagedTileSetFileIsSetAsideAndTheStartStops) {
  const std::string folder =
      MakeDescribedGame("map_tiles_damaged",
                        "gamedata\nend\ntilesets\n  form scrambled 1 2 3\n  set \"Base\"\n  end\nend\n"
                        "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
                        "database DataBase\nend\ndatabase CDataBase\nend\n"
                        "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 7 0 2 0\nend\n"
                        "commonevents\nend\n");
  const std::string path = folder + "/Data/BasicData/TileSetData.dat";
  ASSERT_NO_FATAL_FAILURE(BreakByteSum(folder, "Data/BasicData/TileSetData.dat"));
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_TRUE(std::filesystem::exists(path + ".broken"));
  // The reset point reports nothing to the game's files; standard error
  // names the cause and the renamed file.
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value())
      << fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("TileSetData.dat.broken"), std::string::npos) << run.err;
}

TEST(MapRun, ADamagedMapFileEndsTheRunAtOnceWithoutTheShutdown) {
  // The game sets frame skip 2, which only the shutdown writes to Game.ini,
  // and moves the player to map 1, whose byte sum no longer matches.
  const std::string folder = MakeDescribedGame(
      "map_file_damaged",
      "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n" + TileSets() +
          "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
          "map Data/MapData/Map001.mps\n  form scrambled 1 2 3\n  size 20 15\nend\n"
          "database DataBase\nend\ndatabase CDataBase\nend\n"
          "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 1 0 \"MapData/Map001.mps\"\n"
          "  cell 7 0 2 0\n  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
          "commonevents\n  event 0 \"Mover\"\n    start autorun\n    condition 2000000 == 0\n"
          "    cmd 121 9000033 2 0 0xC\n    cmd 130 -2 2 2 1\n    cmd 180 60\n    cmd 175\n  end\nend\n");
  const std::string path = folder + "/Data/MapData/Map001.mps";
  ASSERT_NO_FATAL_FAILURE(BreakByteSum(folder, "Data/MapData/Map001.mps"));
  const fixture::GameRunResult run = RunGame(folder);
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_TRUE(std::filesystem::exists(path + ".broken"));
  const std::string ini = fixture::ReadGameFile(folder, "Game.ini").value_or("");
  EXPECT_NE(ini.find("FrameSkip=0"), std::string::npos) << ini;
}

}  // namespace

// The real program on a game folder written by make_fixture: a common event
// exports a User DB type as text, edits the file with string operations,
// imports it again and reads back the cells the edit changed and added.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

TEST(DatabaseTextRun, ExportEditImportAndReadBack) {
  const std::string folder = MakeDescribedGame(
      "database_text",
      std::string() +
          "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
          "database DataBase\n"
          "  cell 0 0 0 10\n  cell 0 0 1 \"Alice\"\n  cell 0 1 0 20\n  cell 0 1 1 \"Bob\"\n"
          "  typename 0 \"Hero\"\n"
          "end\n"
          "database CDataBase\nend\n"
          "tilesets\n  set \"Base\"\n  end\nend\nmap Data/MapData/Map000.mps\n  size 20 15\nend\n"
          "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
          "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
          "commonevents\n  event 0 \"Text\"\n    start autorun\n    condition 2000000 == 0\n"
          // Export data 0 and 1 of the User DB type named Hero (count 9, cut to the two there are).
          "    cmd 251 0 0 0 0x11200 9 \"db\\\\hero.csv\" \"Hero\" \"\"\n"
          // Edit: Bob's HP 20 becomes 77, his name gets a comma, a third data is added bare.
          "    cmd 122 3000001 0x500 0 \"db/hero.csv\"\n"
          "    cmd 122 3000001 0x900 0 \"20,\" \"77,\"\n"
          "    cmd 122 3000001 0x900 0 \"Bob\" \"Robert, Jr.\"\n"
          "    cmd 122 3000001 0x100 0 \"30,Carol,\\n\"\n"
          "    cmd 122 3000001 0x600 0 \"db/hero.csv\" 1\n"
          // Import up to 5 data from data 0: the type grows to the 3 the file holds.
          "    cmd 251 0 0 0 0x200 5 \"db/hero.csv\"\n"
          // Read back: V1 = HP of data 1, V2 = HP of data 2, V3 = the data count, S2 = name of data 1.
          "    cmd 250 0 1 0 0x1200 2000001\n"
          "    cmd 250 0 2 0 0x1200 2000002\n"
          "    cmd 250 0 -1 0 0x1200 2000003\n"
          "    cmd 250 0 1 1 0x1200 3000002\n"
          "    cmd 122 3000003 0 0 \"\\\\v[1] \\\\v[2] \\\\v[3] \\\\s[2]\"\n"
          "    cmd 122 3000003 0x600 0 \"result.txt\" 0\n"
          "    cmd 175\n  end\nend\n");
  const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, 30));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "result.txt"), std::string("77 30 3 Robert, Jr."));
  EXPECT_EQ(fixture::ReadGameFile(folder, "db/hero.csv"),
            std::string("\xEF\xBB\xBF\"\",\"\",\r\n10,\"Alice\",\r\n77,\"Robert, Jr.\",\r\n30,Carol,\r\n"));
  EXPECT_FALSE(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").has_value())
      << *fixture::ReadGameFile(folder, "Game_ErrorLog.txt");
}

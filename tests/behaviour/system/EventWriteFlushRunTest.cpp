// What reaches the disk at once in a game whose event writes files every
// frame: the event's files (texts, a CSV export, copies, screenshots) are
// renamed into place without a flush, so no frame waits on the disk; a save
// is flushed, the file and then its folder, and so are the settings. The
// flush log of the test interface names every flush. Replaced files keep
// their permission bits.
#include <gtest/gtest.h>

#include <filesystem>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"

namespace {

namespace fs = std::filesystem;

constexpr int FRAMES = 20;

// A save to slot 1, then every frame: V1 += 1, two text files holding V1, a
// CSV export of type 0, both copies and all three screenshots.
std::string Description() {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\nend\n"
         "database DataBase\n  cell 0 0 0 7\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n"
         "  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
         "commonevents\n  event 0 \"Writes\"\n    start autorun\n    condition 2000000 == 0\n"
         "    cmd 220 0 1\n"
         "    cmd 170\n"
         "    cmd 121 2000001 1 0 0x100 indent 1\n"
         "    cmd 122 3000001 0 0 \"\\\\v[1]\" indent 1\n"
         "    cmd 122 3000001 0x600 0 \"count.txt\" 0 indent 1\n"
         "    cmd 122 3000001 0x600 0 \"Out/second.txt\" 0 indent 1\n"
         "    cmd 251 0 0 0 0x1200 1 \"export.csv\" \"\" \"\" indent 1\n"
         "    cmd 1000 2 0 \"source.txt\" \"copy.txt\" indent 1\n"
         "    cmd 10001 18 \"source.txt>>arrow.txt\" indent 1\n"
         "    cmd 1000 4 0 \"shot.png\" indent 1\n"
         "    cmd 1000 0 0 \"shot.jpg\" indent 1\n"
         "    cmd 10001 17 \"shot95.jpg\" indent 1\n"
         "    cmd 180 1 indent 1\n"
         "    cmd 498\n"
         "  end\nend\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(EventWriteFlushRun, FilesWrittenEveryFrameAreNeverFlushedAndASaveIsFlushedOnce) {
  const std::string folder = MakeDescribedGame("event_write_flush", Description());
  ASSERT_TRUE(fixture::WriteFixtureText(folder, "source.txt", "the source"));
  fs::create_directories(fs::path(folder) / "Out");
  fs::create_directories(fs::path(folder) / "Save");
  // Files the run replaces, with modes of their own.
  const struct {
    const char* name;
    fs::perms mode;
  } kept[] = {{"count.txt", fs::perms(0664)}, {"copy.txt", fs::perms(0600)}, {"Save/SaveData01.sav", fs::perms(0600)}};
  for (const auto& file : kept) {
    ASSERT_TRUE(fixture::WriteFixtureText(folder, file.name, "old"));
    fs::permissions(fs::path(folder) / file.name, file.mode);
  }
  fixture::GameRunOptions options = HeadlessRunOptions(folder, FRAMES);
  options.environment.push_back({"GAME_TEST_FLUSH_LOG", "flush.log"});
  const fixture::GameRunResult run = fixture::RunGame(options);
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  // The event wrote its files every frame.
  const int written = std::stoi(fixture::ReadGameFile(folder, "count.txt").value_or("0"));
  EXPECT_GE(written, FRAMES - 3);
  EXPECT_EQ(fixture::ReadGameFile(folder, "Out/second.txt"), std::to_string(written));
  for (const char* name : {"export.csv", "copy.txt", "arrow.txt", "shot.png", "shot.jpg", "shot95.jpg"}) {
    EXPECT_TRUE(fixture::ReadGameFile(folder, name).has_value()) << name;
  }
  // The settings the first start makes (the start marker after them is not
  // flushed), then the save's file and its folder are the run's only flushes.
  EXPECT_EQ(
      Lines(fixture::ReadGameFile(folder, "flush.log").value_or("")),
      (std::vector<std::string>{"file Game.ini", "folder Game.ini", "file SaveData01.sav", "folder SaveData01.sav"}));
  for (const auto& file : kept) {
    const fs::perms mode = fs::status(fs::path(folder) / file.name).permissions();
    EXPECT_TRUE(mode == file.mode) << file.name << " is " << std::oct << static_cast<unsigned>(mode);
  }
  const std::string errors = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  EXPECT_TRUE(errors.empty()) << errors;
}

}  // namespace

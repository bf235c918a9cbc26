// Symbolic links planted in a game folder lead nowhere: every command that
// takes a path from an event meets a folder link ("Out", pointing to a folder
// beside the game) and a file link ("secret.txt", pointing to a file in it);
// nothing outside the game folder is created, changed, read, listed or
// deleted, and each refusal is reported as a path that leaves the folder (in
// the game's own report, not on standard error).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string OUTSIDE = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
const std::string OUTSIDE_TEXT = "outside secret";

// Every file below the folder with its content (a link as "-> target").
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      files[name] = "<folder>";
    }
  }
  return files;
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct HostileCase {
  const char* name;
  std::string lines;    // event lines; string variable 3000001 ends up in "result.txt"
  int expectedReports;  // outside-folder reports in the log
};

TEST(HostileLinkRun, NoCommandReachesOutsideThroughALink) {
  const HostileCase cases[] = {
      {"screenshot_jpeg", "    cmd 1000 0 0 \"Out/shot.jpg\"\n", 1},
      {"screenshot_png", "    cmd 1000 4 0 \"Out/shot.png\"\n", 1},
      {"screenshot_extension", "    cmd 10001 17 \"Out/shot95.jpg\"\n", 1},
      {"make_folder", "    cmd 1000 1 0 \"Out/Made\"\n", 1},
      {"make_folder_extension", "    cmd 10001 16 \"Out/Made16\"\n", 1},
      {"copy_source_folder", "    cmd 1000 2 0 \"Out/victim.txt\" \"copy.txt\"\n", 1},
      {"copy_source_file", "    cmd 1000 2 0 \"secret.txt\" \"copy.txt\"\n", 1},
      {"copy_destination_folder", "    cmd 1000 2 0 \"source.txt\" \"Out/victim.txt\"\n", 1},
      {"copy_destination_file", "    cmd 1000 2 0 \"source.txt\" \"secret.txt\"\n", 1},
      {"copy_extension", "    cmd 10001 18 \"source.txt>>Out/new.txt\"\n    cmd 10001 18 \"secret.txt>>copy.txt\"\n",
       2},
      {"delete_through_folder", "    cmd 1000 3 0 \"Out/victim.txt\"\n", 1},
      {"delete_file_link", "    cmd 1000 3 0 \"secret.txt\"\n", 1},
      {"string_to_file_link", "    cmd 122 3000002 0 0 \"overwritten\"\n    cmd 122 3000002 0x600 0 \"secret.txt\" 0\n",
       1},
      {"string_to_file_folder", "    cmd 122 3000002 0 0 \"new\"\n    cmd 122 3000002 0x600 0 \"Out/new.txt\" 0\n", 1},
      {"csv_export_file_link", "    cmd 251 0 0 0 0x1100 1 \"secret.txt\" \"\" \"\"\n", 1},
      {"csv_export_folder", "    cmd 251 0 0 0 0x1100 1 \"Out/new.csv\" \"\" \"\"\n", 1},
      {"file_to_string", "    cmd 122 3000001 0x500 0 \"secret.txt\"\n    cmd 122 3000001 0x500 0 \"Out/victim.txt\"\n",
       0},
      {"folder_list", "    cmd 122 3000001 0x700 0 \"Out\"\n", 0},
      {"save_base_name", "    cmd 122 3000003 0 0 \"Out/Save\"\n    cmd 220 0 3000003\n", 1},
      {"save_slot_link", "    cmd 122 3000003 0 0 \"secret.txt\"\n    cmd 220 0 3000003\n    cmd 220 1 3000003\n", 2},
      // Picture file names are taken below the data folder (sound file names
      // in the sound manager's tests: this game lends no sound slots).
      {"picture_file",
       "    cmd 150 0 1 0 1 1 1 255 0 0 100 0 \"../Out/victim.txt\"\n"
       "    cmd 150 0 2 0 1 1 1 255 0 0 100 0 \"../secret.txt\"\n",
       2},
  };
  for (const HostileCase& hostile : cases) {
    SCOPED_TRACE(hostile.name);
    const std::string lines = hostile.lines + "    cmd 122 3000001 0x600 0 \"result.txt\" 0\n";
    const std::string folder =
        MakeDescribedGame(std::string("hostile_") + hostile.name, AutorunGameDescription("Hostile", lines));
    const fixture::TempFolder outsideFolder(std::string("outside_") + hostile.name);
    const fs::path outside = outsideFolder.Path();
    WriteFile(outside / "victim.txt", OUTSIDE_TEXT);
    fs::create_directories(outside / "Folder");
    fs::create_directory_symlink(outside, fs::path(folder) / "Out");
    fs::create_symlink(outside / "victim.txt", fs::path(folder) / "secret.txt");
    WriteFile(fs::path(folder) / "source.txt", "inside");
    const std::map<std::string, std::string> before = Snapshot(outside);

    const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, 30));
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Snapshot(outside), before);
    EXPECT_TRUE(fs::is_symlink(fs::path(folder) / "secret.txt"));
    const std::string result = fixture::ReadGameFile(folder, "result.txt").value_or("");
    EXPECT_EQ(result.find(OUTSIDE_TEXT), std::string::npos) << result;
    EXPECT_EQ(result.find("victim"), std::string::npos) << result;
    EXPECT_FALSE(fs::exists(fs::path(folder) / "copy.txt"));
    const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
    int reports = 0;
    for (size_t at = log.find(OUTSIDE); at != std::string::npos; at = log.find(OUTSIDE, at + 1)) ++reports;
    EXPECT_EQ(reports, hostile.expectedReports) << log;
    // The command checked the path before using it: no read met the link.
    EXPECT_EQ(run.err.find("leads outside the game folder"), std::string::npos) << run.err;
  }
}

// Copies may replace the data folder's files (a game may renew its own
// pictures); saves may not.
TEST(HostileLinkRun, SavesNeverReplaceTheDataFolderFiles) {
  const std::string lines =
      "    cmd 122 3000003 0 0 \"Data/BasicData/Game.dat\"\n"
      "    cmd 220 0 3000003\n"
      "    cmd 122 3000003 0 0 \"data/basicdata/CommonEvent.dat\"\n"
      "    cmd 220 0 3000003\n";
  const std::string folder = MakeDescribedGame("hostile_data_files", AutorunGameDescription("Data", lines));
  const std::map<std::string, std::string> before = Snapshot(fs::path(folder) / "Data");
  const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, 30));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Snapshot(fs::path(folder) / "Data"), before);
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  const std::string inData = "Dataフォルダ内の操作、または上位フォルダ(../)や(./)の指定はできません。";
  int reports = 0;
  for (size_t at = log.find(inData); at != std::string::npos; at = log.find(inData, at + 1)) ++reports;
  EXPECT_EQ(reports, 2) << log;
  // The game still starts.
  EXPECT_EQ(fixture::RunGame(HeadlessRunOptions(folder, 30)).exitStatus, 0);
}

TEST(HostileLinkRun, AStaleTemporaryLinkNeitherTakesTheSaveNorTurnsTheSlotIntoALink) {
  const std::string folder =
      MakeDescribedGame("hostile_stale_tmp", AutorunGameDescription("Save", "    cmd 220 0 1\n"));
  const fixture::TempFolder outsideFolder("outside_stale_tmp");
  const fs::path outside = outsideFolder.Path();
  WriteFile(outside / "victim.txt", OUTSIDE_TEXT);
  fs::create_directories(fs::path(folder) / "Save");
  fs::create_symlink(outside / "victim.txt", fs::path(folder) / "Save/SaveData01.sav.tmp");
  const std::map<std::string, std::string> before = Snapshot(outside);

  const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, 30));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Snapshot(outside), before);
  const fs::path slot = fs::path(folder) / "Save/SaveData01.sav";
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(slot)));
  EXPECT_GT(fs::file_size(slot), 20u);
}

}  // namespace

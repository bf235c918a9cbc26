// The program's own files in the game folder (the settings, their temporary
// file, the error log, the debug log, the test-play log and screenshots by
// key) with a link to an outside file or a pipe planted under their names: the
// outside file stays as it was, no write waits on the pipe, and the run goes
// on to its end as when the file cannot be written. Without the walk the
// first start overwrites the outside file, or hangs before its first frame.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string OUTSIDE_TEXT = "outside secret";

// A report into the error log, the debug window opened and saved, a
// screenshot by key, and a last line that shows the run reached the end.
const char* const PLANTED_LINES =
    "    cmd 1000 2 0 \"missing.txt\" \"copy.txt\"\n"
    "    cmd 180 60\n"
    "    cmd 122 3000001 0 0 \"done\"\n"
    "    cmd 122 3000001 0x600 0 \"result.txt\" 0\n";
const char* const PLANTED_KEYS = "5 F3\n10 PrintScreen\n30 DebugSave\n";

// The screenshot names of the coming minute and a half, by local time: the
// run takes one of them.
std::vector<std::string> ScreenshotNames() {
  std::vector<std::string> names;
  const std::time_t now = std::time(nullptr);
  for (std::time_t at = now - 5; at <= now + 90; ++at) {
    std::tm local{};
    localtime_r(&at, &local);
    char name[64];
    std::strftime(name, sizeof name, "ScreenShot_%Y_%m%d_%H_%M_%S.png", &local);
    names.emplace_back(name);
  }
  return names;
}

using Plant = void (*)(const fs::path& path, const fs::path& outsideFile);

void PlantLink(const fs::path& path, const fs::path& outsideFile) { fs::create_symlink(outsideFile, path); }

void PlantPipe(const fs::path& path, const fs::path&) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path; }

TEST(PlantedNameRun, TheProgramsOwnFilesNeverFollowALinkNorWaitOnAPipe) {
  const struct {
    const char* name;  // empty: every screenshot name
    const char* told;  // what standard error says of the write that failed; null: nothing
  } names[] = {
      {"Game.ini", "Game.ini"},   // the start marker and the settings
      {"Game.ini.new", nullptr},  // their temporary file, cleared before each write
      {"Game_ErrorLog.txt", nullptr},
      {"DebugLog.txt", "DebugLog.txt"},
      {"Log.txt", nullptr},  // the test-play log
      {"", nullptr},         // screenshots by key
  };
  const struct {
    const char* name;
    Plant plant;
  } plants[] = {{"link", PlantLink}, {"pipe", PlantPipe}};
  for (const auto& planted : names) {
    for (const auto& plant : plants) {
      SCOPED_TRACE(std::string(planted.name) + " as a " + plant.name);
      const std::string folder = MakeDescribedGame("planted_name", AutorunGameDescription("Planted", PLANTED_LINES));
      const fixture::TempFolder outside("planted_outside");
      outside.Write("victim.txt", OUTSIDE_TEXT);
      const std::vector<std::string> plantedNames =
          *planted.name != '\0' ? std::vector<std::string>{planted.name} : ScreenshotNames();
      for (const std::string& name : plantedNames) {
        ASSERT_NO_FATAL_FAILURE(plant.plant(fs::path(folder) / name, outside / "victim.txt"));
      }

      fixture::GameRunOptions options = ScriptedRunOptions(folder, 200, PLANTED_KEYS);
      options.arguments = {"Test_Of_Main"};
      const fixture::GameRunResult run = fixture::RunGame(options);
      EXPECT_FALSE(run.timedOut);
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(fixture::ReadGameFile(folder, "result.txt"), std::string("done"));
      std::ifstream in(outside / "victim.txt", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), OUTSIDE_TEXT);
      EXPECT_EQ(std::distance(fs::directory_iterator(outside.Path()), fs::directory_iterator()), 1);
      if (planted.told != nullptr) {
        EXPECT_NE(run.err.find(std::string("MessageBox: ")), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(planted.told), std::string::npos) << run.err;
      }
      // No screenshot was written through a planted name.
      for (const std::string& name : plantedNames) {
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(fs::path(folder) / name)) &&
                     name.starts_with("ScreenShot_"))
            << name;
      }
    }
  }
}

}  // namespace

// A save copied from another player is outside data: the loaded game meets
// whatever values it holds. Each save of the table holds one value at a far
// end of its range; the small game's auto-run event loads it and the game
// runs on it for a while, drawing it and reading every piece of information
// about it that events read, without a report. One test per save, so that
// the runs go side by side.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "save/SaveFileFormat.h"
#include "tests/support/GameRuns.h"
#include "tests/support/SmallGameSaves.h"
#include "tools/fixture/SmallGame.h"

namespace {

constexpr int LOADED_RUN_FRAMES = 120;

}  // namespace

// Tests are listed by the save's name.
void PrintTo(const FarSavedValue& far, std::ostream* out) { *out << far.name; }

namespace {

class FarSavedValueRun : public testing::TestWithParam<FarSavedValue> {};

TEST_P(FarSavedValueRun, LoadsAndRunsWithoutAReport) {
  const FarSavedValue& far = GetParam();
  const std::string folder = fixture::MakeGameFolder(std::string("far_saved_") + far.name);
  ASSERT_TRUE(fixture::WriteSmallGame(folder, SmallGameLoadingEvents()));
  Game_Snapshot save = SmallGameSave(far.mapId);
  far.set(save);
  ASSERT_TRUE(fixture::WriteFixtureFile(folder, "Save/SaveData01.sav", BuildSaveFile(save, "")));

  const fixture::GameRunResult run = fixture::RunGame(HeadlessRunOptions(folder, LOADED_RUN_FRAMES));
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  // The file passed every check (none is set aside) and nothing was reported.
  EXPECT_TRUE(fixture::ReadGameFile(folder, "Save/SaveData01.sav").has_value());
  const std::optional<std::string> errorLog = fixture::ReadGameFile(folder, "Game_ErrorLog.txt");
  EXPECT_FALSE(errorLog.has_value()) << errorLog.value_or("");
}

INSTANTIATE_TEST_SUITE_P(EverySave, FarSavedValueRun, testing::ValuesIn(FarSavedValues()),
                         [](const testing::TestParamInfo<FarSavedValue>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

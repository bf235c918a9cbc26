// Runs of the real program: start-up, the settings file, the data folder,
// the end of a run and the error log.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "core/text/TextConvert.h"
#include "tests/support/GameRuns.h"
#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/MinimalGame.h"

namespace {

using fixture::CrLfLines;
using fixture::MinimalGameOptions;

fixture::GameRunOptions CoreGameRun(const std::string& folder, int frames) {
  return fixture::MinimalGameRun(GAME_BINARY, folder, frames);
}

// The minimal game's basic data asks for Japanese messages, so the comment is
// the Japanese one.
std::string Settings(const std::string& start, const std::string& soft, const std::string& window,
                     const std::string& frameSkip = "0") {
  return "Start=" + start + "\r\nSoftModeFlag=" + soft + "\r\nWindowModeFlag=" + window +
         "\r\nSEandBGM=3  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\r\nFrameSkip=" + frameSkip +
         "\r\nProxy=\r\nProxyPort=\r\n"
         "ScreenShotFlag=1\r\nF12_Reset=1\r\nDisplay_Number=0\r\nOld_DirectX_Use=0\r\nClipBoard_Use=1\r\n"
         "MainText_to_ClipBoard=0\r\n";
}

TEST(StartAndEnd, MissingSettingsFileIsWrittenWithItsThirteenLinesAndStartZero) {
  const std::string folder = fixture::MakeGameFolder("settings_new");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  const fixture::GameRunResult run = fixture::RunGame(CoreGameRun(folder, 10));
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "Game.ini").value_or(""), Settings("0", "0", "1"));
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
}

TEST(StartAndEnd, LeftoverStartMarkerGivesTheNoticeAndASafeStart) {
  const std::string folder = fixture::MakeGameFolder("settings_leftover");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  ASSERT_TRUE(fixture::WriteFixtureText(folder, "Game.ini", "Start=1\r\nWindowModeFlag=0\r\nSEandBGM=3\r\n"));
  const fixture::GameRunResult run = fixture::RunGame(CoreGameRun(folder, 10));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("MessageBox: 起動中です、初期化処理を行っています\n前回の起動失敗を検知しました。"),
            std::string::npos)
      << run.err;
  // Window mode and software rendering, kept for the next start, which is a normal one.
  EXPECT_EQ(fixture::ReadGameFile(folder, "Game.ini").value_or(""), Settings("0", "1", "1"));
}

// The player's settings as the last run left them, a drawing-rate level
// among them: a run that changes none flushes nothing and leaves the file as
// it was (the start once wrote level 0 and the end wrote it back, flushed).
TEST(StartAndEnd, UnchangedSettingsWithADrawingRateLevelAreNeitherChangedNorFlushed) {
  for (const char* level : {"1", "2"}) {
    SCOPED_TRACE(level);
    const std::string folder = fixture::MakeGameFolder("settings_frame_skip");
    ASSERT_TRUE(fixture::WriteMinimalGame(folder));
    const std::string settings = Settings("0", "0", "1", level);
    ASSERT_TRUE(fixture::WriteFixtureText(folder, "Game.ini", settings));
    fixture::GameRunOptions options = CoreGameRun(folder, 10);
    options.environment.push_back({"GAME_TEST_FLUSH_LOG", "flush.log"});
    const fixture::GameRunResult run = fixture::RunGame(options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(fixture::ReadGameFile(folder, "flush.log").value_or(""), "");
    EXPECT_EQ(fixture::ReadGameFile(folder, "Game.ini").value_or(""), settings);
  }
}

TEST(StartAndEnd, DataFolderComesFromTheCommandLine) {
  const std::string folder = fixture::MakeGameFolder("data_folder");
  MinimalGameOptions game;
  game.dataFolder = "MyData";
  ASSERT_TRUE(fixture::WriteMinimalGame(folder, game));
  fixture::GameRunOptions options = CoreGameRun(folder, 10);
  options.arguments = {"-f", "MyData"};
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
}

TEST(StartAndEnd, AbsoluteDataFolderIsUsedAsItStandsAndRelativeOneBelowTheGameFolder) {
  // The game's data lies elsewhere; the run starts in an empty game folder.
  const std::string elsewhere = fixture::MakeGameFolder("data_elsewhere");
  MinimalGameOptions game;
  game.dataFolder = "Kept/MyData";
  ASSERT_TRUE(fixture::WriteMinimalGame(elsewhere, game));
  const std::string folder = fixture::MakeGameFolder("data_absolute");
  struct Case {
    std::string word;
    int exitStatus;
  } cases[] = {
      {elsewhere + "/Kept/MyData", 0},
      {elsewhere + "/Kept/MyData/", 0},
      // Relative: looked for below the game folder, where it is not.
      {"Kept/MyData", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    fixture::GameRunOptions options = CoreGameRun(folder, 10);
    options.arguments = {"-f", c.word};
    const fixture::GameRunResult run = fixture::RunGame(options);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    if (c.exitStatus == 0) {
      EXPECT_EQ(run.err.find("MessageBox:"), std::string::npos) << run.err;
      // The settings belong to the game folder, not to the data's folder.
      EXPECT_TRUE(fixture::ReadGameFile(folder, "Game.ini").has_value());
      EXPECT_FALSE(fixture::ReadGameFile(elsewhere, "Game.ini").has_value());
    } else {
      EXPECT_NE(run.err.find(folder + "/Kept/MyData/"), std::string::npos) << run.err;
    }
  }
}

TEST(StartAndEnd, StartedByPathFromAnotherFolderItWritesItsFilesInTheGameFolder) {
  const std::string folder = fixture::MakeGameFolder("started_by_path");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  std::filesystem::create_symlink(GAME_BINARY, folder + "/Game");
  const std::string launch = fixture::MakeGameFolder("started_from");
  fixture::GameRunOptions options = CoreGameRun(launch, 10);
  options.binary = folder + "/Game";
  options.arguments = {"Test_Of_Main"};
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // The test-play log's first line is written early in the start; it too
  // belongs to the game folder, never to the folder the player stood in.
  for (const char* name : {"Game.ini", "Log.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fixture::ReadGameFile(folder, name).has_value());
    EXPECT_FALSE(fixture::ReadGameFile(launch, name).has_value());
  }
  EXPECT_TRUE(fixture::ReadGameFile(folder, "Log.txt").value_or("").starts_with("Main"));
}

TEST(StartAndEnd, MissingDataFolderStopsWithAMessageAndStatusOneAndKeepsTheSettings) {
  const std::string folder = fixture::MakeGameFolder("no_data");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  const std::string playersOwn = "Start=0\r\nWindowModeFlag=0\r\nSEandBGM=1\r\n";
  ASSERT_TRUE(fixture::WriteFixtureText(folder, "Game.ini", playersOwn));
  fixture::GameRunOptions options = CoreGameRun(folder, 10);
  options.arguments = {"-f", "Elsewhere"};
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("MessageBox: "), std::string::npos);
  // The start stopped before reading the settings: they are not replaced by defaults.
  EXPECT_EQ(fixture::ReadGameFile(folder, "Game.ini").value_or(""), playersOwn);
}

TEST(StartAndEnd, TerminationSignalEndsARunWithStatusZero) {
  const std::string folder = fixture::MakeGameFolder("sigterm");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  fixture::GameRunOptions options = CoreGameRun(folder, 0);
  // Real time and no frame limit: only the signal ends this run.
  options.environment = {{"GAME_TEST_SCREENSHOT", "3:running.png"}};
  fixture::GameRunResult run;
  ASSERT_NO_FATAL_FAILURE(RunUntilSignal(options, "running.png", SIGTERM, &run));
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(fixture::ReadGameFile(folder, "Game.ini").value_or(""), Settings("0", "0", "1"));
}

TEST(StartAndEnd, CloseRequestDuringAnErrorBoxEndsTheRunAfterLogging) {
  const std::string folder = fixture::MakeGameFolder("close_in_box");
  MinimalGameOptions game;
  game.startPosition = false;
  ASSERT_TRUE(fixture::WriteMinimalGame(folder, game));
  fixture::GameRunOptions options = CoreGameRun(folder, 0);
  // The box waits for an answer that never comes, until the signal.
  options.environment = {{"GAME_TEST_CLOCK", "virtual"}};
  fixture::GameRunResult run;
  ASSERT_NO_FATAL_FAILURE(RunUntilSignal(options, "Game_ErrorLog.txt", SIGTERM, &run));
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // The first report was logged; the program then ends, so the second fault
  // stays silent.
  const std::vector<std::string> lines = CrLfLines(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or(""));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "--------------------");
}

TEST(StartAndEnd, FrameLimitEndsAnUnansweredErrorBox) {
  const std::string folder = fixture::MakeGameFolder("frames_in_box");
  MinimalGameOptions game;
  game.startPosition = false;
  ASSERT_TRUE(fixture::WriteMinimalGame(folder, game));
  fixture::GameRunOptions options = CoreGameRun(folder, 0);
  // No answer comes: the box's polls count as frames until the limit.
  options.environment = {{"GAME_TEST_CLOCK", "virtual"}, {"GAME_TEST_FRAMES", "20"}};
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(CrLfLines(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("")).size(), 4u);
}

TEST(StartAndEnd, DataFaultIsLoggedInFourLinesAndTheGameGoesOn) {
  const std::string folder = fixture::MakeGameFolder("data_fault");
  MinimalGameOptions game;
  game.startPosition = false;
  ASSERT_TRUE(fixture::WriteMinimalGame(folder, game));
  const fixture::GameRunResult run = fixture::RunGame(CoreGameRun(folder, 30));
  EXPECT_EQ(run.exitStatus, 0) << run.err;

  // Two database reads fail, one report each: message, location, detail and
  // the separator, every line ending in CR LF.
  const std::string log = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  const std::vector<std::string> lines = CrLfLines(log);
  ASSERT_EQ(lines.size(), 8u) << log;
  ASSERT_TRUE(log.ends_with("\r\n"));
  for (size_t report = 0; report < 2; ++report) {
    EXPECT_FALSE(lines[report * 4].empty());
    EXPECT_EQ(lines[report * 4 + 3], "--------------------");
  }

  // The debug text holds the same three texts, in the data's code page (932),
  // and the running event's line.
  const std::string debug = fixture::ReadGameFile(folder, "debug.txt").value_or("");
  auto inDataCodePage = [](const std::string& text) {
    return std::string(Utf8ToCodePage("jpn_jpn.932", text.c_str()));
  };
  EXPECT_TRUE(debug.starts_with(inDataCodePage(lines[0]) + "\r\n" + inDataCodePage(lines[1]) + "\r\n" +
                                inDataCodePage(lines[2]) + " -->["))
      << debug;
  EXPECT_EQ(lines[0], "エラー：存在しない内容番号を読みに行っています");
  EXPECT_EQ(CrLfLines(debug).size(), 6u) << debug;
}

}  // namespace

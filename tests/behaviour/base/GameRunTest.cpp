// Runs of the real program, headless, on the smallest game folder.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "tests/support/GameRuns.h"
#include "tools/fixture/GameRunner.h"
#include "tools/fixture/MinimalGame.h"
#include "tools/fixture/PngSize.h"

namespace {

fixture::GameRunOptions HeadlessRun(const std::string& folder) {
  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  return options;
}

}  // namespace

TEST(GameRun, CountedFramesEndTheRunAndScreenshotIsTakenAtItsFrame) {
  const std::string folder = fixture::MakeGameFolder("frames");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  fixture::GameRunOptions options = HeadlessRun(folder);
  options.environment = {{"GAME_TEST_FRAMES", "60"},
                         {"GAME_TEST_CLOCK", "virtual"},
                         {"GAME_TEST_SCREENSHOT", "59:shot.png,60:last.png,61:never.png"}};
  const fixture::GameRunResult run = fixture::RunGame(options);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;

  const auto png = fixture::ReadGameFile(folder, "shot.png");
  ASSERT_TRUE(png.has_value());
  ASSERT_GE(png->size(), 33u);
  EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png->substr(12, 4), "IHDR");
  const auto size = fixture::ReadPngSize(*png);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 640u);
  EXPECT_EQ(size->height, 480u);
  // Frame 61 never comes: the close request follows the 60th flip.
  EXPECT_TRUE(fixture::ReadGameFile(folder, "last.png").has_value());
  EXPECT_FALSE(fixture::ReadGameFile(folder, "never.png").has_value());
}

TEST(GameRun, TerminationSignalsAreACloseRequest) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string folder = fixture::MakeGameFolder("signal");
    ASSERT_TRUE(fixture::WriteMinimalGame(folder));
    fixture::GameRunOptions options = HeadlessRun(folder);
    // Real time and no frame limit: only the signal can end this run.
    options.environment = {{"GAME_TEST_SCREENSHOT", "2:running.png"}};
    fixture::GameRunResult run;
    ASSERT_NO_FATAL_FAILURE(RunUntilSignal(options, "running.png", signal, &run));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
  }
}

TEST(GameRun, FailedStartShowsItsBoxOnStandardErrorAndExitsWithOne) {
  const std::string folder = fixture::MakeGameFolder("failed_start");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  fixture::GameRunOptions options = HeadlessRun(folder);
  // No video driver can start, and no display for a real box.
  options.environment = {{"SDL_VIDEODRIVER", "no_such_driver"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
  const fixture::GameRunResult run = fixture::RunGame(options);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 1);
  // In the language the game's basic data asks for (Japanese here).
  EXPECT_NE(
      run.err.find("MessageBox: エラー\n起動に失敗しました。\r\nすでにGame.exeが実行されている可能性があります。"),
      std::string::npos)
      << run.err;
}

TEST(GameRun, NoDisplayAndNoDriverNamedFailsTheStartInsteadOfRunningUnseen) {
  const std::string folder = fixture::MakeGameFolder("no_display");
  ASSERT_TRUE(fixture::WriteMinimalGame(folder));
  fixture::GameRunOptions options = HeadlessRun(folder);
  // As in a remote shell: no display and nothing asked of SDL. A run that
  // wrongly starts unseen ends by the frame count with status 0.
  options.unset = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  options.environment = {{"GAME_TEST_FRAMES", "10"}, {"GAME_TEST_CLOCK", "virtual"}};
  const fixture::GameRunResult run = fixture::RunGame(options);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_NE(run.err.find("no display reachable"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("MessageBox: エラー\n起動に失敗しました。"), std::string::npos) << run.err;
}

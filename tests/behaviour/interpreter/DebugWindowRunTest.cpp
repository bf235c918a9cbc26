// The debug window and the window title of the real program, headless: F3
// opens the window in test play (emptying the debug text), the debug-text
// command fills it, and its save button writes "DebugLog.txt" with CR LF line
// ends; the title follows start-up's phases and then shows the frame rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "behaviour/interpreter/InterpreterGame.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t CMD_DEBUG_TEXT = 106;

Game_EventCommand DebugText(const std::string& text) { return Line(CMD_DEBUG_TEXT, {}, 0, {text}); }

// A game whose messages are English, so the texts checked do not depend on
// the machine's language.
std::string WriteDebugGame(const std::string& name, const Commands& lines) {
  const std::string folder = WriteGame(name, {MakeCommonEvent("debug", AUTORUN, lines)});
  Game_BasicData basic;
  basic.options[BASIC_OPTION_FRAME_RATE] = 60;
  basic.options[BASIC_OPTION_CHARSET] = 1;
  basic.options[BASIC_OPTION_LANGUAGE] = 1;
  basic.settings[BASIC_SETTING_DATA_VERSION] = 310;
  basic.settings[BASIC_SETTING_EDITOR_VERSION] = 310;
  fixture::DataFileOptions options;
  fixture::WriteFixtureFile(folder, "Data/BasicData/Game.dat", fixture::WriteBasicDataFile(basic, options));
  return folder;
}

struct DebugRun {
  fixture::GameRunResult result;
  std::string errorLog;
  std::optional<std::string> debugLog;  // DebugLog.txt
  std::string debugText;                // the debug text at shutdown
  std::string desktopLog;               // what the desktop was asked to open, a line each
  std::vector<std::string> titles;      // every window title set, in order
};

DebugRun RunGameWith(const std::string& folder, std::vector<std::string> arguments, const std::string& script,
                     int frames, const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  std::filesystem::remove(std::filesystem::path(folder) / "DebugLog.txt");
  std::filesystem::remove(std::filesystem::path(folder) / "titles.txt");
  std::filesystem::remove(std::filesystem::path(folder) / "desktop.txt");
  fixture::GameRunOptions options = ScriptedRunOptions(folder, frames, script);
  options.arguments = std::move(arguments);
  options.environment.push_back({"GAME_TEST_DEBUG_TEXT", "debug.txt"});
  options.environment.push_back({"GAME_TEST_TITLE_LOG", "titles.txt"});
  options.environment.push_back({"GAME_TEST_DESKTOP_LOG", "desktop.txt"});
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  DebugRun run;
  run.result = fixture::RunGame(options);
  run.errorLog = fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("");
  run.debugLog = fixture::ReadGameFile(folder, "DebugLog.txt");
  run.debugText = fixture::ReadGameFile(folder, "debug.txt").value_or("");
  run.desktopLog = fixture::ReadGameFile(folder, "desktop.txt").value_or("");
  std::istringstream titles(fixture::ReadGameFile(folder, "titles.txt").value_or(""));
  for (std::string line; std::getline(titles, line);) run.titles.push_back(line);
  return run;
}

// Lines before the window opens are lost with the opening; a backslash
// written in the event reaches the log as one backslash.
const Commands DEBUG_LINES{DebugText("lost"), Wait(20), DebugText("first"), DebugText("C:\\\\dir"), Wait(60), Quit()};

TEST(DebugWindowRun, F3OpensTheWindowAndItsButtonSavesTheLogWithCrLf) {
  const std::string folder = WriteDebugGame("debug_window_f3", DEBUG_LINES);
  const DebugRun run = RunGameWith(folder, {"Test_Of_Main"}, "5 F3\n40 DebugSave\n", 200);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  ASSERT_TRUE(run.debugLog.has_value()) << run.result.err;
  // Each line names where it was written.
  EXPECT_EQ(*run.debugLog, "first -->[Common0/2line]\r\nC:\\dir -->[Common0/3line]\r\n");
  // The confirmation is an error report: in the error log and after the lines.
  EXPECT_NE(run.errorLog.find("Saved the contents of the debug window to DebugLog.txt"), std::string::npos)
      << run.errorLog;
  EXPECT_EQ(run.debugText.rfind("first -->", 0), 0u) << run.debugText;
  EXPECT_NE(run.debugText.find("Saved the contents of the debug window"), std::string::npos) << run.debugText;
  // The saved log is handed to the desktop to open.
  EXPECT_TRUE(run.desktopLog.ends_with("/DebugLog.txt\n")) << run.desktopLog;
  EXPECT_EQ(std::count(run.desktopLog.begin(), run.desktopLog.end(), '\n'), 1) << run.desktopLog;
}

TEST(DebugWindowRun, WithoutTheWindowNothingIsSavedAndTheLinesAreNotKept) {
  const std::string folder = WriteDebugGame("debug_window_closed", DEBUG_LINES);
  // F3 outside test play does nothing; so does the button of no window.
  const DebugRun run = RunGameWith(folder, {}, "5 F3\n40 DebugSave\n", 200);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_FALSE(run.debugLog.has_value());
  EXPECT_EQ(run.debugText, "");
  EXPECT_EQ(run.desktopLog, "");
}

TEST(DebugWindowRun, CommandLineOpensTheWindowAtStartUp) {
  const std::string folder = WriteDebugGame("debug_window_word", DEBUG_LINES);
  // Opened before the event runs: its first line is kept too.
  const DebugRun testPlay = RunGameWith(folder, {"Test_Of_Main", "Use_Debug_Window"}, "40 DebugSave\n", 200);
  EXPECT_EQ(testPlay.result.exitStatus, 0) << testPlay.result.err;
  ASSERT_TRUE(testPlay.debugLog.has_value()) << testPlay.result.err;
  EXPECT_EQ(testPlay.debugLog->rfind("lost -->[Common0/0line]\r\nfirst -->", 0), 0u) << *testPlay.debugLog;
  // Outside test play the debug-text commands do nothing; error reports
  // still reach the window, so the second save holds the first one's report.
  const DebugRun game = RunGameWith(folder, {"Use_Debug_Window"}, "20 DebugSave\n30 DebugSave\n", 200);
  EXPECT_EQ(game.result.exitStatus, 0) << game.result.err;
  ASSERT_TRUE(game.debugLog.has_value()) << game.result.err;
  EXPECT_EQ(game.debugLog->rfind("Saved the contents of the debug window to DebugLog.txt\r\n", 0), 0u)
      << *game.debugLog;
}

// The debug text keeps to its bound: of six lines of 32 bytes the program
// holds, and writes at its end, the newest three, which fit in 100 bytes (the
// test's bound in place of 64 MiB, which the conversions of a sanitizer
// build take half a minute to fill).
TEST(DebugWindowRun, TheDebugTextKeepsItsNewestLinesWithinItsBound) {
  Commands lines;
  for (int n = 1; n <= 6; ++n) lines.push_back(DebugText(std::to_string(n) + std::string(10, 'x')));
  lines.push_back(Quit());
  const std::string folder = WriteDebugGame("debug_text_bound", lines);
  const DebugRun run =
      RunGameWith(folder, {"Test_Of_Main", "Use_Debug_Window"}, "", 60, {{"GAME_TEST_DEBUG_TEXT_BYTES", "100"}});
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_EQ(run.debugText,
            "4xxxxxxxxxx -->[Common0/3line]\r\n5xxxxxxxxxx -->[Common0/4line]\r\n6xxxxxxxxxx -->[Common0/5line]\r\n");
}

TEST(WindowTitleRun, StartUpPhasesThenTheFrameRateCaptionInTestPlay) {
  const std::string folder = WriteDebugGame("window_title_testplay", {Wait(200), Quit()});
  const DebugRun run = RunGameWith(folder, {"Test_Of_Main"}, "", 130);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  ASSERT_GE(run.titles.size(), 7u);
  // Before the platform starts: the test-play caption with the game's title.
  EXPECT_NE(run.titles[0].find("F4:Change Display / F8:Change Info"), std::string::npos) << run.titles[0];
  const std::vector<std::string> phases(run.titles.begin() + 1, run.titles.begin() + 6);
  const std::vector<std::string> expected{
      "Starting up, initializing system ||||", "Starting up, initializing system /|||",
      "Starting up, initializing system //||", "Starting up, initializing system ///|",
      "Starting up, initializing system ////"};
  EXPECT_EQ(phases, expected);
  // Then every fifth drawn frame, the frame-rate caption; after a second of
  // frames it counts about 60 drawn frames.
  EXPECT_EQ(run.titles[6].rfind("FPS[Screen", 0), 0u) << run.titles[6];
  EXPECT_EQ(run.titles.back().rfind("FPS[Screen6", 0), 0u) << run.titles.back();
}

TEST(WindowTitleRun, OutsideTestPlayTheGameCaptionIsSetOnce) {
  const std::string folder = WriteDebugGame("window_title_game", {Wait(200), Quit()});
  const DebugRun run = RunGameWith(folder, {}, "", 60);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  ASSERT_EQ(run.titles.size(), 7u);
  EXPECT_EQ(run.titles[6], run.titles[0]);
}

}  // namespace

#pragma once
// Behaviour-test runs of the real program (GAME_BINARY): game folders written
// from make_fixture descriptions, the usual headless run on the virtual
// clock, scripted input, and a run ended by a signal.
#include <gtest/gtest.h>

#include <string>

#include "tools/fixture/FixtureFolder.h"
#include "tools/fixture/GameRunner.h"

// A fresh folder named after name with the game the description describes.
inline std::string MakeDescribedGame(const std::string& name, const std::string& description) {
  const std::string folder = fixture::MakeGameFolder(name);
  EXPECT_TRUE(fixture::WriteGameFromDescription(MAKE_FIXTURE_BINARY, folder, description));
  return folder;
}

// The description of the smallest game with Japanese messages, empty
// databases, one tile set and a 20 x 15 start map, whose one common event
// (eventName) runs at the start: lines, then the end of the game.
// gameDataLines are added to its gamedata block.
inline std::string AutorunGameDescription(const std::string& eventName, const std::string& lines,
                                          const std::string& gameDataLines = "") {
  return "gamedata\n  charset 1\n  language 0\n  version 310\n  editor 310\n" + gameDataLines +
         "end\n"
         "database DataBase\nend\ndatabase CDataBase\nend\n"
         "tilesets\n  set \"Base\"\n  end\nend\n"
         "map Data/MapData/Map000.mps\n  size 20 15\nend\n"
         "database SysDataBase\n  cell 0 0 0 \"MapData/Map000.mps\"\n  cell 0 0 1 -1\n  cell 0 0 2 -1\n"
         "  cell 0 0 3 0\n  cell 0 0 4 -1\n  cell 7 0 2 0\n"
         "  cell 14 99 0 0\n  cell 15 0 0 0\nend\n"
         "commonevents\n  event 0 \"" +
         eventName + "\"\n    start autorun\n    condition 2000000 == 0\n" + lines + "    cmd 175\n  end\nend\n";
}

// A run of at most frames frames on the virtual clock, error boxes dismissed
// at once; callers add what else the run needs.
inline fixture::GameRunOptions HeadlessRunOptions(const std::string& folder, int frames) {
  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  options.environment = {
      {"GAME_TEST_FRAMES", std::to_string(frames)}, {"GAME_TEST_CLOCK", "virtual"}, {"GAME_TEST_DISMISS_ERRORS", "1"}};
  return options;
}

// The same run answering from the input script, written to the folder's "input.txt".
inline fixture::GameRunOptions ScriptedRunOptions(const std::string& folder, int frames, const std::string& script) {
  EXPECT_TRUE(fixture::WriteFixtureText(folder, "input.txt", script));
  fixture::GameRunOptions options = HeadlessRunOptions(folder, frames);
  options.environment.push_back({"GAME_TEST_INPUT", "input.txt"});
  return options;
}

// Starts the run, waits until it has written waitFile, sends it signal and
// collects its end into *run. Use under ASSERT_NO_FATAL_FAILURE.
inline void RunUntilSignal(const fixture::GameRunOptions& options, const std::string& waitFile, int signal,
                           fixture::GameRunResult* run) {
  fixture::GameProcess process;
  ASSERT_TRUE(process.Start(options));
  ASSERT_TRUE(process.WaitForFile(waitFile));
  ASSERT_TRUE(process.SendSignal(signal));
  *run = process.Finish();
}

// The key-input commands in the real program, with real polls between the
// frames: a forced key is seen by the next frame's key input, and a key held
// when a wait starts never ends it.
#include <gtest/gtest.h>

#include "behaviour/interpreter/InterpreterGame.h"
#include "tools/fixture/FixtureFolder.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t WAIT = 0x80;
constexpr int32_t KEYBOARD = 1 << 8;

TEST(KeyInputRun, ForcedConfirmAndAKeyHeldThroughTheWait) {
  Commands lines = {
      Line(125, {0x01}),  // confirm forced for the next poll
      Wait(1),
      Line(123, {CSELF + 10, 0x10}),  // confirm, not waiting
      Line(123, {CSELF + 11, 0x10}),  // the same frame: still the forced poll
      Wait(1),
      Line(123, {CSELF + 12, 0x10}),             // the next poll forces nothing
      Line(123, {CSELF + 13, WAIT | KEYBOARD}),  // A is held from before the wait
  };
  for (int32_t slot = 10; slot <= 13; ++slot) Append(lines, Print(CSELF + slot));
  lines.push_back(Quit());
  const std::string folder = WriteGame("key_input_run", {MakeCommonEvent("keys", AUTORUN, lines)});
  ASSERT_TRUE(fixture::WriteFixtureText(folder, "input.txt", "1-40 A\n50 B\n"));
  fixture::GameRunOptions options;
  options.binary = GAME_BINARY;
  options.folder = folder;
  options.environment = {{"GAME_TEST_FRAMES", "90"},
                         {"GAME_TEST_CLOCK", "virtual"},
                         {"GAME_TEST_DISMISS_ERRORS", "1"},
                         {"GAME_TEST_INPUT", "input.txt"}};
  const fixture::GameRunResult run = fixture::RunGame(options);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  // B is scan code 48: code 148; the held A (130) never answered.
  EXPECT_EQ(LoggedEvents(fixture::ReadGameFile(folder, "Game_ErrorLog.txt").value_or("")),
            (std::vector<int32_t>{10, 10, 0, 148}));
}

}  // namespace

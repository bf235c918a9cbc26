// The key-input commands in the real program, with real polls between the
// frames: a forced key is seen by the next frame's key input, and a key held
// when a wait starts never ends it.
#include <gtest/gtest.h>

#include "behaviour/interpreter/InterpreterGame.h"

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
  const GameRun run = RunScripted(folder, 90, "1-40 A\n50 B\n");
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  // B is scan code 48: code 148; the held A (130) never answered.
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{10, 10, 0, 148}));
}

}  // namespace

// Messages in the real program: each one opens, types, waits for the
// player's Enter and lets its event go on; the event writes the frame at
// which each closed.
#include <gtest/gtest.h>

#include "behaviour/interpreter/InterpreterGame.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t PARALLEL = 3;
constexpr int32_t FRAME_COUNTER = 15000100;  // self variable 0 of common event 1

Game_EventCommand Message(const std::string& text) { return Line(101, {}, 0, {text}); }

TEST(MessageRun, ThreeMessagesCloseOnScriptedEnter) {
  // After each message the event keeps the frame counter; it reports them
  // at the end (a report's box takes frames of its own).
  Commands lines;
  int32_t slot = 0;
  for (const char* text : {"One.", "\\c[1]Two, a longer line\nwith a second line.", "Three."}) {
    lines.push_back(Message(text));
    lines.push_back(Assign(CSELF + slot++, FRAME_COUNTER));
  }
  for (int32_t i = 0; i < 3; ++i) Append(lines, Print(CSELF + i));
  lines.push_back(Quit());
  const Game_CommonEvent counter = MakeCommonEvent("frames", PARALLEL, {AddTo(CSELF, 1)});
  const std::string folder = WriteGame("message_run", {MakeCommonEvent("messages", AUTORUN, lines), counter});
  // Script lines count shown frames: the game sees each in the frame after.
  // Enter in frame 2 comes while the first message opens, in frame 18 while
  // the second types (until frame 24): neither answers.
  const GameRun run = RunScripted(folder, 80, "1 Return\n11 Return\n17 Return\n39 Return\n49 Return\n");
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  // The event reads the counter in the frame after each close, before the
  // counter's own run: the frame of the close.
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{12, 40, 50}));
}

}  // namespace

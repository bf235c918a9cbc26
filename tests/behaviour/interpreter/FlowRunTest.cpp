// Common events run by the real program: flow through branches, loops and
// labels, waits counted in frames, the step budget, quitting and returning to
// the title. Values leave the game as store reports (see InterpreterGame.h).
#include <gtest/gtest.h>

#include "behaviour/interpreter/InterpreterGame.h"

using namespace interpreter_game;

namespace {

constexpr int32_t AUTORUN = 1;
constexpr int32_t PARALLEL = 3;
constexpr int32_t GREATER_EQUAL = 1;
constexpr int32_t EQUAL = 2;
constexpr int32_t LESS = 4;
// Self variable 0 of common event 1 (the frame counter below).
constexpr int32_t FRAME_COUNTER = 15000100;

Commands WithQuit(Commands lines) {
  lines.push_back(Quit());
  return lines;
}

}  // namespace

TEST(FlowRun, NestedBranchesAndLoopsWithBreakAndContinue) {
  // Pass i of five: i == 2 continues, i == 4 breaks; other passes run an
  // inner endless loop to 3 and add i to the sum: 1 + 3.
  Commands lines{SetLiteral(CSELF, 0),
                 SetLiteral(CSELF + 1, 0),
                 LoopCount(5),
                 AddTo(CSELF + 1, 1, 1),
                 IfNumber(CSELF + 1, EQUAL, 2, 1),
                 Case(1, 1),
                 Continue(2),
                 BranchEnd(1),
                 IfNumber(CSELF + 1, EQUAL, 4, 1),
                 Case(1, 1),
                 Break(2),
                 BranchEnd(1),
                 Loop(1),
                 AddTo(CSELF + 2, 1, 2),
                 IfNumber(CSELF + 2, GREATER_EQUAL, 3, 2),
                 Case(1, 2),
                 Break(3),
                 ElseCase(2),
                 AddTo(CSELF + 3, 1, 3),
                 BranchEnd(2),
                 LoopEnd(1),
                 Assign(CSELF + 2, 0, 0, 0, 0, 1),
                 Assign(CSELF, CSELF + 1, 0, 1, 0, 1),
                 LoopEnd()};
  Append(lines, Print(CSELF));
  Append(lines, Print(CSELF + 1));
  Append(lines, Print(CSELF + 3));
  const GameRun run = RunFrames(WriteGame("flow_nested", {MakeCommonEvent("nested", AUTORUN, WithQuit(lines))}), 30);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  // The else body ran twice in each of the two inner loops.
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{4, 4, 4}));
}

TEST(FlowRun, LabelJumpsBackwardForwardAndOutOfLoops) {
  Commands lines{SetLiteral(CSELF, 0), Label("top"), AddTo(CSELF, 1), IfNumber(CSELF, LESS, 3), Case(1), Jump("top", 1),
                 BranchEnd(), Jump("after"), SetLiteral(CSELF, 100), Label("after"), Loop(), Loop(1), Jump("out", 2),
                 LoopEnd(1), LoopEnd(), Label("out"),
                 // No loop is open after the jump out of two: this continue does nothing.
                 Continue(), AddTo(CSELF, 10)};
  Append(lines, Print(CSELF));
  const GameRun run = RunFrames(WriteGame("flow_labels", {MakeCommonEvent("labels", AUTORUN, WithQuit(lines))}), 30);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{13}));
}

TEST(FlowRun, WaitsCountFramesAtTheDataFrameRate) {
  // A parallel common event counts frames; the main one measures its waits.
  const Game_CommonEvent counter = MakeCommonEvent("frames", PARALLEL, {AddTo(CSELF, 1)});
  Commands lines{Assign(CSELF, FRAME_COUNTER), Wait(60), Assign(CSELF + 1, FRAME_COUNTER),
                 Assign(CSELF + 1, CSELF + 1, CSELF, 0, 1)};
  Append(lines, Print(CSELF + 1));
  lines.push_back(Assign(CSELF, FRAME_COUNTER));
  lines.push_back(Wait(0));
  lines.push_back(Wait(-5));
  lines.push_back(Assign(CSELF + 1, FRAME_COUNTER, CSELF, 0, 1));
  Append(lines, Print(CSELF + 1));
  const Game_CommonEvent waits = MakeCommonEvent("waits", AUTORUN, WithQuit(lines));
  struct {
    int frameRate;
    int32_t framesWaited;
  } cases[] = {{60, 60}, {30, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameRate);
    const GameRun run = RunFrames(WriteGame("flow_waits", {waits, counter}, c.frameRate), 200);
    EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
    // Waits of 0 and less do not stop the event.
    EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{c.framesWaited, 0}));
  }
}

TEST(FlowRun, StepLimitIsReportedOnceAndTheLoopResumes) {
  // About three steps a pass: the frame's 5,000,000 steps run out once.
  Commands lines{SetLiteral(CSELF, 0), Loop(), AddTo(CSELF, 1, 1), IfNumber(CSELF, GREATER_EQUAL, 2000000, 1),
                 Case(1, 1), Break(2), BranchEnd(1), LoopEnd(),
                 // Printed values stay below 950000.
                 Calc(CSELF + 1, CSELF, 1990000, 0, 1, 0x8)};
  Append(lines, Print(CSELF + 1));
  const GameRun run = RunFrames(WriteGame("flow_budget", {MakeCommonEvent("busy", AUTORUN, WithQuit(lines))}), 60);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{STEP_LIMIT_REPORT, 10000}));
}

TEST(FlowRun, QuitEndsTheProgramWithStatusZero) {
  Commands lines = Print(5);
  lines.push_back(Quit());
  Append(lines, Print(6));
  const GameRun run = RunFrames(WriteGame("flow_quit", {MakeCommonEvent("quit", AUTORUN, lines)}), 600);
  EXPECT_FALSE(run.result.timedOut);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{5}));
}

TEST(FlowRun, ReturnToTitleStartsTheGameAgain) {
  // Each start prints once and goes back to the title: the reset point runs
  // the auto-run event again with fresh variables.
  Commands lines{AddTo(CSELF, 7)};
  Append(lines, Print(CSELF));
  lines.push_back(ReturnToTitle());
  Append(lines, Print(99));
  const GameRun run = RunFrames(WriteGame("flow_title", {MakeCommonEvent("title", AUTORUN, lines)}), 6);
  EXPECT_EQ(run.result.exitStatus, 0) << run.result.err;
  const std::vector<int32_t> printed = LoggedEvents(run.errorLog);
  ASSERT_GE(printed.size(), 2u);
  for (const int32_t value : printed) EXPECT_EQ(value, 7);
}

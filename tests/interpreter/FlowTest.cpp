// Branches, loops and labels, each program run unprepared and prepared as a
// common event and as a map page: all give the same state. Also the
// dispatcher's step costs and the step budget.
#include "InterpreterTestSupport.h"
#include "presentation/CompiledText.h"

namespace {

constexpr int32_t GREATER = 0, EQUAL = 2, LESS = 4;

// The run's own variables 0 to 3 after running lines.
std::vector<int32_t> RunProgram(const Commands& lines, RunKind kind) {
  InterpreterWorld world({ForRunKind(lines, kind)});
  EXPECT_GT(RunKindOf(world, kind), 0);
  std::vector<int32_t> state;
  for (int32_t slot = 0; slot < 4; ++slot) state.push_back(world.Number(OwnVariable(kind, slot)));
  return state;
}

}  // namespace

TEST(Flow, ProgramsGiveTheSameStatePreparedAndUnprepared) {
  struct {
    const char* name;
    Commands lines;
    std::vector<int32_t> expected;
  } cases[] = {
      {"counted loop of 3", {LoopCount(3), AddTo(CSELF, 1, 1), LoopEnd()}, {3, 0, 0, 0}},
      {"counted loop of literal 0", {LoopCount(0), AddTo(CSELF, 1, 1), LoopEnd(), AddTo(CSELF + 1, 1)}, {0, 1, 0, 0}},
      {"counted loop of -2 from a variable",
       {SetLiteral(CSELF + 2, -2), LoopCount(CSELF + 2), AddTo(CSELF, 1, 1), LoopEnd(), AddTo(CSELF + 1, 1)},
       {0, 1, -2, 0}},
      {"continue in the last pass leaves the loop",
       {LoopCount(2), AddTo(CSELF, 1, 1), Continue(1), AddTo(CSELF + 1, 1, 1), LoopEnd(), AddTo(CSELF + 2, 1)},
       {2, 0, 1, 0}},
      {"break from a nested branch",
       {Loop(), AddTo(CSELF, 1, 1), IfNumber(CSELF, EQUAL, 5, 1), Case(1, 1), Break(2), BranchEnd(1), LoopEnd()},
       {5, 0, 0, 0}},
      {"two true conditions enter the first",
       {Line(111, {2, CSELF, 0, 0x12, CSELF, 0, 0x11}), Case(1), AddTo(CSELF + 1, 1, 1), Case(2),
        AddTo(CSELF + 2, 1, 1), BranchEnd()},
       {0, 1, 0, 0}},
      {"nothing holds: the else label",
       {IfNumber(CSELF, GREATER, 0), Case(1), AddTo(CSELF + 1, 1, 1), ElseCase(), AddTo(CSELF + 2, 1, 1), BranchEnd(),
        AddTo(CSELF + 3, 1)},
       {0, 0, 1, 1}},
      {"nothing holds without else",
       {IfNumber(CSELF, GREATER, 0), Case(1), AddTo(CSELF + 1, 1, 1), BranchEnd(), AddTo(CSELF + 3, 1)},
       {0, 0, 0, 1}},
      {"three conditions, the third holds",
       {Line(111, {3, CSELF, 1, 0x10, CSELF, 2, 0x10, CSELF, 0, 0x12}), Case(1), AddTo(CSELF + 1, 1, 1), Case(2),
        AddTo(CSELF + 2, 1, 1), Case(3), AddTo(CSELF + 3, 5, 1), ElseCase(), AddTo(CSELF + 3, 100, 1), BranchEnd()},
       {0, 0, 0, 5}},
      {"branch states per indent",
       {IfNumber(CSELF, EQUAL, 0), Case(1), IfNumber(CSELF, LESS, 0, 1), Case(1, 1), AddTo(CSELF + 1, 1, 2),
        ElseCase(1), AddTo(CSELF + 2, 1, 2), BranchEnd(1), AddTo(CSELF + 3, 1, 1), ElseCase(), AddTo(CSELF + 1, 9, 1),
        BranchEnd()},
       {0, 0, 1, 1}},
      {"label jump back into a counted loop runs its rest once more",
       {LoopCount(2), AddTo(CSELF, 1, 1), Label("in", 1), AddTo(CSELF + 1, 1, 1), LoopEnd(),
        IfNumber(CSELF + 2, EQUAL, 0), Case(1), SetLiteral(CSELF + 2, 1, 1), Jump("in", 1), BranchEnd()},
       {2, 3, 1, 0}},
      {"label jump forward out of two loops",
       {Loop(), Loop(1), AddTo(CSELF, 1, 2), Jump("out", 2), LoopEnd(1), LoopEnd(), Label("out"), Continue(),
        AddTo(CSELF + 1, 1)},
       {1, 1, 0, 0}},
      {"a missing label does nothing", {Jump("nowhere"), AddTo(CSELF, 1)}, {1, 0, 0, 0}},
      {"nested counted loops",
       {LoopCount(3), AddTo(CSELF, 1, 1), LoopCount(2, 1), AddTo(CSELF + 1, 1, 2), LoopEnd(1), AddTo(CSELF + 2, 1, 1),
        LoopEnd()},
       {3, 6, 3, 0}},
      {"comments between lines",
       {Line(103), Line(103), AddTo(CSELF, 1), Line(103), Line(0), Line(5), Line(600)},
       {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (const RunKind kind : RUN_KINDS)
      EXPECT_EQ(RunProgram(c.lines, kind), c.expected) << c.name << " " << RunKindName(kind);
  }
}

TEST(Flow, OneConditionNumberBranchesGiveTheirComparisonInEveryRun) {
  // Three passes of a loop: a branch of one condition with its case and
  // else labels, an add after it, and a branch that breaks on the third
  // pass. Each kind of run, and each with the condition's line given an
  // unused argument more, which only the branch handler runs, enters the
  // case on every pass when the comparison holds and the else label when not.
  constexpr int32_t LEFT = CSELF + 3, RIGHT = CSELF + 4;
  struct {
    const char* name;
    int32_t left;
    int32_t comparison;
    int32_t right;
    bool holds;
  } cases[] = {
      {"5 > 3", 5, 0, 3, true},
      {"3 > 3", 3, 0, 3, false},
      {"3 >= 3", 3, 1, 3, true},
      {"2 >= 3", 2, 1, 3, false},
      {"-7 == -7", -7, 2, -7, true},
      {"7 == -7", 7, 2, -7, false},
      {"3 <= 3", 3, 3, 3, true},
      {"4 <= 3", 4, 3, 3, false},
      {"-5 < 3", -5, 4, 3, true},
      {"3 < 3", 3, 4, 3, false},
      {"1 != 2", 1, 5, 2, true},
      {"2 != 2", 2, 5, 2, false},
      {"1110b has 0110b", 14, 6, 6, true},
      {"1010b lacks 0110b", 10, 6, 6, false},
      {"comparison 7 never holds", 3, 7, 3, false},
  };
  for (const auto& c : cases) {
    for (const bool rightIsVariable : {false, true}) {
      for (const bool unusedArgument : {false, true}) {
        std::vector<int32_t> condition = {1, LEFT, rightIsVariable ? RIGHT : c.right,
                                          c.comparison | (rightIsVariable ? 0 : 0x10)};
        if (unusedArgument) condition.push_back(0);
        const Commands lines = {SetLiteral(LEFT, c.left),
                                SetLiteral(RIGHT, c.right),
                                Loop(),
                                Line(111, condition, 1),
                                Case(1, 1),
                                AddTo(CSELF, 1, 2),
                                ElseCase(1),
                                AddTo(CSELF + 1, 1, 2),
                                BranchEnd(1),
                                AddTo(CSELF + 2, 1, 1),
                                IfNumber(CSELF + 2, 1, 3, 1),
                                Case(1, 1),
                                Break(2),
                                BranchEnd(1),
                                LoopEnd()};
        const std::vector<int32_t> expected = c.holds ? std::vector{3, 0, 3, c.left} : std::vector{0, 3, 3, c.left};
        for (const RunKind kind : RUN_KINDS) {
          EXPECT_EQ(RunProgram(lines, kind), expected)
              << c.name << (rightIsVariable ? ", a variable" : ", a literal") << " on the right"
              << (unusedArgument ? ", with an unused argument " : " ") << RunKindName(kind);
        }
      }
    }
  }
}

TEST(Flow, StringBranchComparisons) {
  constexpr int32_t STRING = 3000000;
  // Words: left string ID, then the comparison in bits 28-31 (0 equal, 1 not
  // equal, 2 contains, 3 begins with); the right side is the line's text.
  struct {
    int32_t comparison;
    const char* right;
    int32_t expectedCase;
  } cases[] = {{0, "abc", 1}, {0, "ab", 0}, {1, "ab", 1}, {2, "bc", 1}, {2, "", 1},
               {2, "x", 0},   {3, "ab", 1}, {3, "bc", 0}, {4, "abc", 0}};
  for (const auto& c : cases) {
    InterpreterWorld world(
        {{Line(112, {1, STRING | (c.comparison << 28)}, 0, {c.right}), Case(1), SetLiteral(CSELF, 1, 1), BranchEnd()}});
    gVariables.SetString(STRING, nullptr, "abc");
    world.Run(0);
    EXPECT_EQ(world.Number(CommonSelf(0, 0)), c.expectedCase) << c.comparison << " " << c.right;
  }
}

TEST(Flow, StringBranchSearchesSkipCodeSequences) {
  constexpr int32_t STRING = 3000000;
  // "\mx[1784]" compiles to 01 05 18 78 0E 01: its payload holds the byte "x".
  const std::string moved = CompileTextCodes({}, "\\mx[1784]");
  struct {
    std::string left;
    int32_t comparison;
    const char* right;
    int32_t expectedCase;
  } cases[] = {{moved, 2, "x", 0}, {moved + "x", 2, "x", 1}, {moved + "x", 3, "x", 0}, {"x" + moved, 3, "x", 1}};
  for (const auto& c : cases) {
    InterpreterWorld world(
        {{Line(112, {1, STRING | (c.comparison << 28)}, 0, {c.right}), Case(1), SetLiteral(CSELF, 1, 1), BranchEnd()}});
    gVariables.SetString(STRING, nullptr, c.left);
    world.Run(0);
    EXPECT_EQ(world.Number(CommonSelf(0, 0)), c.expectedCase) << c.comparison << " " << c.left.size();
  }
}

TEST(Flow, StepCostsOfLines) {
  // Lines without a handler, labels and comments cost a step each; a run of
  // comments folded by the preparation costs one.
  auto steps = [](const Commands& lines, bool prepared) {
    InterpreterWorld world({lines});
    PrepareIf(prepared);
    world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
    gCommandStepCount = 0;
    world.interpreter.Update();
    EXPECT_FALSE(world.interpreter.IsRunning());
    return gCommandStepCount;
  };
  const int32_t base = steps({}, false);
  EXPECT_EQ(steps({Line(5), Line(600), Line(-2), Line(10000), Line(999999)}, false), base + 5);
  EXPECT_EQ(steps({Label("a"), Line(103)}, true), base + 2);
  EXPECT_EQ(steps({Line(103), Line(103), Line(103)}, false), base + 3);
  EXPECT_EQ(steps({Line(103), Line(103), Line(103)}, true), base + 1);
  // A result-deciding line that goes on costs its pass, not a step of its own.
  EXPECT_EQ(steps({Wait(0)}, false), base + 1);
}

TEST(Flow, PlainLinesRunOneAfterAnotherCostAStepEach) {
  // Five passes of an add, a branch with its case and else labels and its
  // end, and the loop end: 7 lines a pass and the counted loop's line. The
  // same lines with the add and the branch given an unused argument, which
  // only their handlers run, cost as much and give the same.
  struct Run {
    int32_t steps;
    std::vector<int32_t> own;  // self variables 0 to 2
  };
  auto run = [](const Commands& lines) {
    InterpreterWorld world({lines});
    world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
    gCommandStepCount = 0;
    world.interpreter.Update();
    EXPECT_FALSE(world.interpreter.IsRunning());
    return Run{gCommandStepCount,
               {world.Number(CommonSelf(0, 0)), world.Number(CommonSelf(0, 1)), world.Number(CommonSelf(0, 2))}};
  };
  auto passes = [](const Game_EventCommand& add, const Game_EventCommand& branch) {
    return Commands{LoopCount(5),           add,          branch,   Case(1, 1), AddTo(CSELF + 1, 1, 2), ElseCase(1),
                    AddTo(CSELF + 2, 1, 2), BranchEnd(1), LoopEnd()};
  };
  const int32_t base = run({}).steps;
  const struct {
    const char* name;
    Commands lines;
  } variants[] = {
      {"plain", passes(AddTo(CSELF, 1, 1), IfNumber(CSELF, EQUAL, 3, 1))},
      {"handled", passes(Line(121, {CSELF, 1, 0, 1 << 8, 0}, 1), Line(111, {1, CSELF, 3, EQUAL | 0x10, 0}, 1))},
  };
  for (const auto& variant : variants) {
    const Run result = run(variant.lines);
    EXPECT_EQ(result.steps, base + 1 + 5 * 7) << variant.name;
    EXPECT_EQ(result.own, (std::vector<int32_t>{5, 1, 4})) << variant.name;
  }
}

TEST(Flow, StepLimitReportsOncePausesAndLetsOthersRun) {
  InterpreterWorld world({{Loop(), AddTo(CSELF, 1, 1), LoopEnd()}, {AddTo(CSELF, 1)}});
  Game_Interpreter other;
  other.Setup(false);
  world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
  gCommandStepCount = 0;
  world.interpreter.Update();
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  // Three frames' worth of wait, the first counted in the frame of the report.
  EXPECT_EQ(world.interpreter.waitFrames, 2);
  const int32_t counted = world.Number(CommonSelf(0, 0));
  EXPECT_GT(counted, 2000000);
  // The count starts again: another interpreter runs in the same frame.
  other.Start(gCommonEvents[1].commands, -1, 1);
  other.Update();
  EXPECT_FALSE(other.IsRunning());
  EXPECT_EQ(world.Number(CommonSelf(1, 0)), 1);
  for (int frame = 0; frame < 2; ++frame) {
    gCommandStepCount = 0;
    world.interpreter.Update();
  }
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), counted);
  EXPECT_TRUE(TakeRecordedErrors().empty());
  gCommandStepCount = 0;
  world.interpreter.Update();
  EXPECT_GT(world.Number(CommonSelf(0, 0)), counted);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

TEST(Flow, TheBudgetStopsEveryRunKindOnTheSameLine) {
  // An endless loop of an add: every kind of run spends a step a line, so
  // the frame's budget stops each after as many adds, and the frame after
  // the report's wait goes on from the same line.
  std::vector<std::vector<int32_t>> counts;
  for (const RunKind kind : RUN_KINDS) {
    SCOPED_TRACE(RunKindName(kind));
    InterpreterWorld world({ForRunKind({Loop(), AddTo(CSELF, 1, 1), LoopEnd()}, kind)});
    EXPECT_EQ(RunKindOf(world, kind, 1), -1);
    const int32_t first = world.Number(OwnVariable(kind, 0));
    EXPECT_EQ(world.RunStarted(3), -1);
    counts.push_back({first, world.Number(OwnVariable(kind, 0)), world.interpreter.programCounter});
    EXPECT_EQ(TakeRecordedErrors().size(), 2u);
  }
  EXPECT_GT(counts[0][0], 2000000);
  EXPECT_GT(counts[0][1], counts[0][0]);
  EXPECT_EQ(counts[1], counts[0]);
  EXPECT_EQ(counts[2], counts[0]);
}

TEST(Flow, QuitAndReturnToTitleEndTheEventAndSetTheRunState) {
  struct {
    int32_t code;
    int32_t runState;
    int32_t restartKind;
  } cases[] = {{175, RUN_STATE_QUIT, RESTART_KIND_NONE},
               {174, RUN_STATE_RESET, RESTART_KIND_RETURN_TO_TITLE},
               {172, RUN_STATE_RUNNING, RESTART_KIND_NONE}};
  const RestoreGlobals restore(gRestartKind);
  for (const auto& c : cases) {
    InterpreterWorld world({{Line(c.code), AddTo(CSELF, 1)}});
    gRestartKind = RESTART_KIND_NONE;
    EXPECT_EQ(world.Run(0), 1);
    EXPECT_EQ(gSceneState.runState, c.runState) << c.code;
    EXPECT_EQ(gRestartKind, c.restartKind) << c.code;
    EXPECT_EQ(world.Number(CommonSelf(0, 0)), 0) << c.code;
  }
}

TEST(Flow, BrokenStructureDoesNotRunAway) {
  // A list without its end line, jumps past the end, loop ends without loops.
  InterpreterWorld world({{LoopEnd(), Line(498000), Line(103000), Line(111002), AddTo(CSELF, 1)}});
  Game_CommandList noEnd{AddTo(CSELF, 1)};
  EXPECT_GT(world.Run(0), 0);
  world.interpreter.Start(noEnd, -1, 0);
  EXPECT_EQ(world.RunStarted(), 1);
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 2);
}

TEST(Flow, LabelNamesHaveTheirSubstitutionsFilledIn) {
  // The jump names "\v[0]", which is 2 while it runs; the label "2" is found.
  InterpreterWorld world({{SetLiteral(VARIABLE, 2), Jump("\\v[0]"), AddTo(CSELF, 1), Label("2"), AddTo(CSELF + 1, 1)}});
  world.Run(0);
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 0);
  EXPECT_EQ(world.Number(CommonSelf(0, 1)), 1);
}

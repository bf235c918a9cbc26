// The variable operation, every assignment and calculation with its edge
// values, on map pages and in common events, unprepared and prepared.
// Unprepared results are limited to +-2000000000; prepared ones wrap.
#include <algorithm>
#include <climits>
#include <utility>

#include "InterpreterTestSupport.h"
#include "interpreter/VariableOperationForm.h"

namespace {

struct OperationCase {
  const char* name;
  int32_t destination;
  int32_t a;
  int32_t b;
  int32_t assignment;
  int32_t calculation;
  int32_t unprepared;
  int32_t prepared;
};

// Destination self variable 0 starts at destination; a and b come from self
// variables 1 and 2, stored directly so that every 32-bit value can be given,
// and the line still qualifies for preparation.
int32_t RunOperation(const OperationCase& c, int32_t flags, RunKind kind) {
  InterpreterWorld world({ForRunKind(
      {Line(121, {CSELF, CSELF + 1, CSELF + 2, flags | OperationFlags(c.assignment, c.calculation)})}, kind)});
  gVariables.SetNumber(OwnVariable(kind, 0), c.destination);
  gVariables.SetNumber(OwnVariable(kind, 1), c.a);
  gVariables.SetNumber(OwnVariable(kind, 2), c.b);
  EXPECT_EQ(RunKindOf(world, kind), 1) << c.name;
  if (kind == RunKind::PREPARED && (flags & 0xFF) == 0) {
    EXPECT_TRUE(gCommonEvents[0].commands[0].prepared) << c.name;
  }
  EXPECT_TRUE(TakeRecordedErrors().empty()) << c.name;
  return world.Number(OwnVariable(kind, 0));
}

constexpr int32_t SET = 0, ADD = 1, SUB = 2, MUL = 3, DIV = 4, MOD = 5, MAX = 6, MIN = 7, ABS = 8, ANGLE = 9, SINE = 10,
                  COSINE = 11, NOTHING = 12;
constexpr int32_t PLUS = 0, MINUS = 1, TIMES = 2, DIVIDED = 3, REMAINDER = 4, AND = 5;

}  // namespace

TEST(VariableOperation, EveryOperatorWithItsEdgeValues) {
  const OperationCase cases[] = {
      {"a + b", 0, 3, 4, SET, PLUS, 7, 7},
      {"a + b past the top", 0, 1500000000, 1500000000, SET, PLUS, 2000000000, -1294967296},
      {"a - b past the bottom", 0, -1500000000, 1500000000, SET, MINUS, -2000000000, 1294967296},
      {"a x b past the top", 0, 100000, 100000, SET, TIMES, 2000000000, 1410065408},
      {"a / b", 0, -7, 2, SET, DIVIDED, -3, -3},
      {"a / 0 keeps a", 0, 7, 0, SET, DIVIDED, 7, 7},
      {"INT_MIN / -1 wraps", 0, INT_MIN, -1, SET, DIVIDED, INT_MIN, INT_MIN},
      {"a mod b", 0, -7, 3, SET, REMAINDER, -1, -1},
      {"a mod 0 is 0", 0, 7, 0, SET, REMAINDER, 0, 0},
      {"INT_MIN mod -1 is 0", 0, INT_MIN, -1, SET, REMAINDER, 0, 0},
      {"a and b", 0, 12, 10, SET, AND, 8, 8},
      {"+= past the top", 2000000000, 1000, 0, ADD, PLUS, 2000000000, 2000001000},
      {"-= past the bottom", INT_MIN, 1, 0, SUB, PLUS, -2000000000, INT_MAX},
      {"*= past the top", 70000, 70000, 0, MUL, PLUS, 2000000000, 605032704},
      {"/= 0 keeps the destination", 9, 0, 0, DIV, PLUS, 9, 9},
      {"/= -1 of INT_MIN wraps", INT_MIN, -1, 0, DIV, PLUS, INT_MIN, INT_MIN},
      {"%= 0 is 0", 9, 0, 0, MOD, PLUS, 0, 0},
      {"%=", -9, 4, 0, MOD, PLUS, -1, -1},
      {"max", 5, 3, 0, MAX, PLUS, 5, 5},
      {"min", 5, 3, 0, MIN, PLUS, 3, 3},
      {"abs", 0, -7, 0, ABS, PLUS, 7, 7},
      // The handler limits INT_MIN + 0 before taking its size.
      {"abs of INT_MIN", 0, INT_MIN, 0, ABS, PLUS, 2000000000, INT_MIN},
      {"angle up", 0, 0, 10, ANGLE, PLUS, 900, 900},
      {"angle left", 0, -10, 0, ANGLE, PLUS, 1800, 1800},
      // Negative angles round one apart (expected).
      {"angle down", 0, 0, -10, ANGLE, PLUS, 2700, 2699},
      {"sine of 90 degrees", 0, 900, 0, SINE, PLUS, 1000, 1000},
      {"sine is truncated", 0, 300, 0, SINE, PLUS, 499, 499},
      {"cosine of 90 degrees", 0, 900, 0, COSINE, PLUS, 0, 0},
      {"assignment 12 stores nothing", 44, 1, 0, NOTHING, PLUS, 44, 44},
  };
  for (const OperationCase& c : cases) {
    for (const RunKind kind : RUN_KINDS) {
      EXPECT_EQ(RunOperation(c, 0, kind), kind == RunKind::PREPARED ? c.prepared : c.unprepared)
          << c.name << " " << RunKindName(kind);
    }
  }
}

TEST(VariableOperation, FlagsOfTheHandler) {
  const OperationCase cases[] = {
      // Flag 0x1 limits to six digits, but never an angle.
      {"six digits", 0, 1234567, 0, SET, PLUS, 999999, 0},
      {"six digits below", 0, -1234567, 0, SET, PLUS, -999999, 0},
      {"angle unlimited", 0, 0, -10, ANGLE, PLUS, 2700, 0},
      // Real mode keeps the fraction inside one command: 2 *= 7 / 2 is 7.
      {"real mode", 2, 7, 2, MUL, DIVIDED, 7, 0},
      {"real %= 0.5 counts as 1", 5, 1, 2, MOD, DIVIDED, 0, 0},
      {"real x limited", 0, 100000, 100000, SET, TIMES, 2000000000, 0},
  };
  const int32_t flags[] = {0x1, 0x1, 0x1, 0x2, 0x2, 0x2};
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Lines with flags are never prepared.
    for (const RunKind kind : RUN_KINDS) {
      EXPECT_EQ(RunOperation(cases[i], flags[i], kind), cases[i].unprepared)
          << cases[i].name << " " << RunKindName(kind);
    }
  }
  InterpreterWorld world(
      {{SetLiteral(CSELF, 2), Line(121, {CSELF, 7, 2, VARIABLE_FLAG_REAL | OperationFlags(MUL, DIVIDED)}),
        SetLiteral(CSELF + 1, 2), Line(121, {CSELF + 1, 7, 2, OperationFlags(MUL, DIVIDED)})}});
  world.Run(0);
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 7);
  EXPECT_EQ(world.Number(CommonSelf(0, 1)), 6);
}

TEST(VariableOperation, TheFrequentFormsRepeatedInALoopKeepTheirLimits) {
  // The dispatcher runs a line of the frequent forms (=, += and -= of a + b
  // or a - b) that ran once before in the same frame from what it learned
  // then: four passes give what four separate runs give.
  struct RepeatCase {
    const char* name;
    int32_t destination;
    int32_t a;  // self variable 1
    int32_t b;  // self variable 2
    int32_t assignment;
    int32_t calculation;
    int32_t flags;
    int32_t unprepared;
    int32_t prepared;
  };
  const RepeatCase cases[] = {
      {"+= a + b", 5, 2, 1, ADD, PLUS, 0, 17, 17},
      {"-= a - b", 5, 2, 7, SUB, MINUS, 0, 25, 25},
      {"= a - b", 5, 2, 7, SET, MINUS, 0, -5, -5},
      {"+= stops at the top", 1999999998, 1, 0, ADD, PLUS, 0, 2000000000, 2000000002},
      {"-= stops at the bottom", -1999999998, 1, 0, SUB, PLUS, 0, -2000000000, -2000000002},
      {"a - INT_MIN is limited before -=", 0, 0, INT_MIN, SUB, MINUS, 0, -2000000000, 0},
      {"= a + b limited at the top", 0, INT_MAX, INT_MAX, SET, PLUS, 0, 2000000000, -2},
      // Lines with flags are never prepared.
      {"+= with six digits", 999997, 1, 0, ADD, PLUS, VARIABLE_FLAG_SIX_DIGITS, 999999, 999999},
      {"-= with six digits", -999997, 1, 0, SUB, PLUS, VARIABLE_FLAG_SIX_DIGITS, -999999, -999999},
      {"= with six digits", 0, 1500000, 1, SET, MINUS, VARIABLE_FLAG_SIX_DIGITS, 999999, 999999},
  };
  for (const RepeatCase& c : cases) {
    for (const RunKind kind : RUN_KINDS) {
      InterpreterWorld world({ForRunKind(
          {LoopCount(4),
           Line(121, {CSELF, CSELF + 1, CSELF + 2, c.flags | OperationFlags(c.assignment, c.calculation)}, 1),
           LoopEnd()},
          kind)});
      gVariables.SetNumber(OwnVariable(kind, 0), c.destination);
      gVariables.SetNumber(OwnVariable(kind, 1), c.a);
      gVariables.SetNumber(OwnVariable(kind, 2), c.b);
      EXPECT_EQ(RunKindOf(world, kind), 1) << c.name;
      EXPECT_EQ(world.Number(OwnVariable(kind, 0)), kind == RunKind::PREPARED ? c.prepared : c.unprepared)
          << c.name << " " << RunKindName(kind);
    }
    // a and b as literals of the line, which the dispatcher adds as one
    // number from the second pass on. Lines with flags are never prepared.
    const int32_t literals = VARIABLE_FLAG_A_LITERAL | VARIABLE_FLAG_B_LITERAL;
    for (const RunKind kind : RUN_KINDS) {
      InterpreterWorld world({ForRunKind(
          {LoopCount(4),
           Line(121, {CSELF, c.a, c.b, literals | c.flags | OperationFlags(c.assignment, c.calculation)}, 1),
           LoopEnd()},
          kind)});
      gVariables.SetNumber(OwnVariable(kind, 0), c.destination);
      EXPECT_EQ(RunKindOf(world, kind), 1) << c.name;
      EXPECT_EQ(world.Number(OwnVariable(kind, 0)), c.unprepared) << c.name << " literals " << RunKindName(kind);
    }
  }
}

TEST(VariableOperation, RepeatedLinesReadTheirOperandsAnewAndShareNothing) {
  // A line that reads its own destination, one that reads what the line
  // before wrote, and adds after them: ten, or more than are remembered at
  // once, so that lines 64 apart share a place in the memo.
  for (const int32_t adds : {10, 70}) {
    Commands lines = {LoopCount(3), Assign(CSELF, CSELF, 1, SET, PLUS, 1),
                      Assign(CSELF + 1, CSELF, CSELF + 1, SET, PLUS, 1)};
    for (int32_t i = 0; i < adds; ++i) lines.push_back(AddTo(CSELF + 10 + i, i + 1, 1));
    lines.push_back(LoopEnd());
    for (const RunKind kind : RUN_KINDS) {
      InterpreterWorld world({ForRunKind(lines, kind)});
      EXPECT_EQ(RunKindOf(world, kind), 1) << RunKindName(kind);
      EXPECT_EQ(world.Number(OwnVariable(kind, 0)), 3) << RunKindName(kind);
      EXPECT_EQ(world.Number(OwnVariable(kind, 1)), 1 + 2 + 3) << RunKindName(kind);
      for (int32_t i = 0; i < adds; ++i) {
        EXPECT_EQ(world.Number(OwnVariable(kind, 10 + i)), 3 * (i + 1)) << i << " " << RunKindName(kind);
      }
    }
  }
}

TEST(VariableOperation, AdditionsOfLiteralsFollowEveryWriteOfTheirCell) {
  // Three passes of x += 1, x = x + 5, x += 1, y -= 2, x += 3: each addition
  // adds to what the line before it stored, whichever line that was.
  const Commands lines = {LoopCount(3),
                          AddTo(CSELF, 1, 1),
                          Assign(CSELF, CSELF, 5, SET, PLUS, 1),
                          AddTo(CSELF, 1, 1),
                          Assign(CSELF + 1, 2, 0, SUB, PLUS, 1),
                          AddTo(CSELF, 3, 1),
                          LoopEnd()};
  for (const RunKind kind : RUN_KINDS) {
    InterpreterWorld world({ForRunKind(lines, kind)});
    EXPECT_EQ(RunKindOf(world, kind), 1) << RunKindName(kind);
    EXPECT_EQ(world.Number(OwnVariable(kind, 0)), 30) << RunKindName(kind);
    EXPECT_EQ(world.Number(OwnVariable(kind, 1)), -6) << RunKindName(kind);
  }
}

TEST(VariableOperation, RandomStaysBetweenItsBoundsInEitherOrder) {
  InterpreterWorld world({{LoopCount(200), Line(121, {CSELF, 10, 5, 6 << 12}, 1), IfNumber(CSELF, 4, 5, 1), Case(1, 1),
                           AddTo(CSELF + 1, 1, 2), BranchEnd(1), IfNumber(CSELF, 0, 10, 1), Case(1, 1),
                           AddTo(CSELF + 1, 1, 2), BranchEnd(1), LoopEnd()}});
  world.Run(0);
  EXPECT_EQ(world.Number(CommonSelf(0, 1)), 0);
  const int32_t last = world.Number(CommonSelf(0, 0));
  EXPECT_GE(last, 5);
  EXPECT_LE(last, 10);
}

TEST(VariableOperation, RangesIndirectionAndTheirErrors) {
  struct {
    const char* name;
    Commands lines;
    std::vector<int32_t> expected;  // normal variables 0 to 5 afterwards
    size_t errors;
  } cases[] = {
      {"range of five", {Line(121, {VARIABLE, 3, 0, VARIABLE_FLAG_RANGE, 4})}, {3, 3, 3, 3, 3, 0}, 0},
      {"negative range writes one", {Line(121, {VARIABLE, 3, 0, VARIABLE_FLAG_RANGE, -2})}, {3, 0, 0, 0, 0, 0}, 0},
      // Literal destinations are passed over; the frame's budget ends the
      // range, with the step limit's report.
      {"range of the whole int32 span",
       {Line(121, {INT32_MIN, 3, 0, VARIABLE_FLAG_RANGE, INT32_MAX})},
       {0, 0, 0, 0, 0, 0},
       1},
      // Every destination reads its variable and stores nothing.
      {"range of the whole int32 span storing nothing",
       {Line(121, {VARIABLE, 3, 0, VARIABLE_FLAG_RANGE | OperationFlags(NOTHING, PLUS), INT32_MAX})},
       {0, 0, 0, 0, 0, 0},
       1},
      // The database cell form names one cell for every index of its range,
      // here normal variable 0 (type 0, data -10980000): each repeat spends
      // a step as the line it stands for would.
      {"database cell form repeated over the int32 span",
       {Line(121, {1100000000, 3, 0, VARIABLE_FLAG_RANGE, INT32_MAX, -10980000, 0})},
       {3, 0, 0, 0, 0, 0},
       1},
      {"indirect destination",
       {SetLiteral(VARIABLE, VARIABLE + 2), Line(121, {VARIABLE, 9, 0, 0x10})},
       {2000002, 0, 9, 0, 0, 0},
       0},
      {"indirect a",
       {SetLiteral(VARIABLE + 1, 6), SetLiteral(VARIABLE, VARIABLE + 1), Line(121, {VARIABLE + 2, VARIABLE, 0, 0x20})},
       {2000001, 6, 6, 0, 0, 0},
       0},
      // A destination below 1000000 stops the whole command, later range cells too.
      {"indirect destination below 1000000",
       {Line(121, {VARIABLE, 9, 0, VARIABLE_FLAG_INDIRECT_DESTINATION | VARIABLE_FLAG_RANGE, 3})},
       {0, 0, 0, 0, 0, 0},
       1},
      {"indirect a below 1000000", {Line(121, {VARIABLE, 5, 0, 0x20})}, {0, 0, 0, 0, 0, 0}, 1},
  };
  for (auto& c : cases) {
    InterpreterWorld world({c.lines});
    world.Run(0);
    std::vector<int32_t> values;
    for (int32_t i = 0; i < 6; ++i) values.push_back(world.Number(VARIABLE + i));
    EXPECT_EQ(values, c.expected) << c.name;
    EXPECT_EQ(TakeRecordedErrors().size(), c.errors) << c.name;
  }
}

TEST(VariableOperation, ARangeCostsOneStepAndOneMoreForEachFurtherDestinationThatStoresNothing) {
  constexpr int32_t STRING = 3000000;
  auto steps = [](const Game_EventCommand& line) {
    InterpreterWorld world({{line}});
    world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
    gCommandStepCount = 0;
    world.interpreter.Update();
    EXPECT_FALSE(world.interpreter.IsRunning());
    return std::pair{gCommandStepCount, TakeRecordedErrors().size()};
  };
  const int32_t base = steps(Line(121, {VARIABLE, 3, 0, 0})).first;
  const struct {
    const char* name;
    Game_EventCommand line;
    int32_t extraSteps;
    size_t errors;
  } cases[] = {
      {"five variables", Line(121, {VARIABLE, 3, 0, VARIABLE_FLAG_RANGE, 4}), 0, 0},
      // Two variables stored, three past the last reported.
      {"past the last variable", Line(121, {VARIABLE + NORMAL_VARIABLE_COUNT - 2, 3, 0, VARIABLE_FLAG_RANGE, 4}), 3, 3},
      {"literals", Line(121, {10, 3, 0, VARIABLE_FLAG_RANGE, 4}), 4, 0},
      {"string variables passed over", Line(121, {STRING, 3, 0, VARIABLE_FLAG_RANGE, 4}), 4, 0},
      {"an assignment that stores nothing",
       Line(121, {VARIABLE, 3, 0, VARIABLE_FLAG_RANGE | OperationFlags(NOTHING, PLUS), 4}), 4, 0},
      // A negative range is one destination.
      {"a literal alone", Line(121, {10, 3, 0, VARIABLE_FLAG_RANGE, -4}), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(steps(c.line), std::pair(base + c.extraSteps, c.errors)) << c.name;
  }
}

// A range past the last variable reports each destination; the player meets
// the first few and one report with the count of the rest.
TEST(VariableOperation, ARangePastTheLastVariableShowsAFewReportsAndTheCountOfTheRest) {
  constexpr int32_t PAST_THE_END = VARIABLE + NORMAL_VARIABLE_COUNT;
  constexpr int32_t LITERALS = 0xC;
  const struct {
    int32_t lastIndex;
    size_t shown;
    const char* held;  // the count report's detail; null: none
  } cases[] = {
      {2, 3, nullptr},
      {3, 3, "1"},
      {1002, 3, "1000"},
      // The frame's step budget ends the range.
      {INT32_MAX, 3, ""},
  };
  for (const auto& c : cases) {
    InterpreterWorld world({{Line(121, {PAST_THE_END, 7, 0, VARIABLE_FLAG_RANGE | LITERALS, c.lastIndex})}});
    world.Run(0);
    const std::vector<ReportedError> errors = TakeRecordedErrors();
    const auto countReport = std::ranges::find(errors, "Errors of this line not shown", &ReportedError::message);
    EXPECT_EQ(static_cast<size_t>(countReport - errors.begin()), c.shown) << c.lastIndex;
    if (c.held == nullptr) {
      EXPECT_EQ(countReport, errors.end()) << c.lastIndex;
      continue;
    }
    ASSERT_NE(countReport, errors.end()) << c.lastIndex;
    if (*c.held != '\0') {
      EXPECT_EQ(countReport->detail, c.held);
    }
    EXPECT_GT(std::stoll(countReport->detail), 0) << c.lastIndex;
    EXPECT_LE(errors.size(), c.shown + 2) << c.lastIndex;  // and at most the step budget's own
  }
}

// A map event whose number carries its own self variable's or information's
// ID past the int32 range names nothing there: reads give 0, writes store
// nothing.
TEST(VariableOperation, AnEventNumberPastTheIdRangeNamesNoVariableOfItsOwn) {
  constexpr int32_t THIS_SELF = 1100000, THIS_INFO = 9190000;
  for (const int32_t eventId : {214748365, INT32_MAX, INT32_MIN}) {
    InterpreterWorld world({{SetLiteral(VARIABLE, 5), SetLiteral(VARIABLE + 1, 5), Line(121, {THIS_SELF + 3, 7, 0, 0}),
                             Line(121, {THIS_INFO + 1, 7, 0, 0}), Line(121, {VARIABLE, THIS_SELF + 3, 0, 0}),
                             Line(121, {VARIABLE + 1, THIS_INFO, 0, 0})}});
    world.interpreter.Setup(false);
    world.interpreter.StartCopy(gCommonEvents[0].commands, eventId, -1);
    EXPECT_EQ(world.RunStarted(), 1) << eventId;
    EXPECT_EQ(world.Number(VARIABLE), 0) << eventId;
    EXPECT_EQ(world.Number(VARIABLE + 1), 0) << eventId;
    EXPECT_TRUE(TakeRecordedErrors().empty()) << eventId;
  }
}

TEST(VariableOperation, AThousandRangesOfFiveThousandVariablesRunInOneFrameAtAStepEach) {
  constexpr int32_t COUNT = 5000;
  InterpreterWorld world({{LoopCount(1000), Line(121, {VARIABLE, 1, 0, VARIABLE_FLAG_RANGE | (ADD << 8), COUNT - 1}, 1),
                           LoopEnd(), Line(121, {CSELF, 9000108, 0, 0})}});
  gVariables.variableSets[0].assign(COUNT, 0);
  InvalidateNumberCells();
  EXPECT_EQ(world.Run(0), 1);
  EXPECT_TRUE(TakeRecordedErrors().empty());
  for (int32_t i = 0; i < COUNT; ++i) ASSERT_EQ(world.Number(VARIABLE + i), 1000) << i;
  // The frame's step count before the last line: the pass, the loop's line
  // and the range with the loop's end 1000 times.
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 1 + 1 + 1000 * 2);
}

TEST(VariableOperation, StringDestinations) {
  constexpr int32_t STRING = 3000000;
  InterpreterWorld world({{Line(121, {STRING + 1, 0, STRING + 2, 0}), Line(121, {STRING, 0, STRING + 1, 0}),
                           Line(121, {STRING, 0, STRING + 1, 1 << 8}), Line(121, {STRING + 3, 5, 0, 0})}});
  gVariables.SetString(STRING + 2, nullptr, "ab");
  world.Run(0);
  EXPECT_EQ(gVariables.GetString(STRING), "abab");
  // A number into a string destination is refused.
  EXPECT_EQ(gVariables.GetString(STRING + 3), "");
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

TEST(VariableOperation, TextOperandsReadTheirLeadingNumber) {
  constexpr int32_t STRING = 3000000;
  InterpreterWorld world(
      {{Line(121, {VARIABLE, STRING, STRING + 1, 0}), Line(121, {VARIABLE + 1, STRING + 2, STRING + 3, 0})}});
  gVariables.SetString(STRING, nullptr, "42abc");
  gVariables.SetString(STRING + 1, nullptr, "abc");
  // No blank may stand before the number; one past the int32 range is held
  // at its end, and the sum then limited as every sum is.
  gVariables.SetString(STRING + 2, nullptr, " 7");
  gVariables.SetString(STRING + 3, nullptr, "-2147483649");
  world.Run(0);
  EXPECT_EQ(world.Number(VARIABLE), 42);
  EXPECT_EQ(world.Number(VARIABLE + 1), -2000000000);
}

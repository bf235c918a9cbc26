// The preparation of common events: the forms it writes, what it leaves to
// the handlers, and prepared code staying correct when the variable store is
// replaced (a load) or a database grows.
#include "InterpreterTestSupport.h"
#include "interpreter/PreparedCells.h"

namespace {

std::vector<int32_t> CodesAfterPreparation(const Commands& lines) {
  InterpreterWorld world({lines});
  PrepareCommonEvents();
  std::vector<int32_t> codes;
  for (const Game_EventCommand& line : gCommonEvents[0].commands) {
    codes.push_back(line.Code());
    // The dispatcher reads a prepared line's first target from a field of its own.
    if (line.prepared) {
      EXPECT_EQ(line.prepared.FirstJumpTarget(), line.JumpTargets().empty() ? 0 : line.JumpTargets()[0]) << line.Code();
    }
  }
  codes.pop_back();
  return codes;
}

std::vector<int32_t> Targets(const Game_EventCommand& line) {
  return std::vector<int32_t>(line.JumpTargets().begin(), line.JumpTargets().end());
}

}  // namespace

TEST(Prepare, FormsWritten) {
  struct {
    const char* name;
    Commands lines;
    std::vector<int32_t> codes;
  } cases[] = {
      {"a run of comments becomes one skip; one comment stays",
       {Line(103), Line(103), Line(103), AddTo(CSELF, 1), Line(103)},
       {CMD_FAST_SKIP, 103, 103, CMD_FAST_CALC + 10, 103}},
      {"debug texts are no-ops outside test play, message boxes are not",
       {Line(106, {}, 0, {"x"}), Line(107), Line(106, {}, 0, {"MessageBox:hi"}), Line(106, {}, 0, {"y"})},
       {CMD_FAST_SKIP, 107, 106, CMD_COMMENT}},
      {"loops",
       {Loop(), Break(1), Continue(1), LoopEnd(), LoopCount(3), LoopEnd(), LoopCount(0), LoopEnd()},
       {170, CMD_FAST_BREAK_LOOP, CMD_FAST_CONTINUE_LOOP, CMD_FAST_LOOP_END, 179, CMD_FAST_LOOP_COUNT_END,
        CMD_FAST_SKIP_LOOP, CMD_FAST_LOOP_COUNT_END}},
      {"a continue outside loops stays", {Continue()}, {176}},
      {"one-condition branch and its labels",
       {IfNumber(CSELF, 3, 5), Case(1), ElseCase(), BranchEnd()},
       {CMD_FAST_IF_LESS_EQUAL, 401, 420, 499}},
      {"a branch on a map event's self variable stays",
       {IfNumber(1000005, 2, 5), Case(1), BranchEnd()},
       {111, 401, 499}},
      {"an else label outside a prepared branch",
       {Line(112, {0}), ElseCase(), BranchEnd()},
       {112, CMD_FAST_CASE_ELSE, 499}},
      {"variable operations",
       {Assign(CSELF, CSELF + 1, 2, 2, 2), Assign(VARIABLE, 3, -3, 4, 0), Assign(VARIABLE, 3, 4, 4, 0),
        Assign(VARIABLE, 3, 4, 5, 0), SetLiteral(VARIABLE, 1), Assign(1000005, 1, 0), Assign(1100000005, 1, 0)},
       {CMD_FAST_CALC + 22, 121, CMD_FAST_CALC + 40, 121, 121, 121, 121}},
  };
  for (const auto& c : cases) EXPECT_EQ(CodesAfterPreparation(c.lines), c.codes) << c.name;
}

TEST(Prepare, TargetsOfLabelsAndBranches) {
  InterpreterWorld world({{Loop(), Jump("out", 1), LoopEnd(), Label("out"), IfNumber(CSELF, 2, 0), Case(1),
                           AddTo(CSELF, 1, 1), ElseCase(), BranchEnd(), Jump("a\\v[1]")}});
  PrepareCommonEvents();
  const Game_CommandList& lines = gCommonEvents[0].commands;
  EXPECT_EQ(Targets(lines[1]), (std::vector<int32_t>{1, 3, 1, -1, -1}));
  EXPECT_EQ(lines[4].JumpTargets()[6], 5);
  EXPECT_EQ(lines[4].JumpTargets()[10], 7);
  EXPECT_EQ(Targets(lines[5]), (std::vector<int32_t>{2, 8}));
  EXPECT_EQ(Targets(lines[7]), (std::vector<int32_t>{2, 8}));
  // A name with escapes is searched when the jump runs.
  EXPECT_FALSE(lines[9].prepared);
}

TEST(Prepare, JumpBackIntoNestedLoopsEntersTheOuterLoopFirst) {
  InterpreterWorld world({{Loop(), LoopCount(2, 1), Label("in", 2), LoopEnd(1), LoopEnd(), Jump("in")}});
  PrepareCommonEvents();
  // Pairs (indent, counter): the endless outer loop, then the counted inner
  // loop, which runs the rest of its body once more.
  EXPECT_EQ(Targets(gCommonEvents[0].commands[5]), (std::vector<int32_t>{1, 2, 2, 0, LOOP_FOREVER_COUNT, 1, 0}));
}

TEST(Prepare, ValueWatchInTestPlayLeavesEverythingUnprepared) {
  InterpreterWorld world({{AddTo(CSELF, 1)}, {Line(106, {}, 0, {"ValWatch:2000000"})}});
  gTestPlay = 1;
  PrepareCommonEvents();
  EXPECT_EQ(gCommonEvents[0].commands[0].Code(), 121);
  EXPECT_FALSE(gCommonEvents[0].commands[0].prepared);
}

TEST(Prepare, PreparedCodeFollowsTheStoreWhenALoadReplacesIt) {
  // Prepared cells point at entries that follow the store's storage, so the
  // prepared list and a copy of it write the live store after a load
  // replaced the store with bigger sets (moving every cell).
  InterpreterWorld world({{AddTo(VARIABLE, 1), AddTo(CSELF, 1)}});
  PrepareCommonEvents();
  ASSERT_EQ(gCommonEvents[0].commands[0].Code(), CMD_FAST_CALC + 10);
  world.Run(0);
  Game_Variables loaded = gVariables;
  loaded.variableSets[0].resize(50000, 0);
  loaded.variableSets[0][0] = 40;
  loaded.commonSelfNumbers.assign(1, std::vector<int32_t>(100, 0));
  loaded.commonSelfNumbers[0][0] = 60;
  gVariables = loaded;
  world.Run(0);
  Game_Interpreter copyRunner;
  copyRunner.StartCopy(gCommonEvents[0].commands, -1, 0);
  copyRunner.Update();
  EXPECT_EQ(world.Number(VARIABLE), 42);
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 62);
}

TEST(Prepare, OperandsReachLiteralsBeyondTheFirstThousandAndSpareSets) {
  // Literals fill blocks of a thousand; a spare set's cells are a block of their own.
  constexpr int32_t SPARE = VARIABLE + 100000 + 7;  // spare set 1, cell 7
  Commands lines;
  for (int32_t value = 1; value <= 1500; ++value) lines.push_back(AddTo(CSELF, value));
  lines.push_back(Assign(SPARE, CSELF, 1, 0, 0));
  InterpreterWorld world({lines});
  gVariables.variableSets[1].assign(10, 0);
  InvalidateNumberCells();
  PrepareCommonEvents();
  ASSERT_EQ(gCommonEvents[0].commands[1499].Code(), CMD_FAST_CALC + 10);
  ASSERT_EQ(gCommonEvents[0].commands[1500].Code(), CMD_FAST_CALC);
  world.Run(0);
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 1500 * 1501 / 2);
  EXPECT_EQ(world.Number(SPARE), 1500 * 1501 / 2 + 1);
}

TEST(Prepare, BranchOnADatabaseCellReadsItAfterTheDatabaseGrew) {
  const RestoreRuntimeState restore;
  // Database cells are read through the store when the prepared line runs:
  // their storage moves whenever a type grows.
  constexpr int32_t CELL = 1100000000;  // variable DB type 0, data 0, item 0
  InterpreterWorld world({{Line(111, {1, CSELF, CELL, 2}), Case(1), AddTo(CSELF + 1, 1, 1), BranchEnd(),
                           Line(121, {CELL + 100 * 900, 5, 0, 0})}});
  gVariableDatabase = Game_Database();
  gVariableDatabase.SetTypeCount(1);
  gVariableDatabase.types[0].itemCodes = {DB_ITEM_CODE_NUMBER};
  gVariableDatabase.types[0].data[0].numbers = {7};
  gVariables.SetNumber(CommonSelf(0, 0), 7);
  PrepareCommonEvents();
  ASSERT_EQ(gCommonEvents[0].commands[0].Code(), CMD_FAST_IF_EQUAL);
  // The write to data 900 is left to the handler and grows the type.
  EXPECT_FALSE(gCommonEvents[0].commands[4].prepared);
  world.Run(0);
  world.Run(0);
  EXPECT_EQ(world.Number(CommonSelf(0, 1)), 2);
  EXPECT_EQ(gVariableDatabase.GetDataCount(0), 901);
}

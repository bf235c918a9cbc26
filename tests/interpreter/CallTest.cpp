// Event calls: arguments and return values, the call-depth limit, relative
// targets, reserved events, and common events inserted from ".common" files.
#include <fstream>

#include "InterpreterTestSupport.h"
#include "core/Game_SceneState.h"
#include "interpreter/ProcessingLocation.h"
#include "tools/fixture/CommonEventWriter.h"

namespace {

constexpr int32_t RETURN_VALUE = 1 << 24;

// A call word: n numbers, m texts, line-text bits and the return flag.
int32_t CallWord(int32_t numbers, int32_t texts, int32_t lineTexts = 0, bool returns = false) {
  return numbers | (texts << 4) | (lineTexts << 12) | (returns ? RETURN_VALUE : 0);
}

}  // namespace

TEST(Call, ArgumentsAndReturnValueWithinOneFrame) {
  constexpr int32_t STRING = 3000000;
  // The caller runs every way; the called common event is prepared with it.
  for (const RunKind kind : RUN_KINDS) {
    SCOPED_TRACE(RunKindName(kind));
    std::vector<Commands> lists(2);
    // Common event 1 adds its two numbers into slot 2, its return slot.
    lists[1] = {Assign(CSELF + 2, CSELF, CSELF + 1)};
    lists[0] = ForRunKind(
        {SetLiteral(CSELF + 4, 12),
         Line(210, {500001, CallWord(2, 2, 0b01, true), 30, CSELF + 4, 0, STRING, CSELF + 3}, 0, {"", "line text"}),
         AddTo(CSELF + 3, 1)},
        kind);
    InterpreterWorld world(lists);
    gCommonEvents[1].returnValueSlot = 2;
    gVariables.SetString(STRING, nullptr, "from a variable");
    EXPECT_EQ(RunKindOf(world, kind), 1);
    EXPECT_EQ(world.Number(CommonSelf(1, 0)), 30);
    EXPECT_EQ(world.Number(CommonSelf(1, 1)), 12);
    EXPECT_EQ(gVariables.GetString(CommonSelf(1, 5)), "line text");
    EXPECT_EQ(gVariables.GetString(CommonSelf(1, 6)), "from a variable");
    // The value came back before the caller's next line ran.
    EXPECT_EQ(world.Number(OwnVariable(kind, 3)), 43);
    EXPECT_EQ(world.interpreter.lastCalledCommonEvent, 1);
    EXPECT_TRUE(TakeRecordedErrors().empty());
  }
}

TEST(Call, TextReturnValueAndSelfVariablesPerCommonEvent) {
  // Self variables belong to the common event, not to one call: a recursive
  // call overwrites its caller's arguments.
  std::vector<Commands> lists(2);
  lists[1] = {IfNumber(CSELF, 0, 0), Case(1), Line(121, {CSELF + 6, 0, CSELF + 7, 0}, 1),
              Line(210, {600100, CallWord(1, 0), 0}, 1), BranchEnd()};
  lists[0] = {Line(210, {500001, CallWord(1, 0, 0, true), 3, CSELF + 5})};
  InterpreterWorld world(lists);
  gCommonEvents[1].returnValueSlot = 6;
  gVariables.SetString(CommonSelf(1, 7), nullptr, "back");
  world.Run(0);
  EXPECT_EQ(gVariables.GetString(CommonSelf(0, 5)), "back");
  EXPECT_EQ(world.Number(CommonSelf(1, 0)), 0);
}

TEST(Call, DepthLimitRefusesTheCallBeyondIt) {
  // Each level counts itself and calls the same common event again, by a
  // call or by inserting it by name (an insertion that went on past the
  // bound would nest until the stack gave out).
  const struct {
    const char* name;
    Game_EventCommand call;
  } cases[] = {{"call", Line(210, {600100, 0})}, {"insertion", Line(300, {0, 0}, 0, {"Self"})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InterpreterWorld world({{AddTo(CSELF, 1), c.call}});
    gCommonEventNameIndex["Self"] = 0;
    world.interpreter.Setup(true);
    world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
    EXPECT_EQ(world.RunStarted(), 1);
    // Depths 0 to 501 ran; the call from depth 501 was refused.
    EXPECT_EQ(world.Number(CommonSelf(0, 0)), 502);
    EXPECT_EQ(TakeRecordedErrors().size(), 1u);
    gCommonEventNameIndex.clear();
  }
}

TEST(Call, RelativeTargetsAndMissingEvents) {
  std::vector<Commands> lists(3);
  lists[0] = {AddTo(CSELF, 1)};
  lists[2] = {Line(210, {600099, 0}), Line(210, {600200, 0}), Line(210, {500007, 0})};
  InterpreterWorld world(lists);
  // From a list that is no common event, 600100 is common event 0.
  const Game_CommandList page{Line(210, {600100, 0}), Line(CMD_END_OF_LIST)};
  world.interpreter.Start(page, -1, -1);
  world.RunStarted();
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 1);
  // 600099 from common event 2 is common event 1; 600200 is limited to the
  // last common event, 2 itself, which recurses until the depth limit
  // refuses both calls of the deepest level. Missing common events (500007)
  // are reported only in test play.
  world.Run(2);
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 1);
  EXPECT_EQ(TakeRecordedErrors().size(), 2u);
  gTestPlay = 1;
  const Game_CommandList missing{Line(210, {500007, 0}), Line(CMD_END_OF_LIST)};
  world.interpreter.Start(missing, -1, -1);
  world.RunStarted();
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

TEST(Call, ReturnIntoThisEventSelfVariableWithoutAnEventIsRefusedButTheCallRuns) {
  std::vector<Commands> lists(2);
  lists[1] = {SetLiteral(CSELF, 5)};
  lists[0] = {Line(210, {500001, CallWord(0, 0, 0, true), 1100003})};
  InterpreterWorld world(lists);
  gCommonEvents[1].returnValueSlot = 0;
  world.Run(0);
  EXPECT_EQ(world.Number(CommonSelf(1, 0)), 5);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
}

// A return slot read from the file as it is: one that carries the source ID
// past the int32 range returns nothing (it once handed the caller the
// wrapped ID); the call still runs.
TEST(Call, AReturnSlotPastTheIdRangeReturnsNothing) {
  for (const int32_t slot : {INT32_MAX, 2132483548}) {
    std::vector<Commands> lists(2);
    lists[1] = {SetLiteral(CSELF, 5)};
    lists[0] = {SetLiteral(VARIABLE, 7), Line(210, {500001, CallWord(0, 0, 0, true), VARIABLE})};
    InterpreterWorld world(lists);
    gCommonEvents[1].returnValueSlot = slot;
    EXPECT_EQ(world.Run(0), 1) << slot;
    EXPECT_EQ(world.Number(CommonSelf(1, 0)), 5) << slot;
    EXPECT_EQ(world.Number(VARIABLE), 7) << slot;
    EXPECT_TRUE(TakeRecordedErrors().empty()) << slot;
  }
}

// A map event whose number carries its own self variable's or information's
// ID past the int32 range has none to take a return value: the call runs
// and stores nothing (event 429596729's slot 6 would wrap onto normal
// variable 0).
TEST(Call, ReturnIntoTheOwnVariableOfAnEventNumberPastTheIdRangeStoresNothing) {
  constexpr int32_t THIS_SELF = 1100000, THIS_INFO = 9190000;
  const struct {
    int32_t eventId, destination;
  } cases[] = {{214748365, THIS_SELF + 3},
               {429596729, THIS_SELF + 6},
               {INT32_MAX, THIS_INFO + 1},
               {INT32_MIN, THIS_SELF},
               {INT32_MIN, THIS_INFO + 9}};
  for (const auto& c : cases) {
    std::vector<Commands> lists(2);
    lists[1] = {SetLiteral(CSELF, 5)};
    lists[0] = {Line(210, {500001, CallWord(0, 0, 0, true), c.destination})};
    InterpreterWorld world(lists);
    gCommonEvents[1].returnValueSlot = 0;
    gVariables.SetNumber(VARIABLE, 7);
    world.interpreter.Setup(false);
    world.interpreter.StartCopy(gCommonEvents[0].commands, c.eventId, -1);
    EXPECT_EQ(world.RunStarted(), 1) << c.eventId;
    EXPECT_EQ(world.Number(CommonSelf(1, 0)), 5) << c.eventId;
    EXPECT_EQ(world.Number(VARIABLE), 7) << c.eventId;
    EXPECT_TRUE(TakeRecordedErrors().empty()) << c.eventId;
  }
}

TEST(Call, ReservedCommonEventStartsBeforeAutoRunEvents) {
  // Each event appends its digit to a normal variable: 1 for the reserved
  // event, 2 for the auto-run event, which then turns its own condition off.
  std::vector<Commands> lists(3);
  lists[0] = {Assign(VARIABLE, 10, 0, 3), AddTo(VARIABLE, 2), SetLiteral(CSELF + 1, 1)};
  lists[1] = {Assign(VARIABLE, 10, 0, 3), AddTo(VARIABLE, 1)};
  lists[2] = {Line(211, {500001})};
  InterpreterWorld world(lists);
  gCommonEvents[0].startByte = 0x21;  // auto-run while its self variable 1 == 0
  gCommonEvents[0].conditionVariable = CommonSelf(0, 1);
  gCommonEvents[0].conditionValue = 0;
  Game_Interpreter& main = world.interpreter;
  main.Setup(true);
  main.Start(gCommonEvents[2].commands, -1, 2);
  gCommandStepCount = 0;
  main.Update();
  EXPECT_EQ(world.Number(VARIABLE), 12);
  EXPECT_EQ(gSceneState.reservedCommonEvent, -1);
  // A reservation of a common event that does not exist is dropped.
  gSceneState.reservedCommonEvent = 40;
  gCommandStepCount = 0;
  main.Update();
  EXPECT_EQ(gSceneState.reservedCommonEvent, -1);
  EXPECT_FALSE(main.IsRunning());
  EXPECT_EQ(world.Number(VARIABLE), 12);
}

TEST(Call, InsertedCommonFileIsLoadedOncePreparedAndCalled) {
  std::vector<Commands> lists(1);
  lists[0] = {Line(300, {0, 0}, 0, {"extra.common"}), Line(300, {0, 0}, 0, {"extra.common"}),
              Line(300, {0, 0}, 0, {"Second"}), AddTo(CSELF, 1)};
  InterpreterWorld world(lists);
  std::vector<Game_CommonEvent> block(2);
  block[0].name = "First";
  block[0].commands = {AddTo(CSELF, 5), Line(CMD_END_OF_LIST)};
  block[1].name = "Second";
  block[1].commands = {AddTo(CSELF, 7), Line(CMD_END_OF_LIST)};
  const fixture::Bytes bytes = fixture::WriteCommonEventBlock(block, fixture::DataFileOptions());
  std::ofstream("extra.common", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  PrepareCommonEvents();
  Game_Interpreter& main = world.interpreter;
  main.Setup(true);
  main.Start(gCommonEvents[0].commands, -1, 0);
  EXPECT_EQ(world.RunStarted(), 1);
  EXPECT_EQ(gCommonEvents.GetCount(), 3);
  EXPECT_EQ(world.Number(CommonSelf(1, 0)), 10);
  EXPECT_EQ(world.Number(CommonSelf(2, 0)), 7);
  // The caller's own lines ran on after the list of common events grew.
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 1);
  // The inserted events were prepared.
  EXPECT_EQ(gCommonEvents[1].commands[0].Code(), CMD_FAST_CALC + 10);
  EXPECT_TRUE(TakeRecordedErrors().empty());
  // A parallel interpreter may not insert files; paths leaving the folder are refused.
  world.interpreter.Setup(false);
  const Game_CommandList refused{Line(300, {0, 0}, 0, {"extra.common"}), Line(CMD_END_OF_LIST)};
  world.interpreter.Start(refused, -1, -1);
  world.RunStarted();
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  main.Setup(true);
  const Game_CommandList outside{Line(300, {0, 0}, 0, {"../x.common"}), Line(CMD_END_OF_LIST)};
  main.Start(outside, -1, -1);
  world.RunStarted();
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  EXPECT_EQ(gCommonEvents.GetCount(), 3);
}

namespace {

int gLocationsMade = 0;

std::string CountedLocation() {
  ++gLocationsMade;
  return GetProcessingLocation();
}

}  // namespace

// Every level of a chain 502 deep runs a line that fails 200 times, each
// report naming the whole chain: the frame shows the line's first reports
// and one count of the rest, and only reports made build a location.
TEST(Call, AFailingLineAtEveryLevelOfADeepChainShowsAFewReportsAndBuildsFewLocations) {
  constexpr int32_t FAILURES = 200;
  InterpreterWorld world({{LoopCount(FAILURES), SetLiteral(CSELF + 5, 1, 1), LoopEnd(), Line(210, {600100, 0})}});
  SetErrorLocationSource(CountedLocation);
  gLocationsMade = 0;
  EXPECT_EQ(world.Run(0), 1);
  InstallProcessingLocation();
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  // The line's first three, the refused call, and the count of the rest.
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports.back().detail, std::to_string(502 * FAILURES - ERROR_LINE_REPORTS_SHOWN));
  EXPECT_LE(gLocationsMade, 5);
}

// An auto-run common event that calls itself is refused at the depth bound
// and started again at once, thousands of times until the frame's step
// budget runs out: the refusal shows a few times a frame, and a parallel
// interpreter still runs in every frame.
TEST(Call, AnAutoRunEventCallingItselfReportsAFewTimesAFrameAndParallelEventsRun) {
  InterpreterWorld world({{Line(210, {600100, 0})}, {AddTo(VARIABLE, 1)}});
  gCommonEvents[0].startByte = 0x21;  // auto-run while its self variable 1 == 0
  gCommonEvents[0].conditionVariable = CommonSelf(0, 1);
  gCommonEvents[0].conditionValue = 0;
  Game_Interpreter& main = world.interpreter;
  main.Setup(true);
  Game_Interpreter parallel;
  parallel.Setup(false);
  for (int32_t frame = 1; frame <= 2; ++frame) {
    gCommandStepCount = 0;
    main.Update();
    if (!parallel.IsRunning()) parallel.Start(gCommonEvents[1].commands, -1, 1);
    parallel.Update();
    // At most the refusal's first three, their count and the step budget's report.
    EXPECT_LE(TakeRecordedErrors().size(), 5u) << frame;
    EXPECT_EQ(world.Number(VARIABLE), frame);
  }
}

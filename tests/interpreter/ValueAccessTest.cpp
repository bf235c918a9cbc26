// Value access and the location text: literals, the relative forms, the
// write without a map event, the call chain in the location, and pointers to
// interpreters that end.
#include <memory>

#include "InterpreterTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "core/WatchSets.h"
#include "interpreter/ProcessingLocation.h"

namespace {

std::string FillNumber(std::string format, int value) {
  return format.replace(format.find("%d"), 2, std::to_string(value));
}

// The debug window open, with no watches, an empty debug text and English
// messages, for the watch traces; shut again, and the language back, at the end.
class OpenDebugWindow {
 public:
  OpenDebugWindow() : language_(gMessageLanguage) {
    gValueWatchSet.clear();
    gDebugText.Clear();
    gDebugWindowOpen = 1;
    gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  }
  ~OpenDebugWindow() {
    gDebugWindowOpen = 0;
    gValueWatchSet.clear();
    gMessageLanguage = language_;
  }
  OpenDebugWindow(const OpenDebugWindow&) = delete;
  OpenDebugWindow& operator=(const OpenDebugWindow&) = delete;

 private:
  int32_t language_;
};

}  // namespace

TEST(ValueAccess, LiteralsAndRelativeForms) {
  InterpreterWorld world(std::vector<Commands>(8));
  Game_Interpreter& interpreter = world.interpreter;
  interpreter.Start(gCommonEvents[7].commands, -1, 7);
  gVariables.SetNumber(CommonSelf(7, 3), 41);
  gVariables.SetString(CommonSelf(7, 6), nullptr, "seven");
  struct {
    int32_t id;
    int32_t expected;
  } numbers[] = {{-5, -5},
                 {999999, 999999},
                 {INT32_MIN, INT32_MIN},
                 {1600003, 41},
                 {CommonSelf(7, 3), 41},
                 // Without a map event this event's self variable turns into a literal.
                 {1100004, 999994}};
  for (const auto& c : numbers) EXPECT_EQ(interpreter.GetNumber(c.id), c.expected) << c.id;
  EXPECT_EQ(interpreter.GetString(1600006), "seven");
  interpreter.SetNumber(1600002, 12);
  interpreter.SetString(1600007, "text");
  EXPECT_EQ(gVariables.GetNumber(CommonSelf(7, 2)), 12);
  EXPECT_EQ(gVariables.GetString(CommonSelf(7, 7)), "text");
  EXPECT_TRUE(TakeRecordedErrors().empty());
}

TEST(ValueAccess, ThisEventSelfVariableWithoutAnEventIsReportedAndNotWritten) {
  InterpreterWorld world(std::vector<Commands>(1));
  world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
  world.interpreter.SetNumber(1100005, 3);
  const std::vector<ReportedError> errors = TakeRecordedErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("1100005"), std::string::npos) << errors[0].message;
}

TEST(ValueAccess, WritesOfWatchedVariablesAreTracedWhileTheDebugWindowIsOpen) {
  const OpenDebugWindow window;
  std::vector<Commands> lists(8);
  lists[7] = {Line(106, {}, 0, {"ValWatch:ON=1600003"}),
              SetLiteral(CSELF + 3, 5),
              SetLiteral(CSELF + 4, 6),  // not watched
              SetLiteral(CSELF + 3, 5),  // the same value again is a write again
              Line(106, {}, 0, {"ValWatch:OFF=1600003"}),
              SetLiteral(CSELF + 3, 7)};
  InterpreterWorld world(lists);
  world.Run(7);
  EXPECT_EQ(gDebugText.View(),
            "# Start monitoring Val=> 15000703\r\n"
            "# ValWatch=> 15000703=5\r\n     -->[Common7/1line]\r\n"
            "# ValWatch=> 15000703=5\r\n     -->[Common7/3line]\r\n"
            "# End monitoring Val=> 15000703\r\n");
  EXPECT_EQ(world.Number(CommonSelf(7, 3)), 7);

  // A text is traced as it is written, with the running map event too.
  gDebugText.Clear();
  gValueWatchSet.insert(CommonSelf(7, 5));
  world.interpreter.Start(gCommonEvents[7].commands, 2, 7);
  gRunningMapEventId = 2;
  gRunningCommonEventId = 7;
  gRunningLine = 9;
  world.interpreter.SetString(1600005, "abc");
  EXPECT_EQ(gDebugText.View(), "# ValWatch=> 15000705=abc\r\n     -->[MapEv2/Common7/9line]\r\n");
  EXPECT_EQ(gVariables.GetString(CommonSelf(7, 5)), "abc");

  // With the window shut nothing is traced.
  gDebugText.Clear();
  gDebugWindowOpen = 0;
  world.interpreter.SetString(1600005, "def");
  EXPECT_EQ(gDebugText.View(), "");
}

TEST(ValueAccess, MapPageWritesOfWatchedVariablesAreTraced) {
  // Map pages run their plain variable operations on a path of their own; a
  // watched variable is still traced, at its line.
  const OpenDebugWindow window;
  InterpreterWorld world({{Line(106, {}, 0, {"ValWatch:ON=2000003"}), SetLiteral(VARIABLE + 3, 5),
                           AddTo(VARIABLE + 3, 2), SetLiteral(VARIABLE + 4, 6)}});
  EXPECT_EQ(world.RunAsMapPage(0), 1);
  EXPECT_EQ(gDebugText.View(),
            "# Start monitoring Val=> 2000003\r\n"
            "# ValWatch=> 2000003=5\r\n     -->[MapEv1/1line]\r\n"
            "# ValWatch=> 2000003=7\r\n     -->[MapEv1/2line]\r\n");
  EXPECT_EQ(world.Number(VARIABLE + 3), 7);
  EXPECT_EQ(world.Number(VARIABLE + 4), 6);
}

TEST(ValueAccess, AWatchTracesEveryPassOfALoopFromThePassAfterItBegins) {
  // The watch begins inside the loop, after the first pass's write: the
  // later passes' writes of the same line are traced, the unwatched line's
  // never.
  const OpenDebugWindow window;
  InterpreterWorld world({{LoopCount(3), AddTo(VARIABLE + 4, 1, 1), AddTo(VARIABLE + 3, 2, 1),
                           Line(106, {}, 1, {"ValWatch:ON=2000003"}), LoopEnd()}});
  EXPECT_EQ(world.RunAsMapPage(0), 1);
  EXPECT_EQ(gDebugText.View(),
            "# Start monitoring Val=> 2000003\r\n"
            "# ValWatch=> 2000003=4\r\n     -->[MapEv1/2line]\r\n"
            "# Start monitoring Val=> 2000003\r\n"
            "# ValWatch=> 2000003=6\r\n     -->[MapEv1/2line]\r\n"
            "# Start monitoring Val=> 2000003\r\n");
  EXPECT_EQ(world.Number(VARIABLE + 3), 6);
  EXPECT_EQ(world.Number(VARIABLE + 4), 3);
}

TEST(ValueAccess, LocationNamesTheRunningLineAndItsCallers) {
  // Common event 1 calls 12 at its line 1; 12 reports at its line 3, through
  // the interpreter (an indirect destination below 1000000) or through the
  // variable store (a read of the retired self-variable range).
  const Game_EventCommand reportingLines[] = {Line(121, {1600000, 5, 0, 0x10}), Line(121, {1600000, 1500000, 0, 0})};
  for (const Game_EventCommand& reporting : reportingLines) {
    std::vector<Commands> lists(13);
    lists[1] = {Line(103), Line(210, {500012, 0})};
    lists[12] = {Line(103), Line(103), Line(103), reporting};
    InterpreterWorld world(lists);
    world.Run(1);
    const std::vector<ReportedError> errors = TakeRecordedErrors();
    ASSERT_EQ(errors.size(), 1u);
    const std::string expected = std::string(MessageCatalogue::Translate(u"処理地点:【")) +
                                 FillNumber(MessageCatalogue::Translate(u"コモンEv %d "), 12) +
                                 FillNumber(MessageCatalogue::Translate(u"行 %d 】"), 3) + "       <=[ Common1 line1 ]";
    EXPECT_EQ(errors[0].location, expected) << errors[0].message;
  }
}

TEST(ValueAccess, CallTraceInBothDirections) {
  Game_Interpreter caller;
  caller.Setup(false);
  Game_CommandList list(5);
  caller.Start(list, 5, -1);
  caller.programCounter = 3;
  caller.children.push_back(std::make_unique<Game_Interpreter>());
  Game_Interpreter& callee = *caller.children.back();
  callee.parent = &caller;
  callee.Start(list, -1, 3);
  callee.programCounter = 7;
  EXPECT_EQ(FormatCallTrace(&callee, true), "Common3 line7 <- \r\nEv5  line2");
  EXPECT_EQ(FormatCallTrace(&callee, false), "Ev5  line2 -> \r\nCommon3 line7");
  EXPECT_EQ(FormatCallTrace(nullptr, true), "");
}

TEST(ValueAccess, NoPointerToAnEndedInterpreterRemains) {
  // A finished callee is removed and forgotten; a destroyed interpreter too.
  std::vector<Commands> lists(2);
  lists[0] = {Line(210, {500001, 0})};
  lists[1] = {SetLiteral(CSELF, 1)};
  InterpreterWorld world(lists);
  world.interpreter.Setup(false);
  world.interpreter.Start(gCommonEvents[0].commands, -1, 0);
  gCommandStepCount = 0;
  world.interpreter.Update();
  EXPECT_FALSE(world.interpreter.IsRunning());
  EXPECT_TRUE(world.interpreter.children.empty());
  EXPECT_TRUE(gSceneState.waiters.runningInterpreter == nullptr ||
              gSceneState.waiters.runningInterpreter == &world.interpreter);
  {
    auto temporary = std::make_unique<Game_Interpreter>();
    temporary->Start(gCommonEvents[1].commands, -1, 1);
    temporary->Update();
    gSceneState.SetMessageWaiter(1, temporary.get());
    EXPECT_EQ(gSceneState.waiters.runningInterpreter, temporary.get());
  }
  EXPECT_EQ(gSceneState.waiters.runningInterpreter, nullptr);
  EXPECT_EQ(gSceneState.waiters.messageWaiter, nullptr);
  // The location then names the last running place.
  EXPECT_FALSE(GetProcessingLocation().empty());
}

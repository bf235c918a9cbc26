// The message, choice and debug-text commands run in-process: what they hand
// to the windows, how their interpreter waits, and the watch lists.
#include "InterpreterTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "core/WatchSets.h"
#include "presentation/CompiledText.h"
#include "presentation/Game_MessageWindow.h"

namespace {

constexpr int32_t CMD_MESSAGE_LINE = 101;
constexpr int32_t CMD_CHOICE_LINE = 102;
constexpr int32_t CHOICE_CASE = 402;

Game_EventCommand Message(const std::string& text) { return Line(CMD_MESSAGE_LINE, {}, 0, {text}); }
Game_EventCommand Choice(int32_t count, int32_t cancel, std::vector<std::string> texts) {
  return Line(CMD_CHOICE_LINE, {count | (cancel << 4) | (5 << 8)}, 0, std::move(texts));
}
Game_EventCommand DebugText(const std::string& text) { return Line(106, {}, 0, {text}); }

// The waits of a message and a choice hold the same in a common event,
// prepared or not, and on a map page.
class MessageWait : public testing::TestWithParam<RunKind> {};

TEST_P(MessageWait, MessageWaitsUntilTheWindowCloses) {
  const RunKind kind = GetParam();
  InterpreterWorld world({ForRunKind(
      {Message(""), SetLiteral(CSELF, 1), Message("\\c[1]Hi"), Message("third"), SetLiteral(CSELF, 2)}, kind)});
  EXPECT_EQ(RunKindOf(world, kind, 3), -1);
  // An empty message opens with one space; the copy of the last message stays empty.
  EXPECT_EQ(gSceneState.messageText, " ");
  EXPECT_EQ(gSceneState.lastMessageText, "");
  EXPECT_TRUE(world.interpreter.waitMessage);
  EXPECT_EQ(world.Number(OwnVariable(kind, 0)), 0);

  Game_MessageWindow window;
  window.Close();
  EXPECT_FALSE(world.interpreter.waitMessage);
  EXPECT_EQ(world.RunStarted(3), -1);
  EXPECT_EQ(world.Number(OwnVariable(kind, 0)), 1);
  EXPECT_EQ(gSceneState.lastMessageText, CompileTextCodes({}, "\\c[1]Hi"));
  // A message line reached while another message shows waits on its line.
  gSceneState.SetMessageWaiter(-1, nullptr);
  world.interpreter.waitMessage = false;
  EXPECT_EQ(world.RunStarted(3), -1);
  EXPECT_EQ(gSceneState.messageText, gSceneState.lastMessageText);
  gSceneState.messageText.clear();
  EXPECT_EQ(world.RunStarted(3), -1);
  EXPECT_EQ(gSceneState.messageText, "third");
  EXPECT_EQ(world.Number(OwnVariable(kind, 0)), 1);
  window.Close();
  EXPECT_EQ(world.RunStarted(3), 1);
  EXPECT_EQ(world.Number(OwnVariable(kind, 0)), 2);
}

TEST_P(MessageWait, MessageAndChoiceOpenTogetherAndTheAnswerPicksTheCase) {
  const RunKind kind = GetParam();
  InterpreterWorld world(
      {ForRunKind({Message("Pick"), Choice(2, 3, {"one", "\\v[5]"}), Line(CHOICE_CASE, {2}), SetLiteral(CSELF, 10, 1),
                   Line(CHOICE_CASE, {3}), SetLiteral(CSELF, 11, 1), BranchEnd()},
                  kind)});
  gVariables.SetNumber(VARIABLE + 5, 42);
  EXPECT_EQ(RunKindOf(world, kind, 2), -1);
  EXPECT_TRUE(gSceneState.choiceWithMessage);
  EXPECT_FALSE(gSceneState.choiceClosedWithMessage);
  EXPECT_EQ(gSceneState.choiceText, "one\n42\n");
  EXPECT_EQ(gSceneState.choiceTexts[1], "42");
  EXPECT_EQ(gSceneState.choiceCount, 2);
  EXPECT_EQ(gSceneState.choiceCancelIndex, 1);
  EXPECT_EQ(gSceneState.choiceOptions, 5);
  // The choice window's side: the second choice (value 3), then the window
  // closes the message.
  gSceneState.DeliverChoice(3);
  gSceneState.choiceText.clear();
  gSceneState.messageText.clear();
  EXPECT_EQ(world.RunStarted(3), 1);
  EXPECT_EQ(world.Number(OwnVariable(kind, 0)), 11);
}

TEST_P(MessageWait, ChoiceWithoutTextsAnswersWithItsCancelValue) {
  const RunKind kind = GetParam();
  for (const int32_t cancel : {0, 2, 3}) {
    SCOPED_TRACE(cancel);
    InterpreterWorld world({ForRunKind({Choice(2, cancel, {"", ""}), Line(CHOICE_CASE, {2}), SetLiteral(CSELF, 10, 1),
                                        Line(CHOICE_CASE, {3}), SetLiteral(CSELF, 11, 1), BranchEnd()},
                                       kind)});
    // The answer arrives at once: the lines after the choice run in the same frame.
    EXPECT_EQ(RunKindOf(world, kind, 3), 1);
    EXPECT_EQ(world.Number(OwnVariable(kind, 0)), cancel == 0 ? 0 : 8 + cancel);
    EXPECT_TRUE(gSceneState.choiceText.empty());
    EXPECT_TRUE(gSceneState.choiceForceClose);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRunKind, MessageWait, testing::ValuesIn(RUN_KINDS), RunKindParamName);

TEST(MessageCommand, EmptyChoiceAfterAMessageLeavesTheMessageShowing) {
  // The answer ends the wait the message began (both share the one flag):
  // the event goes on while the message stays on screen.
  InterpreterWorld world({{Message("m"), Choice(1, 2, {""}), SetLiteral(CSELF, 1)}});
  EXPECT_EQ(world.Run(0, 2), 1);
  EXPECT_FALSE(gSceneState.choiceWithMessage);
  EXPECT_EQ(gSceneState.messageText, "m");
  EXPECT_EQ(world.Number(CommonSelf(0, 0)), 1);
}

TEST(MessageCommand, ChoiceKeepsTenTextsAtMost) {
  std::vector<std::string> texts;
  for (int i = 0; i < 12; ++i) texts.push_back("c" + std::to_string(i));
  InterpreterWorld world({{Choice(12, 0, texts)}});
  world.Run(0, 1);
  EXPECT_EQ(gSceneState.choiceTexts[9], "c9");
  EXPECT_EQ(gSceneState.choiceText, "c0\nc1\nc2\nc3\nc4\nc5\nc6\nc7\nc8\nc9\n");
  EXPECT_EQ(gSceneState.choiceCount, 12);
}

TEST(MessageCommand, CloseRequests) {
  InterpreterWorld world({{Line(104), Line(105)}});
  world.Run(0);
  EXPECT_TRUE(gSceneState.choiceForceClose);
  EXPECT_TRUE(gSceneState.messageForceClose);
}

TEST(DebugTextCommand, WatchListsTakeAbsoluteNumbers) {
  const RestoreGlobals restore(gPictureWatchSet, gValueWatchSet);
  gPictureWatchSet.clear();
  gValueWatchSet.clear();
  std::vector<Commands> lists(8);
  lists[7] = {DebugText("PictureWatch:ON=12"),   DebugText("PictureWatch:ON=\\v[1]"), DebugText("PictureWatch:12"),
              DebugText("ValWatch:ON=1600003"),  DebugText("ValWatch:ON=9190002"),    DebugText("ValWatch:ON=2000005"),
              DebugText("ValWatch:OFF=2000005"), DebugText("ValWatch:ON=1100005")};
  {
    InterpreterWorld world(lists);
    gVariables.SetNumber(VARIABLE + 1, 30);
    world.Run(7);
    EXPECT_EQ(gPictureWatchSet, (std::set<int32_t>{30}));
    EXPECT_EQ(gValueWatchSet, (std::set<int32_t>{15000703, 9099992}));
    // A map event's self variable without a map event is reported and not watched.
    const std::vector<ReportedError> reports = TakeRecordedErrors();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("1100005"), std::string::npos);
    // The last command's report refreshed the debug window.
    EXPECT_EQ(gDebugTextChanged, 0);
  }
  // In a map event its own self variables are meant.
  gValueWatchSet.clear();
  {
    InterpreterWorld mapWorld({{DebugText("ValWatch:ON=1100005")}});
    mapWorld.interpreter.Setup(false);
    mapWorld.interpreter.StartCopy(gCommonEvents[0].commands, 4, -1);
    mapWorld.RunStarted();
    EXPECT_EQ(gValueWatchSet, (std::set<int32_t>{1000045}));
  }
}

TEST(DebugTextCommand, TextsGoToTheDebugLogWhileItsWindowIsOpenAndBoxesNeverHang) {
  const RestoreGlobals restore(gDebugText, gDebugWindowOpen, gMessageLanguage);
  gDebugText.Clear();
  gDebugWindowOpen = 0;
  {
    InterpreterWorld world({{DebugText("first\\v[1]"), DebugText("MessageBox:boxed \\v[1]"), Line(107)}});
    gVariables.SetNumber(VARIABLE + 1, 7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(world.Run(0), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // Headless, the box goes to standard error and the event goes on.
    EXPECT_NE(err.find("boxed 7"), std::string::npos);
    EXPECT_EQ(gDebugText.View(), "");
  }
  gDebugWindowOpen = 1;
  gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  {
    InterpreterWorld logged({{DebugText("a\nb\\v[1]"), DebugText("MessageBox:x")}});
    gVariables.SetNumber(VARIABLE + 1, 7);
    testing::internal::CaptureStderr();
    logged.Run(0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gDebugText.View(), "a\r\nb7 -->[Common0/0line]\r\nMessageBox:x -->[Common0/1line]\r\n");
  }
  {
    InterpreterWorld cleared({{Line(107)}});
    cleared.Run(0);
    EXPECT_EQ(gDebugText.View(), "");
  }
}

}  // namespace

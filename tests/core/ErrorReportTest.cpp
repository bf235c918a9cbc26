/*
 * Tests the error report path, where ReportErrorAt and ReportError write each report to three
 * places. Each one appends four CR LF lines to Game_ErrorLog.txt in the current folder, adds a
 * converted copy to gDebugText with a trailer naming the running event and line, and replaces
 * gLastErrorText. The fixture changes into a fresh temporary folder so the log starts absent. It
 * also marks the game as running with /games/quest/ as its folder and sets dismissErrors so the
 * error box never waits. Tests that install recording, a location source or a box poll put the
 * default back themselves before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputState.h"
#include "core/text/CharsetTable.h"
#include "interpreter/ProcessingLocation.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "tests/support/RestoreGlobals.h"
#include "tests/support/RuntimeStateTest.h"

namespace {

// Binary mode keeps the CR LF pairs as written; a missing file gives a failed stream and so an
// empty string.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs each test in a folder of its own with a running game and empty logs.
class ErrorReportTest : public RuntimeStateTest {
 protected:
  void SetUp() override {
    // The test name plus the process id keeps folders of parallel test processes apart, and
    // remove_all clears one left with the same name.
    folder_ = std::filesystem::temp_directory_path() /
              ("error_report_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    // Reports write Game_ErrorLog.txt relative to the current folder, so standing in folder_ puts
    // the log where Log() reads it.
    std::filesystem::current_path(folder_);
    RuntimeStateTest::SetUp();
    // Reports are silent unless runState is RUNNING (see IsSilentUnlessTheGameRuns), so every test
    // starts with the game running.
    gSceneState.runState = RUN_STATE_RUNNING;
    gGameFolder = "/games/quest/";
    gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
    // Charset 1 selects the code page that the expected debug-text bytes below are written in.
    gDataCharset = 1;
    PlatformTestSettings test;
    // The box is answered at once so a report never blocks; FunctionKeyInTheBox clears this to
    // drive the box through its scripted poll.
    test.dismissErrors = true;
    PlatformSetTestSettings(test);
  }
  void TearDown() override {
    // The current folder is set back before folder_ is removed, so the process is not left
    // standing in a deleted folder.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::string Log() const { return ReadWholeFile(folder_ / "Game_ErrorLog.txt"); }

  std::filesystem::path folder_;
  std::filesystem::path previous_;

 private:
  RestoreTestSettings restoreSettings_;
};

TEST_F(ErrorReportTest, AppendsFourLinesToTheLogAndTheDebugText) {
  gRunningCommonEventId = 12;
  gRunningLine = 5;
  // Each report adds message, location, detail and a dash line; an empty location or detail still
  // gets its own empty line, as the second report shows.
  ReportErrorAt("bad value", "common 12 line 5", "7");
  ReportErrorAt("second", "", "");
  EXPECT_EQ(Log(),
            "bad value\r\ncommon 12 line 5\r\n7\r\n--------------------\r\n"
            "second\r\n\r\n\r\n--------------------\r\n");
  // The debug text is in the data's code page (here 932).
  EXPECT_EQ(gDebugText.View(),
            "bad value\r\ncommon 12 line 5\r\n7 -->[\xBA\xD3\xDD"
            "12/5\x8D\x73]\r\n"
            "second\r\n\r\n -->[\xBA\xD3\xDD"
            "12/5\x8D\x73]\r\n");
  // gLastErrorText holds only the latest report, its three texts joined by LF with no line end
  // after the detail.
  EXPECT_EQ(gLastErrorText, "second\n\n");
  // The report refreshed the debug window at once.
  EXPECT_EQ(gDebugTextChanged, 0);
}

TEST_F(ErrorReportTest, TrailerNamesMapEventThenCommonEventThenLineInTheMessageLanguage) {
  gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
  gRunningMapEventId = 3;
  gRunningCommonEventId = 40;
  gRunningLine = 9;
  ReportErrorAt("m", "l", "d");
  // With the common event set to -1 the Common part is left out, and the trailer keeps only the
  // map event and the line.
  gRunningCommonEventId = -1;
  ReportErrorAt("m", "l", "d");
  EXPECT_EQ(gDebugText.View(), "m\r\nl\r\nd -->[MapEv3/Common40/9line]\r\nm\r\nl\r\nd -->[MapEv3/9line]\r\n");
}

TEST_F(ErrorReportTest, DebugTextIsConvertedWhileTheLogKeepsUtf8) {
  // The log takes the UTF-8 bytes as given, while the debug text's first six bytes are the
  // converted message and its CR LF.
  ReportErrorAt("画像", "", "");
  EXPECT_EQ(Log(), "画像\r\n\r\n\r\n--------------------\r\n");
  EXPECT_EQ(gDebugText.View().substr(0, 6), "\x89\xE6\x91\x9C\r\n");
  EXPECT_EQ(gLastErrorText, "画像\n\n");
}

TEST_F(ErrorReportTest, AnsweredBoxGivesTheDefaultFontSizeBackToTheGame) {
  // The game's size 28 differs from the platform's 40, so the check shows that answering the box
  // set the platform back to the game's value.
  gSystem.defaultFontSize = 28;
  PlatformSetDefaultFontSize(40);
  ReportErrorAt("m", "l", "d");
  EXPECT_EQ(PlatformGetDefaultFontSize(), 28);
}

TEST_F(ErrorReportTest, IsSilentUnlessTheGameRuns) {
  struct Case {
    int32_t runState;
    bool reloadPending;
  } cases[] = {{RUN_STATE_RESET, false}, {RUN_STATE_QUIT, false}, {RUN_STATE_RUNNING, true}};
  for (const Case& c : cases) {
    gSceneState.runState = c.runState;
    gSceneState.requests.reloadPending = c.reloadPending;
    ReportErrorAt("m", "l", "d");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Game_ErrorLog.txt")) << c.runState << c.reloadPending;
    EXPECT_TRUE(gDebugText.Empty());
    EXPECT_TRUE(gLastErrorText.empty());
  }
}

TEST_F(ErrorReportTest, CutsTheGameFolderOutOfTheTexts) {
  // The game folder is cut from the message and the detail, but the location keeps it, as "at
  // /games/quest/x" shows in both the log and gLastErrorText.
  ReportErrorAt("ファイル /games/quest/Data/a.png が壊れています", "at /games/quest/x", "/games/quest/Data/b.png");
  EXPECT_EQ(Log(), "Data/a.png が壊れています\r\nat /games/quest/x\r\nData/b.png\r\n--------------------\r\n");
  EXPECT_EQ(gLastErrorText, "Data/a.png が壊れています\nat /games/quest/x\nData/b.png");
}

TEST_F(ErrorReportTest, RecordsEveryCallWhileRecordingEvenWhenSilent) {
  // Recording keeps each call's texts before silencing and before the game folder is cut, so the
  // reset state still records one report with its full path.
  SetErrorRecording(true);
  gSceneState.runState = RUN_STATE_RESET;
  ReportErrorAt("/games/quest/m", "l", "d");
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  SetErrorRecording(false);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "/games/quest/m");
  EXPECT_EQ(reports[0].location, "l");
  EXPECT_EQ(reports[0].detail, "d");
  // TakeRecordedErrors empties the record, so a second take finds nothing.
  EXPECT_TRUE(TakeRecordedErrors().empty());
}

TEST_F(ErrorReportTest, TheTwoTextFormTakesTheLocationFromTheSource) {
  SetErrorRecording(true);
  // ReportError asks the installed source for the location; with nullptr installed the location is
  // empty.
  SetErrorLocationSource([] { return std::string("Ev3 line 7"); });
  ReportError("m", "d");
  SetErrorLocationSource(nullptr);
  ReportError("m2", "d2");
  // Installing the processing-location source again leaves the default in place for later tests.
  InstallProcessingLocation();
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  SetErrorRecording(false);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message + "|" + reports[0].location + "|" + reports[0].detail, "m|Ev3 line 7|d");
  EXPECT_EQ(reports[1].message + "|" + reports[1].location + "|" + reports[1].detail, "m2||d2");
  EXPECT_EQ(Log(), "m\r\nEv3 line 7\r\nd\r\n--------------------\r\nm2\r\n\r\nd2\r\n--------------------\r\n");
}

namespace {

// Counts the calls of CountedLocation, which show how many locations were built.
int gLocationsMade = 0;

std::string CountedLocation() {
  ++gLocationsMade;
  return "Ev1 line 2";
}

// Line 2 of two lists.
constexpr ReportLine LINE_A{.commonEvent = 0, .line = 2};
// LINE_A and LINE_B differ only in commonEvent, so each is counted on its own.
constexpr ReportLine LINE_B{.commonEvent = 1, .line = 2};

}  // namespace

// A held report is known to be held before its location is asked for, and
// still ends the program at once when a close was requested.
TEST_F(ErrorReportTest, HeldReportsMakeNoLocationYetAnswerACloseRequest) {
  SetErrorLocationSource(CountedLocation);
  gLocationsMade = 0;
  {
    // Inside the group, ErrorLocation() and ReportError ask the source only while reports are
    // still shown, so 20 calls build only ERROR_LINE_REPORTS_SHOWN locations.
    const LineReportGroup group(LINE_A);
    for (int i = 0; i < 10; ++i) {
      ReportError("m", "d");
      ReportErrorAt("m", ErrorLocation(), "d");
    }
    EXPECT_EQ(gLocationsMade, ERROR_LINE_REPORTS_SHOWN);
    EXPECT_EQ(gSceneState.runState, RUN_STATE_RUNNING);
    // Even while reports are held, the close request is answered: runState becomes QUIT and
    // gCommandStepCount is pushed to INTERPRETER_STEP_LIMIT.
    PlatformRequestClose();
    ReportError("m", "d");
    EXPECT_EQ(gSceneState.runState, RUN_STATE_QUIT);
    EXPECT_EQ(gCommandStepCount, INTERPRETER_STEP_LIMIT);
  }
  PlatformEnd();
  InstallProcessingLocation();
  // The shown reports only: the count is silent once the program ends.
  EXPECT_EQ(std::ranges::count(Log(), '\n'), 4 * ERROR_LINE_REPORTS_SHOWN);
}

// In a frame a line shows its first reports; a run that held some back after
// showing some gives their number when it ends, later runs theirs together
// when the frame ends. Without a frame each run counts on its own.
TEST_F(ErrorReportTest, ALineShowsAFewReportsAFrameAndCountsTheRest) {
  // In "a run across the bound", the first run of 5 shows 3 and gives "2" when its group ends. The
  // second run holds all 5 and gives "5" when the frame ends. In "two lines", each line shows its
  // first 3 and then gives "1" for the one it held.
  const struct {
    const char* name;
    bool framed;
    std::vector<ReportLine> runs;
    int reportsPerRun;
    std::vector<std::string> details;  // of the reports made, "d" for one shown
  } cases[] = {
      {"one long run", true, {LINE_A}, 100, {"d", "d", "d", "97"}},
      {"many short runs", true, std::vector<ReportLine>(100, LINE_A), 1, {"d", "d", "d", "97"}},
      {"a run across the bound", true, {LINE_A, LINE_A}, 5, {"d", "d", "d", "2", "5"}},
      {"two lines", true, {LINE_A, LINE_B, LINE_A, LINE_B}, 2, {"d", "d", "d", "d", "d", "1", "d", "1"}},
      {"runs without a frame", false, {LINE_A, LINE_A, LINE_A, LINE_A}, 1, {"d", "d", "d", "d"}},
  };
  SetErrorRecording(true);
  for (const auto& c : cases) {
    {
      // The optional lets the unframed case run the same loop with no frame; a frame ends at the
      // inner closing brace, before the records are taken.
      std::optional<LineReportFrame> frame;
      if (c.framed) frame.emplace();
      for (const ReportLine& line : c.runs) {
        const LineReportGroup group(line);
        for (int i = 0; i < c.reportsPerRun; ++i) ReportErrorAt("m", "l", "d");
      }
    }
    std::vector<std::string> details;
    // Only the details are compared: a shown report keeps "d", and a count report carries the held
    // number as its detail.
    for (const ReportedError& report : TakeRecordedErrors()) details.push_back(report.detail);
    EXPECT_EQ(details, c.details) << c.name;
  }
  SetErrorRecording(false);
}

TEST_F(ErrorReportTest, DeleteErrorLogRemovesTheLog) {
  // AppendErrorLog adds the CR LF itself; DeleteErrorLog also returns true when no log exists, as
  // the second call shows.
  EXPECT_TRUE(AppendErrorLog("line"));
  EXPECT_EQ(Log(), "line\r\n");
  EXPECT_TRUE(DeleteErrorLog());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Game_ErrorLog.txt"));
  EXPECT_TRUE(DeleteErrorLog());
}

TEST_F(ErrorReportTest, AppendErrorLogMakesTheFileAnewWhenItWillNotOpen) {
  // A folder in the log's place cannot be opened for appending, nor removed as
  // a file: the line is lost and the report goes on.
  std::filesystem::create_directory(folder_ / "Game_ErrorLog.txt");
  EXPECT_FALSE(AppendErrorLog("line"));
}

}  // namespace

namespace {

int gBoxKeyCalls = 0;
int gBoxPolls = 0;
ErrorBoxInput gBoxAnswer = ErrorBoxInput::Nothing;

// Counts each poll and returns whatever answer the test set.
ErrorBoxInput ScriptedBoxAnswer() {
  ++gBoxPolls;
  return gBoxAnswer;
}

}  // namespace

TEST_F(ErrorReportTest, FunctionKeyInTheBoxRunsTheKeyHandlerOnceAndEndsTheWait) {
  // Default settings clear dismissErrors, so the box waits on the installed poll.
  PlatformSetTestSettings(PlatformTestSettings{});
  SetErrorAnswerPoll(ScriptedBoxAnswer);
  SetErrorBoxKeyHandler([] { ++gBoxKeyCalls; });
  const ErrorBoxInput answers[] = {ErrorBoxInput::FunctionKey, ErrorBoxInput::Answered};
  const int expectedCalls[] = {1, 0};
  for (size_t i = 0; i < 2; ++i) {
    gBoxKeyCalls = 0;
    gBoxPolls = 0;
    gBoxAnswer = answers[i];
    ReportErrorAt("m", "l", "d");
    // Both cases poll once: a function key runs the handler and ends the wait just as an answer
    // does.
    EXPECT_EQ(gBoxPolls, 1) << i;
    EXPECT_EQ(gBoxKeyCalls, expectedCalls[i]) << i;
  }
  // Puts back the platform's box input and removes the handler so later reports do not call it.
  InstallErrorBoxInput();
  SetErrorBoxKeyHandler(nullptr);
}

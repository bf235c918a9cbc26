// The bound on an event line's error reports as the interpreter keeps it: a
// line is counted as itself wherever it runs, and the counts a frame holds
// reach the error log before the run ends.
#include <map>
#include <tuple>

#include "InterpreterTestSupport.h"
#include "data/Game_VariablesReport.h"
#include "interpreter/ProcessingLocation.h"
#include "map/Game_Map.h"
#include "save/SaveTestSupport.h"

namespace {

// A page condition in use comparing with "==".
constexpr uint8_t PAGE_CONDITION_EQUAL = 0x21;
// The start of a table row that runs no event of its own: the interpreter
// with auto-start runs the events that ask to start.
constexpr int32_t AUTO_START = 0;

// A store the variable store refuses with a report, wherever it runs.
Game_EventCommand Fail(uint8_t indent = 0) { return SetLiteral(1500000, 1, indent); }
Game_EventCommand CallPage(int32_t event, int32_t page, uint8_t indent = 0) { return Line(210, {event, page}, indent); }
Game_EventCommand CallCommon(int32_t index) { return Line(210, {500000 + index, 0}); }

// Where a report was made: the running event, common event, line and call depth.
std::string ShortLocation() {
  const Game_Interpreter* running = RunningInterpreter();
  if (running == nullptr) return "";
  std::string text;
  if (running->eventId != -1) text += "Ev" + std::to_string(running->eventId) + " ";
  if (running->commonEventId != -1) text += "C" + std::to_string(running->commonEventId) + " ";
  return text + "L" + std::to_string(running->programCounter) + " d" + std::to_string(running->depth);
}

// A report as the tables read it: its location, and the count for a count.
std::vector<std::string> Described(const std::vector<ReportedError>& reports) {
  const std::string held = Translated(u"この行のエラーのうち、表示しなかったもの");
  std::vector<std::string> described;
  for (const ReportedError& report : reports) {
    described.push_back(report.message == held ? report.location + ": " + report.detail : report.location);
  }
  return described;
}

class LineReports : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    // A map is set up: its events' pages follow their conditions.
    gMap.mapId = 0;
    SetErrorLocationSource(ShortLocation);
  }
  void TearDown() override { InstallProcessingLocation(); }

  // Map event id with these pages, the first one active.
  static Game_Event& AddEvent(int32_t id, const std::vector<Commands>& pages) {
    Game_Event& event = gMap.events.emplace_back();
    event.id = id;
    event.record.pages.resize(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      event.record.pages[i].commands = pages[i];
      event.record.pages[i].commands.push_back(Line(CMD_END_OF_LIST));
    }
    event.activePage = 0;
    event.commands = event.record.pages[0].commands;
    return event;
  }
  // Map event id with these auto-run pages, page n shown while VARIABLE is n.
  static void AddAutoRunEvent(int32_t id, const std::vector<Commands>& pages) {
    Game_Event& event = AddEvent(id, pages);
    for (size_t i = 0; i < pages.size(); ++i) {
      Game_PageConditions& conditions = event.record.pages[i].conditions;
      conditions.leadingByte = EVENT_TRIGGER_AUTO_RUN;
      conditions.operators[0] = PAGE_CONDITION_EQUAL;
      conditions.left[0] = VARIABLE;
      conditions.right[0] = static_cast<int32_t>(i);
    }
    event.activePage = -1;
    event.Refresh();
  }
};

// One run of a failing line as the interpreter makes it: the list the line
// belongs to (a number the row gives each list), the event, common event and
// line number the run names, where its report says it was, and the place of
// the lines a copy was made from where that does not tell the lists apart as
// the list's number does (0: it does).
struct LineRun {
  int list;
  int event;
  int common;
  int line;
  const char* location;
  int source = 0;
};

std::vector<LineRun> Times(int count, const LineRun& run) {
  return std::vector<LineRun>(static_cast<size_t>(count), run);
}

std::vector<LineRun> Joined(std::initializer_list<std::vector<LineRun>> parts) {
  std::vector<LineRun> joined;
  for (const std::vector<LineRun>& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

const char* gReplayedLocation = "";
std::string ReplayedLocation() { return gReplayedLocation; }

// The reports the bound gives the runs of one interpreter frame each, when
// lines are told apart by key: the bound replayed outside the interpreter.
using LineKey = std::tuple<int, int, int, int> (*)(const LineRun& run);
std::vector<std::string> Replayed(const std::vector<std::vector<LineRun>>& frames, LineKey key) {
  // Each key a line of its own: the lines in the order their keys came.
  std::map<std::tuple<int, int, int, int>, int32_t> lines;
  SetErrorLocationSource(ReplayedLocation);
  for (const std::vector<LineRun>& frame : frames) {
    const LineReportFrame reports;
    for (const LineRun& run : frame) {
      const int32_t owner = lines.try_emplace(key(run), static_cast<int32_t>(lines.size())).first->second;
      const LineReportGroup group({.commonEvent = owner, .line = run.line});
      gReplayedLocation = run.location;
      ReportError("m", "");
    }
  }
  SetErrorLocationSource(ShortLocation);
  return Described(TakeRecordedErrors());
}

// The line itself: its list and its index.
std::tuple<int, int, int, int> ListAndLine(const LineRun& run) { return {run.list, 0, 0, run.line}; }
// What the bound was keyed by before: the event, the common event and the
// line's number; or the place of the lines a copy was made from.
std::tuple<int, int, int, int> EventAndNumber(const LineRun& run) { return {0, run.event, run.common, run.line}; }
std::tuple<int, int, int, int> SourceAndLine(const LineRun& run) {
  return {run.source != 0 ? run.source : run.list, 0, 0, run.line};
}

// A line's first three reports in an interpreter's frame are shown and the
// rest given in one count, the line being the line itself: a line of a
// common event that two events call is one line, a called page's line and
// its caller's line of the same number are two; a page is the same page
// however it is reached, and two pages are two even where one took the
// other's place. The runs of each row, replayed with the bound keyed as
// before (by the event and the line's number, or by the place the lines
// were copied from), give other reports: the table tells the keyings apart.
TEST_F(LineReports, ALineIsBoundAsItselfWhereverItRuns) {
  InterpreterWorld world({{Fail()}, {LoopCount(5), Fail(1), LoopEnd()}, {Fail(), CallCommon(2)}});
  // Event 1: page 1 calls its own page 2, whose line 1 fails five times,
  // then fails on its own line 1. Event 2 calls common event 0 twice, and
  // event 3 as well and then calls event 2's page.
  AddEvent(1, {{CallPage(-1, 1), Fail()}, {LoopCount(5), Fail(1), LoopEnd()}});
  AddEvent(2, {{CallCommon(0), CallCommon(0)}});
  AddEvent(3, {{CallCommon(0), CallCommon(0), CallPage(2, 0)}});
  AddEvent(4, {{CallCommon(1)}});
  AddEvent(5, {{CallCommon(1)}});
  // Event 6 calls its page 2 and its page 3 by turns: each call runs a copy
  // of its own.
  AddEvent(6, {{LoopCount(5), CallPage(-1, 1, 1), CallPage(-1, 2, 1), LoopEnd()}, {Fail()}, {}});
  // Event 8 calls event 9's page as the active page (the list the event
  // runs when it starts) and by its number.
  AddEvent(8, {{CallPage(9, -1), CallPage(9, 0)}});
  AddEvent(9, {{LoopCount(2), Fail(1), LoopEnd()}});
  // Event 7 runs page 1 after page 0 in one frame: page 0 turns page 1 on.
  // The two are of one length: page 1's lines take page 0's place.
  AddAutoRunEvent(7, {{LoopCount(4), Fail(1), LoopEnd(), SetLiteral(VARIABLE, 1)},
                      {LoopCount(5), Fail(1), LoopEnd(), SetLiteral(VARIABLE, 2)}});
  const struct {
    const char* name;
    // The interpreters, each run for one frame: a map event's active page,
    // or a common event from a copy as an auto-run one starts (-1 - index),
    // or AUTO_START.
    std::vector<int32_t> starts;
    std::vector<std::string> reports;
    // Each interpreter's runs of failing lines, for the replay, and the
    // keying before that gives other reports; none where the keyings agree.
    std::vector<std::vector<LineRun>> runs;
    LineKey before = nullptr;
  } cases[] = {
      {"a called page of the same event",
       {1},
       {"Ev1 L1 d1", "Ev1 L1 d1", "Ev1 L1 d1", "Ev1 L1 d0", "Ev1 L1 d1: 2"},
       {Joined({Times(5, {2, 1, -1, 1, "Ev1 L1 d1"}), {{1, 1, -1, 1, "Ev1 L1 d0"}}})},
       EventAndNumber},
      {"a common event called from two events",
       {3},
       {"Ev3 C0 L0 d1", "Ev3 C0 L0 d1", "Ev2 C0 L0 d2", "Ev2 C0 L0 d2: 1"},
       {Joined({Times(2, {0, 3, 0, 0, "Ev3 C0 L0 d1"}), Times(2, {0, 2, 0, 0, "Ev2 C0 L0 d2"})})},
       EventAndNumber},
      {"the same common event in two parallel interpreters",
       {4, 5},
       {"Ev4 C1 L1 d1", "Ev4 C1 L1 d1", "Ev4 C1 L1 d1", "Ev4 C1 L1 d1: 2", "Ev5 C1 L1 d1", "Ev5 C1 L1 d1",
        "Ev5 C1 L1 d1", "Ev5 C1 L1 d1: 2"},
       {}},
      {"a page called again and again", {6}, {"Ev6 L0 d1", "Ev6 L0 d1", "Ev6 L0 d1", "Ev6 L0 d1: 2"}, {}},
      // The first level runs a copy, the 501 below the common event's own
      // lines; the deepest call is refused.
      {"a common event from a copy calling itself",
       {-1 - 2},
       {"C2 L0 d0", "C2 L0 d1", "C2 L0 d2", "C2 L1 d501", "C2 L0 d3: 499"},
       {}},
      {"a page called as the active page and by its number",
       {8},
       {"Ev9 L1 d1", "Ev9 L1 d1", "Ev9 L1 d1", "Ev9 L1 d1: 1"},
       {Joined({Times(2, {1, 9, -1, 1, "Ev9 L1 d1", 1}), Times(2, {1, 9, -1, 1, "Ev9 L1 d1", 2})})},
       SourceAndLine},
      // Last: the auto-start refreshes every event's page.
      {"two pages of one length run one after the other",
       {AUTO_START},
       {"Ev7 L1 d0", "Ev7 L1 d0", "Ev7 L1 d0", "Ev7 L1 d0", "Ev7 L1 d0", "Ev7 L1 d0", "Ev7 L1 d0: 1", "Ev7 L1 d0: 2"},
       {Joined({Times(4, {1, 7, -1, 1, "Ev7 L1 d0", 1}), Times(5, {2, 7, -1, 1, "Ev7 L1 d0", 1})})},
       SourceAndLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int32_t start : c.starts) {
      Game_Interpreter interpreter;
      interpreter.Setup(start == AUTO_START);
      if (start > 0) {
        const Game_Event& event = *gMap.FindEvent(start);
        interpreter.StartCopy(event.commands, start, -1, event.activePage);
      } else if (start < 0) {
        interpreter.StartCopy(gCommonEvents[static_cast<size_t>(-1 - start)].commands, -1, -1 - start);
      }
      gCommandStepCount = 0;
      interpreter.Update();
    }
    EXPECT_EQ(Described(TakeRecordedErrors()), c.reports);
    if (c.runs.empty()) continue;
    EXPECT_EQ(Replayed(c.runs, ListAndLine), c.reports);
    EXPECT_NE(Replayed(c.runs, c.before), c.reports);
  }
}

// The save tests' game, with its folder the current one: the error log is
// written there, and a save in slot 1 can be read to replay it.
class RunEndCounts : public save_test::SaveTest {
 protected:
  void SetUp() override {
    save_test::SaveTest::SetUp();
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
    PlatformTestSettings test;
    test.dismissErrors = true;
    PlatformSetTestSettings(test);
    SetErrorLocationSource(ShortLocation);
  }
  void TearDown() override {
    InstallProcessingLocation();
    std::filesystem::current_path(previousFolder_);
    save_test::SaveTest::TearDown();
  }

 private:
  const RestoreTestSettings restoreSettings_;
  std::filesystem::path previousFolder_;
};

// A loop of ten failing stores, then the command that ends the run: the log
// has the first three reports and the count of the seven held back, given
// before the run state changed. A frame that ends in a wait gives it too.
TEST_F(RunEndCounts, AFramesCountReachesTheLogBeforeTheRunEnds) {
  ASSERT_TRUE(gSaveManager.WriteSaveFile(1, true, SAVE_DEFAULT_BASE_NAME));
  const struct {
    const char* name;
    Game_EventCommand end;
    int32_t runState;
  } cases[] = {
      {"a quit", Quit(), RUN_STATE_QUIT},
      {"a return to the title", ReturnToTitle(), RUN_STATE_RESET},
      {"a reset to replay the save in slot 1", Line(220, {2, 1}), RUN_STATE_RESET},
      {"a wait", Wait(5), RUN_STATE_RUNNING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteErrorLog();
    gSceneState.runState = RUN_STATE_RUNNING;
    gLoadedThisFrame = false;
    const Game_CommandList lines = {LoopCount(10), Fail(1), LoopEnd(), c.end, Line(CMD_END_OF_LIST)};
    Game_Interpreter interpreter;
    interpreter.Setup(false);
    interpreter.Start(lines, -1, 0);
    gCommandStepCount = 0;
    interpreter.Update();
    EXPECT_EQ(gSceneState.runState, c.runState);
    const std::vector<ReportedError> reports = Reports();
    ASSERT_FALSE(reports.empty());
    const std::string shown = reports[0].message + "\r\nC0 L1 d0\r\n\r\n--------------------\r\n";
    const std::string counted =
        Translated(u"この行のエラーのうち、表示しなかったもの") + "\r\nC0 L1 d0\r\n7\r\n--------------------\r\n";
    EXPECT_EQ(fixture::ReadGameFile(folder_.Path(), "Game_ErrorLog.txt"), shown + shown + shown + counted);
  }
}

}  // namespace

#pragma once
// The run-time error report. A fault in the game's data or events is reported
// with three UTF-8 texts (message, location, detail) and the game goes on with
// a neutral value. A report appends four lines to "Game_ErrorLog.txt", shows the
// texts in a box across the screen until the player answers, and adds them to
// the debug text. Reports are silent unless the game is running (not during
// start-up, a reset, a quit or a pending reload).
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// A report at the running location: the location text comes from the
// location source (empty without one).
void ReportError(std::string message, std::string detail);
// A report whose three texts the caller places itself: reports outside the
// events, or with the running location in another slot.
void ReportErrorAt(std::string message, std::string location, std::string detail);

// The reports of an event line: in one frame of an interpreter the first
// ERROR_LINE_REPORTS_SHOWN are made as usual, the rest only counted, so a
// line that fails for each item of a long range, in each turn of a loop or
// in each of many runs shows the player a few boxes and the log a few lines.
// The run of a line that held some back after showing some ends with one
// report of their number; the number held back by later runs of the line in
// the frame is given in one report when the frame ends. Without an open
// frame every run counts on its own.
constexpr int ERROR_LINE_REPORTS_SHOWN = 3;

// The line whose reports are counted, by values that stay true while its
// list moves or goes: the list's owner (a common event by its number, or a
// map event's page by the map, the event's id and the page's index) and the
// line's index. The same line run by several events, callers, call levels
// or copies is one line; lines of one number in two lists are two.
struct ReportLine {
  int32_t commonEvent = -1;  // -1: a map event's page
  int32_t mapId = 0;
  int32_t eventId = -1;
  int32_t page = -1;
  int32_t line = 0;

  auto operator<=>(const ReportLine&) const = default;
};

// One run of a line. A group opened inside another (a line run by a line)
// counts on its own and gives the outer one back when it closes.
class LineReportGroup {
 public:
  explicit LineReportGroup(const ReportLine& line);
  ~LineReportGroup();
  LineReportGroup(const LineReportGroup&) = delete;
  LineReportGroup& operator=(const LineReportGroup&) = delete;

  // What the line made in the frame: reports shown, reports held back and
  // not yet given in a count, and the location the frame's count names.
  struct Tally {
    int shown = 0;
    int64_t held = 0;
    std::string location;
  };

 private:
  friend struct LineReportAccess;
  ReportLine line_;
  bool framed_;
  // Looked up in the frame at the first report; own_ without a frame.
  Tally* tally_ = nullptr;
  Tally own_;
  int runShown_ = 0;
  int64_t runHeld_ = 0;
  LineReportGroup* outer_;
};

// One frame of an interpreter: while it is open, lines count their reports
// across their runs. Frames opened inside an open one add nothing.
class LineReportFrame {
 public:
  LineReportFrame();
  ~LineReportFrame();
  LineReportFrame(const LineReportFrame&) = delete;
  LineReportFrame& operator=(const LineReportFrame&) = delete;

 private:
  bool outermost_;
};

// Gives the counts the open frame holds now, while reports still show: what
// ends the run (a quit, a return to the title, a reset) calls it before the
// run state changes, as reports are silent after. The lines keep what they
// showed: later reports of them in the frame are held back as before.
void GiveHeldLineReports();

// True when the open line group holds the next report back. Decided before
// anything of the report is made: a caller whose texts cost formatting may
// report empty texts instead, to be counted.
bool LineReportsAreHeld();

// True while reports leave no trace (start-up, a reset, a quit, a pending
// reload).
bool ErrorReportsAreSilent();

// The location source: the layer that runs events installs it, so that the
// services below it can name the running command without knowing events.
using ErrorLocationSource = std::string (*)();
void SetErrorLocationSource(ErrorLocationSource source);
// The running location text; empty without a source, and while the open line
// group holds reports back (the report it is made for is only counted).
std::string ErrorLocation();

// One poll of the player's answer to the error box, from the input layer,
// which installs it. Without one a box is answered at once.
// FunctionKey: F11 or F12 is down; the box runs the function-key handler
// once and ends its wait.
enum class ErrorBoxInput { Nothing, Holding, Answered, FunctionKey };
using ErrorAnswerPoll = ErrorBoxInput (*)();
void SetErrorAnswerPoll(ErrorAnswerPoll poll);
// The function-key handler of the application shell, which installs it.
using ErrorBoxKeyHandler = void (*)();
void SetErrorBoxKeyHandler(ErrorBoxKeyHandler handler);
// Draws the box with the three texts over the frame and presents it; the
// drawing layer installs it at start-up. Without one no box is shown.
using ErrorBoxPainter = void (*)(const std::string& message, const std::string& location, const std::string& detail);
void SetErrorBoxPainter(ErrorBoxPainter painter);

// Appends one line and CR LF to "Game_ErrorLog.txt" in the current folder.
// True when the file opened at the first try; otherwise the file is made anew
// once and the line written into it when that works.
bool AppendErrorLog(const std::string& text);

// Removes "Game_ErrorLog.txt" from the current folder. Always true.
bool DeleteErrorLog();

// Test hook: while recording is on, every report is kept with its three texts
// as the caller gave them (the location as the source gave it) (also the silent ones); the report itself
// runs as usual.
struct ReportedError {
  std::string message;
  std::string location;
  std::string detail;
};
void SetErrorRecording(bool on);
std::vector<ReportedError> TakeRecordedErrors();

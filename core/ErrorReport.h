#pragma once
// The run-time error report. A fault in the game's data or events is reported
// with three UTF-8 texts (message, location, detail) and the game goes on with
// a neutral value. A report appends four lines to "Game_ErrorLog.txt", shows the
// texts in a box across the screen until the player answers, and adds them to
// the debug text. Reports are silent unless the game is running (not during
// start-up, a reset, a quit or a pending reload).
#include <cstdint>
#include <string>
#include <vector>

// A report at the running location: the location text comes from the
// location source (empty without one).
void ReportError(std::string message, std::string detail);
// A report whose three texts the caller places itself: reports outside the
// events, or with the running location in another slot.
void ReportErrorAt(std::string message, std::string location, std::string detail);

// The reports of one run of an event line: the first ERROR_LINE_REPORTS_SHOWN
// are made as usual, the rest only counted, and when the run ends one report
// gives their number, so a line that fails for each item of a long range
// shows the player a few boxes and the log a few lines. A group opened inside
// another (a line run by a line) counts on its own and gives the outer one
// back when it closes.
constexpr int ERROR_LINE_REPORTS_SHOWN = 3;
class LineReportGroup {
 public:
  LineReportGroup();
  ~LineReportGroup();
  LineReportGroup(const LineReportGroup&) = delete;
  LineReportGroup& operator=(const LineReportGroup&) = delete;

 private:
  bool outerOpen;
  int outerMade;
  int64_t outerHeld;
};

// True when the open line group would hold the next report back: a caller
// whose texts cost formatting may report empty texts instead, to be counted.
bool LineReportsAreHeld();

// True while reports leave no trace (start-up, a reset, a quit, a pending
// reload).
bool ErrorReportsAreSilent();

// The location source: the layer that runs events installs it, so that the
// services below it can name the running command without knowing events.
using ErrorLocationSource = std::string (*)();
void SetErrorLocationSource(ErrorLocationSource source);
// The running location text; empty without a source.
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

#pragma once
// The run-time error report. A fault in the game's data or events is reported
// with three UTF-8 texts (message, location, detail) and the game goes on with
// a neutral value. A report appends four lines to "Game_ErrorLog.txt", shows the
// texts in a box across the screen until the player answers, and adds them to
// the debug text. Reports are silent unless the game is running (not during
// start-up, a reset, a quit or a pending reload).
#include <string>
#include <vector>

void ReportError(std::string message, std::string location, std::string detail);

// Appends one line and CR LF to "Game_ErrorLog.txt" in the current folder.
// True when the file opened at the first try; otherwise the file is made anew
// once and the line written into it when that works.
bool AppendErrorLog(const std::string& text);

// Removes "Game_ErrorLog.txt" from the current folder. Always true.
bool DeleteErrorLog();

// Test hook: while recording is on, every call of ReportError is kept with its
// three texts as the caller gave them (also the silent ones); the report itself
// runs as usual.
struct ReportedError {
  std::string message;
  std::string location;
  std::string detail;
};
void SetErrorRecording(bool on);
std::vector<ReportedError> TakeRecordedErrors();

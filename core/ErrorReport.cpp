#include "core/ErrorReport.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "catalogue/MessageCatalogue.h"
#include "core/DebugWindow.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"

namespace {

constexpr const char* ERROR_LOG_NAME = "Game_ErrorLog.txt";
constexpr const char* ERROR_LOG_SEPARATOR = "--------------------";
constexpr int32_t ERROR_BOX_HELD_POLLS = 10;
constexpr int32_t ERROR_BOX_POLL_MS = 16;

bool gRecordingErrors = false;
std::vector<ReportedError> gRecordedErrors;
ErrorLocationSource gLocationSource = nullptr;
ErrorAnswerPoll gAnswerPoll = nullptr;
ErrorBoxKeyHandler gBoxKeyHandler = nullptr;
ErrorBoxPainter gBoxPainter = nullptr;
// The innermost open line group, and the lines of the open frame.
LineReportGroup* gOpenLineGroup = nullptr;
bool gLineFrameOpen = false;
std::map<ReportLine, LineReportGroup::Tally> gFrameTallies;

bool WriteLogLine(std::FILE* file, const std::string& text) {
  const bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fwrite("\r\n", 1, 2, file) == 2;
  return std::fclose(file) == 0 && written;
}

// The message loses everything up to and including the game folder's first
// occurrence (a path inside the text shows from the game folder on); the
// location and the detail lose it only as a prefix.
void CutGameFolder(std::string& message, std::string& location, std::string& detail) {
  const std::string& folder = gGameFolder;
  if (folder.empty()) return;
  const size_t found = message.find(folder);
  if (found != std::string::npos) message.erase(0, found + folder.size());
  if (location.starts_with(folder)) location.erase(0, folder.size());
  if (detail.starts_with(folder)) detail.erase(0, folder.size());
}

void AppendReportToDebugText(const std::string& message, const std::string& location, const std::string& detail) {
  AppendDebugTextLine(message);
  AppendDebugTextLine(location);
  AppendDebugText(detail);
  AppendDebugTextLine(RunningCommandSuffix());
}

// The report's lines and the separator in the log, the game folder cut from them.
void LogReport(std::string& message, std::string& location, std::string& detail) {
  CutGameFolder(message, location, detail);
  AppendErrorLog(message);
  AppendErrorLog(location);
  AppendErrorLog(detail);
  AppendErrorLog(ERROR_LOG_SEPARATOR);
}

// Interpretation stops for the rest of the frame and the program ends.
void StopTheProgram() {
  gCommandStepCount = INTERPRETER_STEP_LIMIT;
  gSceneState.runState = RUN_STATE_QUIT;
}

// Waits for the player's answer: an answer at one poll, or a hold for more
// than ten polls. False when the program must end instead.
bool WaitForAnswer() {
  if (PlatformProcessMessages() != 0) return false;
  if (PlatformGetTestSettings().dismissErrors || gAnswerPoll == nullptr) return true;
  int32_t heldPolls = 0;
  for (;;) {
    const ErrorBoxInput input = gAnswerPoll();
    if (input == ErrorBoxInput::Answered) return true;
    if (input == ErrorBoxInput::FunctionKey) {
      if (gBoxKeyHandler != nullptr) gBoxKeyHandler();
      return true;
    }
    if (input == ErrorBoxInput::Holding) {
      if (++heldPolls > ERROR_BOX_HELD_POLLS) return true;
    } else {
      heldPolls = 0;
    }
    PlatformCountModalFrame();
    if (PlatformWait(ERROR_BOX_POLL_MS) != 0) return false;
  }
}

std::string SourceLocation() { return gLocationSource != nullptr ? gLocationSource() : std::string(); }

constexpr const char16_t* LINE_REPORTS_HELD = u"この行のエラーのうち、表示しなかったもの";

}  // namespace

// The counting of the open group, for the report functions.
struct LineReportAccess {
  static LineReportGroup::Tally& TallyOf(LineReportGroup& group) {
    if (group.tally_ == nullptr) group.tally_ = group.framed_ ? &gFrameTallies[group.line_] : &group.own_;
    return *group.tally_;
  }
  static void CountShown(LineReportGroup& group) {
    ++TallyOf(group).shown;
    ++group.runShown_;
  }
  // A held report is only counted, but the program still ends at once when
  // asked to.
  static void Hold() {
    ++gOpenLineGroup->runHeld_;
    if (!ErrorReportsAreSilent() && PlatformIsCloseRequested()) StopTheProgram();
  }
};

bool ErrorReportsAreSilent() { return gSceneState.requests.reloadPending || gSceneState.runState <= 0; }

void ReportError(std::string message, std::string detail) {
  if (LineReportsAreHeld()) {
    LineReportAccess::Hold();
    return;
  }
  ReportErrorAt(std::move(message), ErrorLocation(), std::move(detail));
}

void SetErrorLocationSource(ErrorLocationSource source) { gLocationSource = source; }

std::string ErrorLocation() { return LineReportsAreHeld() ? std::string() : SourceLocation(); }

void SetErrorAnswerPoll(ErrorAnswerPoll poll) { gAnswerPoll = poll; }

void SetErrorBoxKeyHandler(ErrorBoxKeyHandler handler) { gBoxKeyHandler = handler; }

void SetErrorBoxPainter(ErrorBoxPainter painter) { gBoxPainter = painter; }

bool LineReportsAreHeld() {
  return gOpenLineGroup != nullptr && LineReportAccess::TallyOf(*gOpenLineGroup).shown >= ERROR_LINE_REPORTS_SHOWN;
}

LineReportGroup::LineReportGroup(const ReportLine& line)
    : line_(line), framed_(gLineFrameOpen), outer_(gOpenLineGroup) {
  gOpenLineGroup = this;
}

LineReportGroup::~LineReportGroup() {
  // The group's own reports of the count are no part of any group.
  gOpenLineGroup = nullptr;
  if (runHeld_ > 0) {
    if (runShown_ > 0 || !framed_) {
      ReportError(MessageCatalogue::Translate(LINE_REPORTS_HELD), std::to_string(runHeld_));
    } else {
      // Runs that showed nothing leave their number to the frame's end.
      Tally& tally = LineReportAccess::TallyOf(*this);
      if (tally.held == 0) tally.location = SourceLocation();
      tally.held += runHeld_;
    }
  }
  gOpenLineGroup = outer_;
}

LineReportFrame::LineReportFrame() : outermost_(!gLineFrameOpen) { gLineFrameOpen = true; }

void GiveHeldLineReports() {
  // The counts' own reports are no part of any group.
  LineReportGroup* const open = std::exchange(gOpenLineGroup, nullptr);
  // A count made under a close request stops the program, which silences
  // what follows; the counts after it still belong in the log.
  const bool silentBefore = ErrorReportsAreSilent();
  for (auto& [line, tally] : gFrameTallies) {
    if (tally.held <= 0) continue;
    std::string message = MessageCatalogue::Translate(LINE_REPORTS_HELD);
    std::string count = std::to_string(std::exchange(tally.held, 0));
    if (!silentBefore && ErrorReportsAreSilent()) {
      std::string location = tally.location;
      LogReport(message, location, count);
    } else {
      ReportErrorAt(std::move(message), tally.location, std::move(count));
    }
  }
  gOpenLineGroup = open;
}

LineReportFrame::~LineReportFrame() {
  if (!outermost_) return;
  gLineFrameOpen = false;
  GiveHeldLineReports();
  gFrameTallies.clear();
}

void ReportErrorAt(std::string message, std::string location, std::string detail) {
  if (LineReportsAreHeld()) {
    LineReportAccess::Hold();
    return;
  }
  if (gOpenLineGroup != nullptr) LineReportAccess::CountShown(*gOpenLineGroup);
  if (gRecordingErrors) gRecordedErrors.push_back({message, location, detail});
  if (ErrorReportsAreSilent()) return;

  LogReport(message, location, detail);
  if (PlatformIsCloseRequested()) {
    StopTheProgram();
    return;
  }

  if (gBoxPainter != nullptr) gBoxPainter(message, location, detail);
  AppendReportToDebugText(message, location, detail);
  RefreshDebugWindow();
  gLastErrorText = message + "\n" + location + "\n" + detail;
  if (!WaitForAnswer()) {
    StopTheProgram();
    return;
  }
  // The face, type and thickness stay the overlay font's.
  PlatformSetDefaultFontSize(gSystem.defaultFontSize);
}

bool AppendErrorLog(const std::string& text) {
  if (std::FILE* file = PlatformOpenFileForWriting(ERROR_LOG_NAME, "ab")) {
    return WriteLogLine(file, text);
  }
  DeleteErrorLog();
  if (std::FILE* created = PlatformOpenFileForWriting(ERROR_LOG_NAME, "wb")) {
    std::fclose(created);
    if (std::FILE* file = PlatformOpenFileForWriting(ERROR_LOG_NAME, "ab")) WriteLogLine(file, text);
  }
  return false;
}

bool DeleteErrorLog() {
  PlatformDeleteFile(ERROR_LOG_NAME);
  return true;
}

void SetErrorRecording(bool on) {
  gRecordingErrors = on;
  if (!on) gRecordedErrors.clear();
}

std::vector<ReportedError> TakeRecordedErrors() { return std::exchange(gRecordedErrors, {}); }

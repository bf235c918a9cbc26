#include "core/ErrorReport.h"

#include <cstdio>
#include <string>
#include <utility>

#include "catalogue/MessageCatalogue.h"
#include "core/DebugWindow.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/text/TextConvert.h"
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
// The open line group: reports made in it and reports held back.
bool gLineGroupOpen = false;
int gLineReportsMade = 0;
int64_t gLineReportsHeld = 0;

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

void AppendInDataCodePage(const std::string& text) {
  gDebugText += Utf8ToCodePage(gLocaleNames[gDataCharset], text.c_str());
}

void AppendReportToDebugText(const std::string& message, const std::string& location, const std::string& detail) {
  AppendInDataCodePage(message);
  gDebugText += "\r\n";
  AppendInDataCodePage(location);
  gDebugText += "\r\n";
  AppendInDataCodePage(detail);
  AppendInDataCodePage(RunningCommandSuffix());
  gDebugText += "\r\n";
  gDebugTextChanged = 1;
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

}  // namespace

bool ErrorReportsAreSilent() { return gSceneState.requests.reloadPending || gSceneState.runState <= 0; }

void ReportError(std::string message, std::string detail) {
  ReportErrorAt(std::move(message), ErrorLocation(), std::move(detail));
}

void SetErrorLocationSource(ErrorLocationSource source) { gLocationSource = source; }

std::string ErrorLocation() { return gLocationSource != nullptr ? gLocationSource() : std::string(); }

void SetErrorAnswerPoll(ErrorAnswerPoll poll) { gAnswerPoll = poll; }

void SetErrorBoxKeyHandler(ErrorBoxKeyHandler handler) { gBoxKeyHandler = handler; }

void SetErrorBoxPainter(ErrorBoxPainter painter) { gBoxPainter = painter; }

bool LineReportsAreHeld() { return gLineGroupOpen && gLineReportsMade >= ERROR_LINE_REPORTS_SHOWN; }

LineReportGroup::LineReportGroup()
    : outerOpen(gLineGroupOpen), outerMade(gLineReportsMade), outerHeld(gLineReportsHeld) {
  gLineGroupOpen = true;
  gLineReportsMade = 0;
  gLineReportsHeld = 0;
}

LineReportGroup::~LineReportGroup() {
  const int64_t held = gLineReportsHeld;
  gLineGroupOpen = false;
  if (held > 0) {
    ReportError(MessageCatalogue::Translate(u"この行のエラーのうち、表示しなかったもの"), std::to_string(held));
  }
  gLineGroupOpen = outerOpen;
  gLineReportsMade = outerMade;
  gLineReportsHeld = outerHeld;
}

void ReportErrorAt(std::string message, std::string location, std::string detail) {
  if (LineReportsAreHeld()) {
    ++gLineReportsHeld;
    return;
  }
  if (gLineGroupOpen) ++gLineReportsMade;
  if (gRecordingErrors) gRecordedErrors.push_back({message, location, detail});
  if (ErrorReportsAreSilent()) return;

  CutGameFolder(message, location, detail);
  AppendErrorLog(message);
  AppendErrorLog(location);
  AppendErrorLog(detail);
  AppendErrorLog(ERROR_LOG_SEPARATOR);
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

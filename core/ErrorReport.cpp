#include "core/ErrorReport.h"

#include <cstdio>
#include <utility>

#include "core/Game_SceneState.h"
#include "core/Globals.h"

namespace {

constexpr const char* ERROR_LOG_NAME = "Game_ErrorLog.txt";
constexpr const char* ERROR_LOG_SEPARATOR = "--------------------";

bool gRecordingErrors = false;
std::vector<ReportedError> gRecordedErrors;

bool WriteLogLine(std::FILE* file, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() &&
                       std::fwrite("\r\n", 1, 2, file) == 2;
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

// The debug-text trailer names the running event: " -->[MapEv3/ｺﾓﾝ12/5行]".
std::string RunningEventTrailer() {
  std::string trailer = " -->[";
  if (gRunningMapEventId != -1) trailer += "MapEv" + std::to_string(gRunningMapEventId) + "/";
  if (gRunningCommonEventId != -1) trailer += "ｺﾓﾝ" + std::to_string(gRunningCommonEventId) + "/";
  trailer += std::to_string(gRunningLine) + "行]";
  return trailer;
}

void AppendReportToDebugText(const std::string& message, const std::string& location,
                             const std::string& detail) {
  gDebugText += message + "\r\n" + location + "\r\n" + detail;
  gDebugText += RunningEventTrailer() + "\r\n";
  gDebugTextChanged = 1;
}

}  // namespace

void ReportError(std::string message, std::string location, std::string detail) {
  if (gRecordingErrors) gRecordedErrors.push_back({message, location, detail});
  if (gSceneState.reloadPending || gSceneState.runState <= 0) return;

  CutGameFolder(message, location, detail);
  AppendErrorLog(message);
  AppendErrorLog(location);
  AppendErrorLog(detail);
  AppendErrorLog(ERROR_LOG_SEPARATOR);

  AppendReportToDebugText(message, location, detail);
  gLastErrorText = message + "\n" + location + "\n" + detail;
}

bool AppendErrorLog(const std::string& text) {
  if (std::FILE* file = std::fopen(ERROR_LOG_NAME, "ab")) {
    return WriteLogLine(file, text);
  }
  DeleteErrorLog();
  if (std::FILE* created = std::fopen(ERROR_LOG_NAME, "wb")) {
    std::fclose(created);
    if (std::FILE* file = std::fopen(ERROR_LOG_NAME, "ab")) WriteLogLine(file, text);
  }
  return false;
}

bool DeleteErrorLog() {
  std::remove(ERROR_LOG_NAME);
  return true;
}

void SetErrorRecording(bool on) {
  gRecordingErrors = on;
  if (!on) gRecordedErrors.clear();
}

std::vector<ReportedError> TakeRecordedErrors() { return std::exchange(gRecordedErrors, {}); }

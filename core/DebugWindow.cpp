#include "core/DebugWindow.h"

#include <algorithm>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "core/text/CharsetTable.h"
#include "core/text/FormatText.h"
#include "core/text/StringUtilities.h"
#include "core/text/TextConvert.h"
#include "platform/PlatformDebugWindow.h"
#include "platform/PlatformSystem.h"

PlatformWindowHandle gDebugWindow = nullptr;

namespace {

// Texts of the window itself, as its resources hold them: not translated.
constexpr const char* DEBUG_WINDOW_TITLE = "デバッグウィンドウ";
constexpr const char* DEBUG_WINDOW_LABEL = " F3:デバッグウィンドウ切換";
constexpr const char* DEBUG_WINDOW_SAVE = "ログ保存";
constexpr int32_t DEBUG_WINDOW_GAP = 2;
constexpr int32_t DEBUG_WINDOW_ROOM = 200;  // kept free at the monitor's right edge

DebugTextDecoder gDecoder = nullptr;

std::string Decoded(std::string text) { return gDecoder != nullptr ? gDecoder(std::move(text)) : text; }

// The save button: the game keeps running meanwhile, as its own setting
// says afterwards.
void SaveFromButton() {
  PlatformSetRunInBackground(1);
  SaveDebugLog();
  PlatformSetRunInBackground(gRunInBackground);
}

// Right of the game window, or as far right as the monitor leaves room for.
PlatformPoint DebugWindowPlace() {
  const PlatformRect main = PlatformGetWindowFrameRect();
  int32_t x = main.x + main.width + DEBUG_WINDOW_GAP;
  // No monitor recorded (a display chosen by number): beside the window.
  if (gMonitorRect.right != 0) x = std::min(x, gMonitorRect.right - DEBUG_WINDOW_ROOM);
  return {x, main.y};
}

}  // namespace

void AppendDebugText(const std::string& utf8) {
  // Converted without the conversions' ring, which would hold large lines.
  gDebugText.Append(Utf8ToCodePageText(gLocaleNames[gDataCharset], utf8.c_str()));
}

void AppendDebugTextLine(const std::string& utf8) {
  AppendDebugText(utf8);
  gDebugText.Append("\r\n");
  gDebugTextChanged = 1;
}

std::string RunningCommandSuffix() {
  std::string suffix = " -->[";
  if (gRunningMapEventId != -1) suffix += FormatText("MapEv%d/", gRunningMapEventId);
  if (gRunningCommonEventId != -1) {
    suffix += FormatText(MessageCatalogue::Translate(u"ｺﾓﾝ%d/"), gRunningCommonEventId);
  }
  suffix += FormatText(MessageCatalogue::Translate(u"%d行]"), gRunningLine);
  return suffix;
}

void SetDebugTextDecoder(DebugTextDecoder decoder) { gDecoder = decoder; }

std::string DebugWindowTail(std::string_view debugText) {
  const size_t start = debugText.size() > DEBUG_WINDOW_TAIL_BYTES ? debugText.size() - DEBUG_WINDOW_TAIL_BYTES : 0;
  const std::string tail = Decoded(std::string(debugText.substr(start)));
  return CodePageToUtf8(tail.c_str(), nullptr, gLocaleNames[gDataCharset]);
}

std::string DebugLogText(std::string_view debugText) {
  return Decoded(ReplaceAll(std::string(debugText), "\r\n", "\n"));
}

void OpenDebugWindow() {
  gMainWindow = PlatformGetMainWindow();
  PlatformDebugWindowSetup setup;
  setup.title = DEBUG_WINDOW_TITLE;
  setup.label = DEBUG_WINDOW_LABEL;
  setup.button = DEBUG_WINDOW_SAVE;
  const PlatformPoint place = DebugWindowPlace();
  setup.x = place.x;
  setup.y = place.y;
  setup.save = SaveFromButton;
  setup.close = CloseDebugWindow;
  gDebugWindow = PlatformOpenDebugWindow(setup);
  // Every opening starts an empty log; the next drawn frame fills the window.
  gDebugText.Clear();
  gDebugTextChanged = 1;
  gDebugWindowOpen = 1;
}

void CloseDebugWindow() {
  gDebugWindowOpen = 0;
  PlatformCloseDebugWindow();
}

void RefreshDebugWindow() {
  if (gDebugWindow != nullptr && gDebugWindowOpen == 1) PlatformSetDebugWindowText(DebugWindowTail(gDebugText.View()));
  gDebugTextChanged = 0;
}

void SaveDebugLog() {
  // Beside the game, whatever the current folder is.
  const std::string path = gGameFolder + DEBUG_LOG_NAME;
  // A log that could not be written was told in the writer's box; there is
  // nothing to open or to confirm.
  if (!WriteTextFile(DebugLogText(gDebugText.View()).c_str(), path.c_str())) return;
  PlatformOpenWithDesktop(path);
  ReportErrorAt(MessageCatalogue::Translate(u"デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "", "");
}

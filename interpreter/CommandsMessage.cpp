// Message, choice and debug-text commands. They draw nothing: they compile
// the text, hand it to the windows through the scene state and make the
// interpreter wait until the window that shows it closes.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/MessageCatalogue.h"
#include "core/DebugWindow.h"
#include "core/ErrorReport.h"
#include "core/GameSettings.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/WatchSets.h"
#include "core/text/Clipboard.h"
#include "core/text/FormatText.h"
#include "data/VariableIds.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "platform/PlatformSystem.h"
#include "presentation/CompiledText.h"
#include "presentation/CompiledTextParts.h"

using MessageCatalogue::Translate;

namespace {

constexpr std::string_view MESSAGE_BOX_PREFIX = "MessageBox:";
constexpr std::string_view PICTURE_WATCH_PREFIX = "PictureWatch:";
constexpr std::string_view VALUE_WATCH_PREFIX = "ValWatch:";
constexpr int32_t CHOICE_COUNT_MASK = 0xF;

// Relative variable forms that a value watch makes absolute.
constexpr int32_t MAP_SELF_FIRST = 1100000;
constexpr int32_t MAP_SELF_LAST = 1199999;
constexpr int32_t EVENT_INFO_FIRST = 9190000;
constexpr int32_t EVENT_INFO_LAST = 9199999;

bool IsChoiceShowing() { return !gSceneState.messageText.empty() || !gSceneState.choiceText.empty(); }

// A line for the debug window, in the data's code page.
void AppendDebugLine(const std::string& utf8) {
  if (gDebugWindowOpen == 1) AppendDebugTextLine(utf8);
}

// "ON=" starts a watch, "OFF=" or nothing stops it; the rest is the number.
struct WatchRequest {
  bool start = false;
  std::string number;
};

WatchRequest ReadWatchRequest(std::string_view rest) {
  WatchRequest request;
  if (rest.starts_with("ON=")) {
    request.start = true;
    rest.remove_prefix(3);
  } else if (rest.starts_with("OFF=")) {
    rest.remove_prefix(4);
  }
  request.number = std::string(rest);
  return request;
}

}  // namespace

void Game_Interpreter::ShowMessage(const std::string& text) {
  waitMessage = true;
  gSceneState.SetMessageWaiter(1, this);
  gSceneState.messageText = text;
}

bool Game_Interpreter::SetupChoice(const Game_EventCommand& choice) {
  const int32_t packed = choice.ints.Get(1);
  gSceneState.choiceCount = packed & CHOICE_COUNT_MASK;
  gSceneState.choiceForceClose = false;
  gSceneState.choiceText.clear();
  for (std::string& text : gSceneState.choiceTexts) text.clear();
  // The window has room for ten choices; texts past them are left out.
  const size_t count = std::min<size_t>(choice.strings.size(), SCENE_CHOICE_TEXT_COUNT);
  bool anyText = false;
  for (size_t i = 0; i < count; ++i) {
    std::string compiled = CompileWholeEventText(*this, choice.strings[i]);
    anyText = anyText || !compiled.empty();
    gSceneState.choiceText += compiled;
    gSceneState.choiceText += "\n";
    gSceneState.choiceTexts[i] = std::move(compiled);
  }
  waitMessage = true;
  gSceneState.choiceCancelIndex = ChoiceCancelIndexOf(packed);
  gSceneState.choiceOptions = ChoiceOptionsOf(packed);
  gSceneState.SetChoiceWaiter(choice.indent, this);
  if (!anyText) {
    // Nothing to choose from: the choice answers itself with its cancel value.
    gSceneState.choiceForceClose = true;
    gSceneState.messageForceClose = false;
    gSceneState.choiceText.clear();
    gSceneState.DeliverChoice(gSceneState.choiceCancelIndex + 2);
    return false;
  }
  return true;
}

bool Game_Interpreter::ExecuteMessage() {
  if (IsChoiceShowing()) return false;
  TextCompileOptions options = EventTextOptions(*this);
  options.wrap = true;
  options.prefix = gSystem.messagePrefixText;
  options.suffix = gSystem.messageSuffixText;
  options.atLine = true;
  const std::string compiled = CompileTextCodes(options, currentCommand->String(0));
  // An empty message still opens the window.
  ShowMessage(compiled.empty() ? std::string(" ") : compiled);
  gSceneState.lastMessageText = compiled;
  if (gGameSettings.ClipBoard_Use >= 1 && gGameSettings.MainText_to_ClipBoard >= 1) {
    SetClipboardText(StripTextCodes(compiled).c_str());
  }
  gSceneState.messageForceClose = false;

  const size_t next = static_cast<size_t>(programCounter) + 1;
  if (next < commands.size() && commands[next].Code() == CMD_CHOICE) {
    ++programCounter;
    gSceneState.choiceWithMessage = true;
    gSceneState.choiceClosedWithMessage = false;
    if (!SetupChoice(commands[next])) gSceneState.choiceWithMessage = false;
  }
  return true;
}

bool Game_Interpreter::ExecuteChoice() {
  if (IsChoiceShowing()) return false;
  gSceneState.choiceWithMessage = false;
  gSceneState.choiceClosedWithMessage = false;
  SetupChoice(*currentCommand);
  return true;
}

bool Game_Interpreter::ExecuteForceCloseChoice() {
  gSceneState.choiceForceClose = true;
  return true;
}

bool Game_Interpreter::ExecuteForceCloseMessage() {
  gSceneState.messageForceClose = true;
  return true;
}

bool Game_Interpreter::ExecuteDebugText() {
  const std::string& text = currentCommand->String(0);
  if (text.starts_with(MESSAGE_BOX_PREFIX)) {
    const std::string shown = CompileWholeEventText(*this, text.substr(MESSAGE_BOX_PREFIX.size()));
    // Without a display the platform writes the box to standard error and goes on.
    PlatformMessageBox("Message", StripTextCodes(shown), PLATFORM_MESSAGE_BOX_OK);
  } else if (text.starts_with(PICTURE_WATCH_PREFIX)) {
    const WatchRequest request = ReadWatchRequest(std::string_view(text).substr(PICTURE_WATCH_PREFIX.size()));
    const int32_t number = ReadEscapeNumber(CompileWholeEventText(*this, request.number));
    if (request.start) {
      gPictureWatchSet.insert(number);
      AppendDebugLine(FormatText(Translate(u"# 開始 ﾋﾟｸﾁｬ番号監視 %d"), number));
    } else {
      gPictureWatchSet.erase(number);
      AppendDebugLine(FormatText(Translate(u"# 終了 ﾋﾟｸﾁｬ番号監視 %d"), number));
    }
    gDebugTextChanged = 1;
    return true;
  } else if (text.starts_with(VALUE_WATCH_PREFIX)) {
    const WatchRequest request = ReadWatchRequest(std::string_view(text).substr(VALUE_WATCH_PREFIX.size()));
    int32_t id = ReadEscapeNumber(CompileWholeEventText(*this, request.number));
    if (id >= VAR_ID_THIS_COMMON_SELF_BASE && id <= VAR_ID_THIS_COMMON_SELF_END) {
      id = CommonSelfId(commonEventId, id % COMMON_SELF_SLOT_COUNT);
    } else if (id >= MAP_SELF_FIRST && id <= MAP_SELF_LAST) {
      if (eventId == -1) {
        ReportError(
            FormatText(
                Translate(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d"), id),
            "");
        return true;
      }
      // An event number that carries the ID past the int32 range names nothing to watch.
      const std::optional<int32_t> own = EventOwnId(VAR_ID_MAP_SELF_BASE, eventId, id);
      if (!own) return true;
      id = *own;
    } else if (id >= EVENT_INFO_FIRST && id <= EVENT_INFO_LAST) {
      const std::optional<int32_t> own = EventOwnId(VAR_ID_EVENT_INFO_BASE, eventId, id);
      if (!own) return true;
      id = *own;
    }
    if (request.start) {
      gValueWatchSet.insert(id);
      AppendDebugLine(FormatText(Translate(u"# 開始 変数監視=> %d"), id));
    } else {
      gValueWatchSet.erase(id);
      AppendDebugLine(FormatText(Translate(u"# 停止 変数監視=> %d"), id));
    }
    gDebugTextChanged = 1;
    return true;
  }

  if (gDebugWindowOpen != 1) return true;
  std::string compiled = CompileWholeEventText(*this, text);
  std::string lines;
  // An escaped backslash is kept as a backslash; the other codes go.
  for (const char c : StripTextCodes(DecodeBackslashCodes(compiled))) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  AppendDebugText(lines);
  AppendDebugTextLine(RunningCommandSuffix());
  return true;
}

bool Game_Interpreter::ExecuteDebugTextClear() {
  if (gDebugWindowOpen == 1) {
    gDebugText.Clear();
    gDebugTextChanged = 1;
  }
  return true;
}

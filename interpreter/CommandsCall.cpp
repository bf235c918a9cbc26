// Event calls: a map event's page or a common event run as a child of the
// caller, with numbers and texts passed into the callee's self variables and
// one value handed back; reserved events; ".common" files inserted at run time.
#include <algorithm>
#include <optional>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterMapLinks.h"
#include "interpreter/PrepareCommonEvents.h"
#include "platform/Saturating.h"

namespace {

constexpr int32_t INSERT_COMPILE_NAME = 0x100;

// A common-event target as a number, relative targets made absolute; -1 for
// a map-event target.
int32_t CommonEventOfTarget(int32_t target, int32_t runningCommonEvent) {
  if (target < COMMON_EVENT_ID_BASE) return -1;
  if (target < RELATIVE_COMMON_EVENT_MIN) return target - COMMON_EVENT_ID_BASE;
  const int64_t relative = static_cast<int64_t>(runningCommonEvent) + (target - RELATIVE_COMMON_EVENT_BASE);
  return static_cast<int32_t>(std::clamp<int64_t>(relative, 0, std::max(gCommonEvents.GetCount() - 1, 0)));
}

void ReportTestPlayOnly(const std::string& message) {
  if (gTestPlay) ReportErrorAt(Translated(u"【テストプレイ専用エラー】"), message, "");
}

}  // namespace

bool Game_Interpreter::ExecuteCallEvent() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t target = GetNumber(line.ints.Get(1));
  const int32_t commonEvent = CommonEventOfTarget(target, commonEventId);
  if (commonEvent < 0) {
    const int32_t event = target == -1 ? eventId : target;
    const int32_t page = GetNumber(line.ints.Get(2));
    const MapEventPage found = FindMapEventPage(event, page);
    if (found.lines == nullptr) {
      ReportTestPlayOnly(FormatTranslated(u"存在しないマップEv%d,ページ%dを呼び出そうとしました",
                                          GetNumber(line.ints.Get(1)), SaturatingAdd32(page, 1)));
      return true;
    }
    // A page that calls itself, directly or through others, nests one child
    // a call: it counts toward the same depth bound as a common event.
    if (depth > CALL_DEPTH_LIMIT) {
      ReportCallTooDeep(FormatTranslated(u"マップEv %d ページ %d", event, SaturatingAdd32(page, 1)));
      return true;
    }
    Game_Interpreter& child = AddChild();
    child.StartCopy(*found.lines, event, -1, found.page);
    child.depth = depth + 1;
    return true;
  }
  if (commonEvent >= gCommonEvents.GetCount()) {
    ReportTestPlayOnly(FormatTranslated(u"存在しないコモンEv%dを呼び出そうとしました",
                                        GetNumber(line.ints.Get(1)) % COMMON_EVENT_ID_BASE));
    return true;
  }
  if (depth > CALL_DEPTH_LIMIT) {
    ReportCallTooDeep(FormatTranslated(u"コモンイベント %d [%s]", commonEvent,
                                       gCommonEvents[static_cast<size_t>(commonEvent)].name.c_str()));
    return true;
  }
  CallCommonEvent(commonEvent);
  return true;
}

void Game_Interpreter::ReportCallTooDeep(const std::string& callee) {
  ReportError(
      Translated(u"【エラー】コモンイベント呼び出しが500階層を超えたため、以下のイベントは呼び出されませんでした。"),
      callee);
}

void Game_Interpreter::CallCommonEvent(int32_t commonEvent) {
  StoreArguments(commonEvent);
  lastCalledCommonEvent = commonEvent;
  Game_Interpreter& child = AddChild();
  // The callee runs the common event's own (prepared) lines, not a copy.
  child.Start(gCommonEvents[static_cast<size_t>(commonEvent)].commands, eventId, commonEvent);
  child.depth = depth + 1;
  child.autoStart = autoStart;
  ArrangeReturnValue(commonEvent);
}

void Game_Interpreter::StoreArguments(int32_t commonEvent) {
  const Game_EventCommand& line = *currentCommand;
  const int32_t word = line.ints.Get(2);
  const int32_t numbers = NumberArgumentCount(word);
  const int32_t texts = TextArgumentCount(word);
  const int32_t base = CommonSelfId(commonEvent, 0);
  for (int32_t i = 0; i < numbers; ++i) {
    gVariables.SetNumber(base + i, GetNumber(line.ints.Get(static_cast<uint32_t>(3 + i))));
  }
  for (int32_t j = 0; j < texts; ++j) {
    const std::string text = IsLineText(word, j) ? CompileEventText(*this, line.String(static_cast<size_t>(j + 1)))
                                                 : GetString(line.ints.Get(static_cast<uint32_t>(3 + numbers + j)));
    gVariables.SetString(base + COMMON_SELF_STRING_FIRST + j, nullptr, text);
  }
}

void Game_Interpreter::ArrangeReturnValue(int32_t commonEvent) {
  const Game_EventCommand& line = *currentCommand;
  const int32_t word = line.ints.Get(2);
  const int32_t slot = gCommonEvents[static_cast<size_t>(commonEvent)].returnValueSlot;
  returnDestination = 0;
  if (!WantsReturnValue(word) || slot == -1) return;
  // The slot comes from the file as it is: one that carries the source past
  // the ID range returns nothing.
  const std::optional<int32_t> source =
      RecordSlotId(VAR_ID_COMMON_SELF_BASE, commonEvent, COMMON_SELF_SLOT_COUNT, slot);
  if (!source) return;
  int32_t destination = line.ints.Get(static_cast<uint32_t>(3 + NumberArgumentCount(word) + TextArgumentCount(word)));
  if (destination >= VAR_ID_THIS_COMMON_SELF_BASE && destination <= VAR_ID_THIS_COMMON_SELF_END) {
    destination = CommonSelfId(commonEventId, destination % COMMON_SELF_SLOT_COUNT);
  } else if (destination >= VAR_ID_THIS_EVENT_SELF_BASE && destination <= VAR_ID_THIS_EVENT_SELF_END) {
    if (eventId == -1) {
      ReportError(
          FormatTranslated(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d",
                           destination),
          "");
      return;
    }
    // An event number that carries the ID past the int32 range names nothing to store into.
    destination = EventOwnId(VAR_ID_MAP_SELF_BASE, eventId, destination).value_or(0);
  } else if (destination >= VAR_ID_THIS_EVENT_INFO_BASE && destination <= VAR_ID_THIS_EVENT_INFO_END) {
    destination = EventOwnId(VAR_ID_EVENT_INFO_BASE, eventId, destination).value_or(0);
  }
  returnDestination = destination;
  returnSource = *source;
}

bool Game_Interpreter::ExecuteReserveEvent() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t target = GetNumber(line.ints.Get(1));
  const int32_t commonEvent = CommonEventOfTarget(target, commonEventId);
  if (commonEvent < 0) {
    RequestMapEventStart(target, GetNumber(line.ints.Get(2)));
  } else {
    gSceneState.reservedCommonEvent = commonEvent;
  }
  return true;
}

bool Game_Interpreter::ExecuteInsertCommonFile() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t word = line.ints.Get(2);
  const std::string name = (word & INSERT_COMPILE_NAME) != 0 ? CompileEventText(*this, line.String(0)) : line.String(0);
  int32_t commonEvent = -1;
  if (name.find(".common") != std::string::npos) {
    if (!autoStart) {
      ReportError(Translated(u"【エラー】並列イベント中では.commonファイルの読み込みはできません。"), "");
      return true;
    }
    if (gTestPlay == 1) {
      ReportErrorAt(
          Translated(u"【テストプレイ専用メッセージ】.commonファイル読み込み機能は2.00でサポート対象外になりました。"),
          Translated(u"正常動作は保証できませんのでご了承ください"), ErrorLocation());
    }
    commonEvent = InsertCommonFile(name);
  } else if (const auto found = gCommonEventNameIndex.find(name); found != gCommonEventNameIndex.end()) {
    commonEvent = found->second;
  }
  if (commonEvent < 0 || commonEvent >= gCommonEvents.GetCount()) return true;
  // An insertion past the bound is reported and not made: made, an insertion
  // that inserts itself would nest children until the stack gives out.
  if (depth > CALL_DEPTH_LIMIT) {
    ReportError(Translated(u"コモン挿入：500階層以上呼び出そうとしています！処理を見直してください。"), "");
    return true;
  }
  CallCommonEvent(commonEvent);
  return true;
}

int32_t Game_Interpreter::InsertCommonFile(const std::string& name) {
  // Event code names files below the game folder only.
  if (!IsSafeRelativePath(name, 1)) {
    ReportError(Translated(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"), name);
    return -1;
  }
  if (const auto found = gInsertedCommonFiles.find(name); found != gInsertedCommonFiles.end()) return found->second;
  const int32_t first = gCommonEvents.GetCount();
  if (LoadCommonEventBlock(name, first) < 0) return -1;
  const int32_t count = gCommonEvents.GetCount();
  gVariables.commonSelfNumbers.resize(static_cast<size_t>(count), std::vector<int32_t>(COMMON_SELF_SLOT_COUNT, 0));
  gVariables.commonSelfStrings.resize(static_cast<size_t>(count), std::vector<std::string>(COMMON_SELF_STRING_COUNT));
  InvalidateNumberCells();
  gInsertedCommonFiles[name] = first;
  for (int32_t id = first; id < count; ++id) {
    const std::string& eventName = gCommonEvents[static_cast<size_t>(id)].name;
    if (!eventName.empty()) gCommonEventNameIndex[eventName] = id;
  }
  PrepareCommonEvents();
  return first;
}

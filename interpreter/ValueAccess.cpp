// Every operand an event command reads and every result it writes passes
// here: literals stay literals, the relative forms name this event's and this
// common event's own variables, and number accesses name the map the run
// belongs to. While the debug window is open, writes of watched variables
// are traced.
#include <optional>
#include <string>

#include "core/ErrorReport.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/ValueWatchTrace.h"

namespace {

bool InRange(int32_t id, int32_t low, int32_t high) { return id >= low && id <= high; }

// Turns id into this event's own self variable (VAR_ID_MAP_SELF_BASE) or
// information field (VAR_ID_EVENT_INFO_BASE); false when the event's number
// carries it past the int32 range, where it names nothing.
bool TurnToThisEvent(int32_t base, int32_t eventId, int32_t& id) {
  const std::optional<int32_t> own = EventOwnId(base, eventId, id);
  if (own) id = *own;
  return own.has_value();
}

int32_t ThisCommonSelf(int32_t commonEventId, int32_t id) {
  return CommonSelfId(commonEventId, id % COMMON_SELF_SLOT_COUNT);
}

}  // namespace

int32_t Game_Interpreter::GetNumber(int32_t id) {
  if (id < VAR_ID_REFERENCE_MIN) return id;
  if (InRange(id, VAR_ID_THIS_EVENT_SELF_BASE, VAR_ID_THIS_EVENT_SELF_END)) {
    // Without a map event this reads 999990 + n, a literal: the expected answer.
    if (!TurnToThisEvent(VAR_ID_MAP_SELF_BASE, eventId, id)) return 0;
    if (id < VAR_ID_REFERENCE_MIN) return id;
  } else if (InRange(id, VAR_ID_THIS_COMMON_SELF_BASE, VAR_ID_THIS_COMMON_SELF_END)) {
    id = ThisCommonSelf(commonEventId, id);
  } else if (InRange(id, VAR_ID_THIS_EVENT_INFO_BASE, VAR_ID_THIS_EVENT_INFO_END)) {
    if (!TurnToThisEvent(VAR_ID_EVENT_INFO_BASE, eventId, id)) return 0;
  }
  return gVariables.GetNumber(id, mapId);
}

std::string Game_Interpreter::GetString(int32_t id) {
  if (InRange(id, VAR_ID_THIS_COMMON_SELF_BASE, VAR_ID_THIS_COMMON_SELF_END)) {
    id = ThisCommonSelf(commonEventId, id);
  } else if (InRange(id, VAR_ID_THIS_EVENT_INFO_BASE, VAR_ID_THIS_EVENT_INFO_END)) {
    if (!TurnToThisEvent(VAR_ID_EVENT_INFO_BASE, eventId, id)) return {};
  }
  return gVariables.GetString(id);
}

bool Game_Interpreter::SetNumber(int32_t id, int32_t value) {
  if (InRange(id, VAR_ID_THIS_COMMON_SELF_BASE, VAR_ID_THIS_COMMON_SELF_END)) {
    id = ThisCommonSelf(commonEventId, id);
  } else if (InRange(id, VAR_ID_THIS_EVENT_INFO_BASE, VAR_ID_THIS_EVENT_INFO_END)) {
    if (!TurnToThisEvent(VAR_ID_EVENT_INFO_BASE, eventId, id)) return false;
  } else if (InRange(id, VAR_ID_THIS_EVENT_SELF_BASE, VAR_ID_THIS_EVENT_SELF_END)) {
    if (eventId == -1) {
      ReportError(
          FormatTranslated(u"マップEvのセルフ変数に格納しようとしましたが、呼出元マップEvがありませんでした => %d", id),
          "");
      return false;
    }
    if (!TurnToThisEvent(VAR_ID_MAP_SELF_BASE, eventId, id)) return false;
  }
  if (IsValueWatched(id)) AppendValueWatchTrace(id, std::to_string(value));
  return gVariables.SetNumber(id, value, mapId);
}

void Game_Interpreter::SetString(int32_t id, const std::string& text) {
  if (InRange(id, VAR_ID_THIS_COMMON_SELF_BASE, VAR_ID_THIS_COMMON_SELF_END)) {
    id = ThisCommonSelf(commonEventId, id);
  } else if (InRange(id, VAR_ID_THIS_EVENT_INFO_BASE, VAR_ID_THIS_EVENT_INFO_END)) {
    if (!TurnToThisEvent(VAR_ID_EVENT_INFO_BASE, eventId, id)) return;
  }
  // A write refused for its size leaves no trace of a value never stored.
  if (!AcceptStringWrite(text.size())) return;
  if (IsValueWatched(id)) AppendValueWatchTrace(id, text);
  gVariables.SetString(id, nullptr, text);
}

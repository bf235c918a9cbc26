#include "data/Game_EventPage.h"

#include <utility>

#include "data/DataFileReader.h"
#include "data/EventComparison.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"

namespace {

// Operand ranges that name "this event": its self variables and its
// information fields.
constexpr int32_t MAP_SELF_FIRST = 1000000;
constexpr int32_t THIS_EVENT_SELF_FIRST = 1100000;
constexpr int32_t MAP_SELF_LAST = 1199999;
constexpr int32_t THIS_EVENT_INFO_FIRST = 9190000;
constexpr int32_t THIS_EVENT_INFO_LAST = 9199999;

std::optional<int32_t> ThisEventInfo(int32_t id, int32_t eventId) {
  if (id >= THIS_EVENT_INFO_FIRST && id <= THIS_EVENT_INFO_LAST) return EventOwnId(VAR_ID_EVENT_INFO_BASE, eventId, id);
  return id;
}

// An id from first to MAP_SELF_LAST names this event's self variable of its
// slot; this event's information names the event's own.
std::optional<int32_t> OwnSelfThenInfo(int32_t id, int32_t eventId, int32_t first) {
  if (id < first || id > MAP_SELF_LAST) return ThisEventInfo(id, eventId);
  const std::optional<int32_t> own = EventOwnId(VAR_ID_MAP_SELF_BASE, eventId, id);
  return own ? ThisEventInfo(*own, eventId) : std::nullopt;
}

}  // namespace

std::optional<int32_t> Game_PageConditions::LeftOperandId(int32_t id, int32_t eventId) {
  return OwnSelfThenInfo(id, eventId, MAP_SELF_FIRST);
}

std::optional<int32_t> Game_PageConditions::RightOperandId(int32_t id, int32_t eventId) {
  // Narrower than the left operand on purpose: a right operand naming another
  // event's self variable reads that event's, as games expect.
  return OwnSelfThenInfo(id, eventId, THIS_EVENT_SELF_FIRST);
}

bool Game_PageConditions::Compare(int nibble, int32_t leftValue, int32_t rightValue, int32_t rightStored) {
  if (nibble == 6) return (leftValue & rightValue) == rightStored;
  return CompareEventNumbers(nibble, leftValue, rightValue);
}

bool Game_PageConditions::AreMet(int32_t eventId) const {
  return AreMet(eventId, [](int32_t id) { return gVariables.GetNumber(id); });
}

bool Game_EventPage::Read(DataFileReader& reader) {
  reader.Skip(1);
  graphic.number = reader.ReadInt32();
  graphic.fileName = reader.ReadString();
  for (uint8_t& option : graphic.options) option = reader.ReadByte();
  conditions.leadingByte = reader.ReadByte();
  for (uint8_t& op : conditions.operators) op = reader.ReadByte();
  for (int32_t& value : conditions.left) value = reader.ReadInt32();
  for (int32_t& value : conditions.right) value = reader.ReadInt32();
  if (reader.IsDamaged()) return false;
  route.Read(reader);
  if (reader.IsDamaged()) return false;
  if (!ReadCommandList(reader, commands, &commandCount)) return false;
  const int32_t optionCount = reader.ReadCount(1);
  if (reader.IsDamaged()) return false;
  if (static_cast<size_t>(optionCount) > options.size()) options.resize(static_cast<size_t>(optionCount));
  reader.ReadBytes(options.data(), optionCount);
  reader.Skip(1);
  return !reader.IsDamaged();
}

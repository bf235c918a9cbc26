#pragma once
// The variable-ID address space. A variable ID is a signed 32-bit number;
// below VAR_ID_REFERENCE_MIN it is a literal, above it each range names one
// kind of value. Every range runs from its base to the next base listed in
// its family minus one (bounds are given with each constant).
#include <cstdint>
#include <optional>
#include <utility>

// Below this an operand is a literal number, not a reference.
inline constexpr int32_t VAR_ID_REFERENCE_MIN = 1000000;

// 1000000-1499999: self variable n = ID mod 10 of map event (ID mod 100000) div 10.
inline constexpr int32_t VAR_ID_MAP_SELF_BASE = 1000000;
inline constexpr int32_t VAR_ID_MAP_SELF_END = 1499999;
// 1100000-1199999: this event's self variable (turned by the interpreter).
inline constexpr int32_t VAR_ID_THIS_EVENT_SELF_BASE = 1100000;
inline constexpr int32_t VAR_ID_THIS_EVENT_SELF_END = 1199999;
// 1500000-1599999: retired range of old common-event self variables.
inline constexpr int32_t VAR_ID_OLD_COMMON_SELF_BASE = 1500000;
inline constexpr int32_t VAR_ID_OLD_COMMON_SELF_END = 1599999;
// 1600000-1699999: this common event's self variable n = ID mod 100.
inline constexpr int32_t VAR_ID_THIS_COMMON_SELF_BASE = 1600000;
inline constexpr int32_t VAR_ID_THIS_COMMON_SELF_END = 1699999;
// 2000000-2999999: numeric variable; set (ID - base) div 100000, index ID mod 100000.
inline constexpr int32_t VAR_ID_VARIABLE_BASE = 2000000;
inline constexpr int32_t VAR_ID_VARIABLE_END = 2999999;
inline constexpr int32_t VAR_ID_VARIABLE_SET_SIZE = 100000;
inline constexpr int32_t VAR_ID_VARIABLE_SET_COUNT = 10;
// 3000000-3999999: string variable, index ID mod 1000000.
inline constexpr int32_t VAR_ID_STRING_BASE = 3000000;
inline constexpr int32_t VAR_ID_STRING_END = 3999999;
// 8000000-8999999: a random number from 0 to ID - base.
inline constexpr int32_t VAR_ID_RANDOM_BASE = 8000000;
inline constexpr int32_t VAR_ID_RANDOM_END = 8999999;
// 9000000-9099999: system value n = ID mod 1000000.
inline constexpr int32_t VAR_ID_SYSTEM_VALUE_BASE = 9000000;
inline constexpr int32_t VAR_ID_SYSTEM_VALUE_END = 9099999;
// 9100000-9179999: field ID mod 10 of map event (ID mod 9100000) div 10.
inline constexpr int32_t VAR_ID_EVENT_INFO_BASE = 9100000;
inline constexpr int32_t VAR_ID_EVENT_INFO_END = 9179999;
// 9180000-9189999: field ID mod 10 of party member (ID mod 9180000) div 10.
inline constexpr int32_t VAR_ID_PARTY_INFO_BASE = 9180000;
inline constexpr int32_t VAR_ID_PARTY_INFO_END = 9189999;
// 9190000-9199999: field of this event (turned by the interpreter).
inline constexpr int32_t VAR_ID_THIS_EVENT_INFO_BASE = 9190000;
inline constexpr int32_t VAR_ID_THIS_EVENT_INFO_END = 9199999;
// 9900000-9999999: system string n = ID mod 100000.
inline constexpr int32_t VAR_ID_SYSTEM_STRING_BASE = 9900000;
inline constexpr int32_t VAR_ID_SYSTEM_STRING_END = 9999999;
// 15000000-15999999: slot ID mod 100 of common event (ID mod 1000000) div 100.
inline constexpr int32_t VAR_ID_COMMON_SELF_BASE = 15000000;
inline constexpr int32_t VAR_ID_COMMON_SELF_END = 15999999;
// Database cells: type (ID - base) div 1000000, data (ID mod 1000000) div 100,
// item ID mod 100; each range is 100000000 wide.
inline constexpr int32_t VAR_ID_USER_DB_BASE = 1000000000;
inline constexpr int32_t VAR_ID_VARIABLE_DB_BASE = 1100000000;
inline constexpr int32_t VAR_ID_UNUSED_DB_BASE = 1200000000;
inline constexpr int32_t VAR_ID_SYSTEM_DB_BASE = 1300000000;
inline constexpr int32_t VAR_ID_DB_RANGE_SIZE = 100000000;
inline constexpr int32_t VAR_ID_ABOVE_SYSTEM_DB = 1400000000;

// Self variables of common events: slots 5 to 9 hold strings, the rest numbers.
inline constexpr int32_t COMMON_SELF_SLOT_COUNT = 100;
inline constexpr int32_t COMMON_SELF_STRING_FIRST = 5;
inline constexpr int32_t COMMON_SELF_STRING_COUNT = 5;

// The ID of a common event's self variable, and an ID of that range split back.
constexpr int32_t CommonSelfId(int32_t commonEvent, int32_t slot) {
  return VAR_ID_COMMON_SELF_BASE + commonEvent * COMMON_SELF_SLOT_COUNT + slot;
}
struct CommonSelfSlot {
  int32_t commonEvent;
  int32_t slot;
};
constexpr CommonSelfSlot SplitCommonSelfId(int32_t id) {
  return {(id % VAR_ID_REFERENCE_MIN) / COMMON_SELF_SLOT_COUNT, id % COMMON_SELF_SLOT_COUNT};
}

// base + record * stride + offset: a slot of one record in a run of records
// of equal size (a map event's ten own slots, a common event's hundred).
// Worked in 64 bits: a record number or offset that carries it past the
// int32 range names nothing.
constexpr std::optional<int32_t> RecordSlotId(int32_t base, int32_t record, int32_t stride, int32_t offset) {
  const int64_t slot = int64_t{base} + int64_t{record} * stride + offset;
  if (!std::in_range<int32_t>(slot)) return std::nullopt;
  return static_cast<int32_t>(slot);
}

// A map event's own self variable (VAR_ID_MAP_SELF_BASE) or information field
// (VAR_ID_EVENT_INFO_BASE) of the slot or field that id mod 10 names.
inline constexpr int32_t EVENT_OWN_SLOT_COUNT = 10;
constexpr std::optional<int32_t> EventOwnId(int32_t base, int32_t eventId, int32_t id) {
  return RecordSlotId(base, eventId, EVENT_OWN_SLOT_COUNT, id % EVENT_OWN_SLOT_COUNT);
}

// Fields of the event and party information ranges.
inline constexpr int32_t CHARACTER_INFO_GRAPHIC_FIELD = 9;

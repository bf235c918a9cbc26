// The variable store's save section: the random seed, the map self variables,
// the numeric sets, the string variables and the common-event self variables.
// Counts come from a file: each is checked against the bytes left before a
// list is sized from it.
#include <algorithm>
#include <type_traits>

#include "core/Random.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/SaveStream.h"
#include "data/SaveVersions.h"
#include "data/VariableIds.h"

namespace {

constexpr int32_t SAVE_MAX_VARIABLE_SETS = 9999;
constexpr int32_t SAVE_MAX_COMMON_EVENTS = 10000;

int32_t BytesLeft(const SaveStream& stream) { return stream.End() - stream.Position(); }

// False when the count does not fit in the bytes left (each element taking at
// least minimumBytes); that is running past the end.
bool CountFits(SaveStream& stream, int32_t count, int32_t minimumBytes) {
  if (count <= BytesLeft(stream) / minimumBytes) return true;
  stream.SetOverrun();
  return false;
}

bool ReadSavedString(SaveStream& stream, std::string& text) {
  return stream.Version() < SAVE_VERSION_STRING32 ? stream.ReadString16(text) : stream.ReadString32(text);
}

int32_t MinimumStringBytes(const SaveStream& stream) { return stream.Version() < SAVE_VERSION_STRING32 ? 2 : 4; }

template <typename List>
void WriteByteCountedList(SaveStream& stream, const List& list) {
  const size_t count = list.size() & 0xFF;
  stream.WriteByte(static_cast<uint8_t>(count));
  for (size_t index = 0; index < count; ++index) {
    if constexpr (std::is_same_v<typename List::value_type, std::string>) {
      stream.WriteString32(list[index]);
    } else {
      stream.WriteInt32(list[index]);
    }
  }
}

bool ReadMapSelfVariables(SaveStream& stream, std::vector<std::vector<std::vector<int32_t>>>& maps) {
  int32_t mapCount = 0;
  if (!stream.ReadInt32(mapCount) || mapCount < 0 || !CountFits(stream, mapCount, 4)) return false;
  maps.assign(static_cast<size_t>(mapCount), {});
  for (auto& events : maps) {
    int32_t eventCount = 0;
    if (!stream.ReadInt32(eventCount) || eventCount < 0 || !CountFits(stream, eventCount, 1)) return false;
    events.assign(static_cast<size_t>(eventCount), {});
    for (auto& slots : events) {
      uint8_t slotCount = 0;
      if (!stream.ReadByte(slotCount) || !CountFits(stream, slotCount, 4)) return false;
      slots.assign(slotCount, 0);
      for (int32_t& value : slots) {
        if (!stream.ReadInt32(value)) return false;
      }
    }
  }
  return true;
}

bool ReadVariableSets(SaveStream& stream, std::vector<std::vector<int32_t>>& sets) {
  int32_t setCount = 0;
  if (!stream.ReadInt32(setCount) || setCount < 0 || setCount > SAVE_MAX_VARIABLE_SETS) return false;
  if (!CountFits(stream, setCount, 4)) return false;
  sets.resize(static_cast<size_t>(setCount));
  for (auto& set : sets) {
    int32_t count = 0;
    if (!stream.ReadInt32(count) || count < 0 || !CountFits(stream, count, 4)) return false;
    // A set only grows: the game's own size stays when a save holds fewer.
    if (set.size() < static_cast<size_t>(count)) set.resize(static_cast<size_t>(count));
    for (size_t index = 0; index < set.size(); ++index) {
      if (index >= static_cast<size_t>(count)) {
        set[index] = 0;
      } else if (!stream.ReadInt32(set[index])) {
        return false;
      }
    }
  }
  return true;
}

bool ReadStringVariables(SaveStream& stream, std::vector<std::string>& strings) {
  int32_t count = 0;
  if (!stream.ReadInt32(count) || count < 0 || !CountFits(stream, count, MinimumStringBytes(stream))) return false;
  if (strings.size() < static_cast<size_t>(count)) strings.resize(static_cast<size_t>(count));
  for (size_t index = 0; index < strings.size(); ++index) {
    if (index >= static_cast<size_t>(count)) {
      strings[index].clear();
    } else if (!ReadSavedString(stream, strings[index])) {
      return false;
    }
  }
  return true;
}

// The common-event lists: as many as the game has common events, or as the
// save holds when that is more; each list ends at least `slotCount` long, so
// that every slot a variable ID names exists. A negative count ends the
// section, as damage when negativeIsDamage.
template <typename Value, typename ReadValue>
bool ReadCommonEventLists(SaveStream& stream, std::vector<std::vector<Value>>& lists, size_t slotCount,
                          int32_t minimumValueBytes, bool negativeIsDamage, ReadValue readValue) {
  int32_t count = 0;
  if (!stream.ReadInt32(count)) return false;
  if (count < 0) {
    if (negativeIsDamage) stream.SetOverrun();
    return false;
  }
  if (count > SAVE_MAX_COMMON_EVENTS || !CountFits(stream, count, 1)) return false;
  const size_t commonEventCount = static_cast<size_t>(gCommonEvents.GetCount());
  lists.resize(std::max(commonEventCount, static_cast<size_t>(count)));
  for (size_t index = 0; index < lists.size(); ++index) {
    std::vector<Value>& list = lists[index];
    if (index < static_cast<size_t>(count)) {
      uint8_t valueCount = 0;
      if (!stream.ReadByte(valueCount) || !CountFits(stream, valueCount, minimumValueBytes)) return false;
      list.assign(valueCount, Value());
      for (Value& value : list) {
        if (!readValue(value)) return false;
      }
    }
    if (list.size() < slotCount) list.resize(slotCount);
  }
  return true;
}

}  // namespace

void Game_Variables::SaveState(SaveStream& stream) const {
  stream.WriteInt32(Random(RANDOM_GET_SEED));
  stream.WriteInt32(static_cast<int32_t>(mapSelfVariables.size()));
  for (const auto& events : mapSelfVariables) {
    stream.WriteInt32(static_cast<int32_t>(events.size()));
    for (const auto& slots : events) WriteByteCountedList(stream, slots);
  }
  stream.WriteInt32(static_cast<int32_t>(variableSets.size()));
  for (const auto& set : variableSets) {
    stream.WriteInt32(static_cast<int32_t>(set.size()));
    for (int32_t value : set) stream.WriteInt32(value);
  }
  // Strings are written whole: every reader takes a 32-bit length.
  stream.WriteInt32(static_cast<int32_t>(stringVariables.size()));
  for (const std::string& text : stringVariables) stream.WriteString32(text);
  stream.WriteInt32(static_cast<int32_t>(commonSelfNumbers.size()));
  for (const auto& numbers : commonSelfNumbers) WriteByteCountedList(stream, numbers);
  stream.WriteInt32(static_cast<int32_t>(commonSelfStrings.size()));
  for (const auto& texts : commonSelfStrings) WriteByteCountedList(stream, texts);
}

bool Game_Variables::LoadState(SaveStream& stream, bool restoreSeed) {
  InvalidateNumberCells();
  int32_t seed = 0;
  if (!stream.ReadInt32(seed)) return false;
  if (restoreSeed) Random(RANDOM_SET_SEED, seed);
  if (!ReadMapSelfVariables(stream, mapSelfVariables)) return false;
  if (!ReadVariableSets(stream, variableSets)) return false;
  if (!ReadStringVariables(stream, stringVariables)) return false;
  if (!ReadCommonEventLists(stream, commonSelfNumbers, COMMON_SELF_SLOT_COUNT, 4, false,
                            [&stream](int32_t& value) { return stream.ReadInt32(value); })) {
    return false;
  }
  return ReadCommonEventLists(stream, commonSelfStrings, COMMON_SELF_STRING_COUNT, MinimumStringBytes(stream), true,
                              [&stream](std::string& text) { return ReadSavedString(stream, text); });
}

#include "data/Game_EventCommand.h"

#include "data/CommandListEdits.h"
#include "data/DataFileReader.h"

const std::string& Game_EventCommand::String(size_t i) const {
  static const std::string empty;
  return i < strings.size() ? strings[i] : empty;
}

bool Game_EventCommand::Read(DataFileReader& reader) {
  const int32_t intCount = reader.ReadSignedByte();
  if (reader.IsDamaged() || intCount < 0 || intCount * 4 > reader.Remaining()) {
    reader.MarkDamaged();
    return false;
  }
  // A command stored without integers has no code: it stays a command of code 0.
  ints.resize(static_cast<uint32_t>(intCount == 0 ? 1 : intCount));
  ints[0] = 0;
  for (int32_t i = 0; i < intCount; ++i) ints[static_cast<uint32_t>(i)] = reader.ReadInt32();
  indent = reader.ReadByte();
  const int32_t stringCount = reader.ReadSignedByte();
  // A string takes at least its four length bytes.
  if (reader.IsDamaged() || stringCount < 0 || stringCount * 4 > reader.Remaining()) {
    reader.MarkDamaged();
    return false;
  }
  std::vector<std::string> texts(static_cast<size_t>(stringCount));
  for (std::string& text : texts) text = reader.ReadString();
  strings = std::move(texts);
  const int8_t routeFlag = reader.ReadSignedByte();
  if (routeFlag >= 1) {
    moveRoute.Fill().Read(reader);
  } else {
    moveRoute.Reset();
  }
  return !reader.IsDamaged();
}

uint64_t gCommandListEdits = 0;

bool ReadCommandList(DataFileReader& reader, Game_CommandList& list, int32_t* storedCount) {
  CountCommandListEdit();
  // A command takes at least four bytes: its three count bytes and its indent.
  const int32_t count = reader.ReadCount(4);
  if (reader.IsDamaged()) return false;
  if (storedCount) *storedCount = count;
  list.clear();
  list.resize(count == 0 ? 1 : static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    if (!list[static_cast<size_t>(i)].Read(reader)) return false;
  }
  list.back().SetCode(CMD_END_OF_LIST);
  return true;
}

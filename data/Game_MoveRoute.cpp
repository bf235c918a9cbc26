/*
 * Reads move routes and their steps from data files, and writes and reads them back in save
 * streams. A route is six setting bytes, an int32 step count and the steps; a step is a code byte,
 * a count byte with that many int32 arguments, and a length byte with its text. Counts are checked
 * against the bytes left before any list is sized.
 */
#include "data/Game_MoveRoute.h"

#include <algorithm>

#include "data/DataFileReader.h"
#include "data/DataText.h"
#include "data/SaveStream.h"

bool Game_MoveCommand::Read(DataFileReader& reader) {
  code = reader.ReadByte();
  // A byte, so 0 to 255; no negative check is needed and 255 * 4 cannot overflow.
  const int32_t intCount = reader.ReadByte();
  if (reader.IsDamaged() || intCount * 4 > reader.Remaining()) {
    reader.MarkDamaged();
    return false;
  }
  ints.resize(static_cast<size_t>(intCount));
  for (int32_t& value : ints) value = reader.ReadInt32();
  const int32_t textBytes = reader.ReadByte();
  text = reader.ReadText(textBytes);
  return !reader.IsDamaged();
}

bool Game_MoveCommand::LoadState(SaveStream& stream) {
  uint8_t intCount = 0;
  if (!stream.ReadByte(code) || !stream.ReadByte(intCount)) return false;
  // Checked before resizing so a short stream never makes the list.
  if (stream.Position() + intCount * 4 > stream.End()) {
    stream.SetOverrun();
    return false;
  }
  ints.resize(intCount);
  for (int32_t& value : ints) {
    if (!stream.ReadInt32(value)) return false;
  }
  uint8_t textBytes = 0;
  if (!stream.ReadByte(textBytes)) return false;
  std::string bytes(textBytes, '\0');
  if (!stream.ReadBlock(bytes.data(), textBytes)) return false;
  // The stored text carries a terminating NUL (see SaveState); it and anything after the first NUL
  // are dropped.
  bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
  // Streams not marked UTF-8 hold code-page text, converted on load.
  text = stream.textIsUtf8 ? bytes : DataCodePageToUtf8KeepingCodes(bytes);
  return true;
}

void Game_MoveCommand::SaveState(SaveStream& stream) const {
  stream.WriteByte(code);
  // The count is one byte; data files never hold more arguments than it counts.
  const size_t intCount = std::min<size_t>(ints.size(), 255);
  stream.WriteByte(static_cast<uint8_t>(intCount));
  for (size_t i = 0; i < intCount; ++i) stream.WriteInt32(ints[i]);
  const std::string stored = CutUtf8(text, MOVE_COMMAND_MAX_TEXT);
  // The length counts the terminating NUL written with the text, which LoadState cuts off again.
  stream.WriteByte(static_cast<uint8_t>(stored.size() + 1));
  stream.WriteBlock(stored.c_str(), static_cast<int32_t>(stored.size() + 1));
}

bool Game_MoveRoute::Read(DataFileReader& reader) {
  animationSpeed = reader.ReadByte();
  moveSpeed = reader.ReadByte();
  moveFrequency = reader.ReadByte();
  moveType = reader.ReadByte();
  flags = reader.ReadByte();
  options = reader.ReadByte();
  // A step takes at least three bytes (code, int count, text length).
  const int32_t count = reader.ReadInt32();
  // Both the fixed limit and three bytes per step must hold before the steps are made.
  if (reader.IsDamaged() || count < 0 || count > MOVE_ROUTE_MAX_COMMANDS ||
      static_cast<int64_t>(count) * 3 > reader.Remaining()) {
    reader.MarkDamaged();
    return false;
  }
  commands.resize(static_cast<size_t>(count));
  for (Game_MoveCommand& command : commands) {
    if (!command.Read(reader)) return false;
  }
  return true;
}

bool Game_MoveRoute::LoadState(SaveStream& stream) {
  uint8_t bytes[6];
  if (!stream.ReadBlock(bytes, 6)) return false;
  animationSpeed = bytes[0];
  moveSpeed = bytes[1];
  moveFrequency = bytes[2];
  moveType = bytes[3];
  flags = bytes[4];
  options = bytes[5];
  int32_t count = 0;
  if (!stream.ReadInt32(count)) return false;
  // The same checks as Read, against the stream's end.
  if (count < 0 || count > MOVE_ROUTE_MAX_COMMANDS ||
      stream.Position() + static_cast<int64_t>(count) * 3 > stream.End()) {
    stream.SetOverrun();
    return false;
  }
  commands.resize(static_cast<size_t>(count));
  for (Game_MoveCommand& command : commands) {
    if (!command.LoadState(stream)) return false;
  }
  return true;
}

void Game_MoveRoute::SaveState(SaveStream& stream) const {
  // The same order LoadState reads its six bytes in.
  for (const uint8_t value : {animationSpeed, moveSpeed, moveFrequency, moveType, flags, options})
    stream.WriteByte(value);
  stream.WriteInt32(static_cast<int32_t>(commands.size()));
  for (const Game_MoveCommand& command : commands) command.SaveState(stream);
}

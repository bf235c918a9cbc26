/*
 * Reads one common-event record: a fixed head, the command list, the option bytes and note, then
 * argument sections that each close with a marker byte. Read resets the argument fields to
 * new-event values before reading. ReadArguments walks sections 2 to 5, and after each section
 * ReadMarker decides whether the record ends, goes on or is damaged. CheckStartCondition compares
 * a variable from gVariables with the condition value.
 */
#include "data/Game_CommonEvent.h"

#include "catalogue/MessageCatalogue.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"
#include "data/Game_Variables.h"

namespace {

// Section markers: each section's own marker ends the record there, the next
// one announces the following section.
constexpr uint8_t MARKER_END_1 = 0x8E;
constexpr uint8_t MARKER_SECTION_2 = 0x8F;
constexpr uint8_t MARKER_SECTION_3 = 0x90;
constexpr uint8_t MARKER_SECTION_4 = 0x91;
constexpr uint8_t MARKER_SECTION_5 = 0x92;

void ShowVersionMessage() {
  ShowDataLoadMessage(
      u"読み込み失敗",
      u"コモンイベントファイルの読み込みに失敗しました。\r\nデータのバージョンが違う可能性があります、最新ツールでロードしてください。",
      {}, DataMessageButtons::DATA_MESSAGE_OK);
}

// What a section marker asks for.
enum class MarkerAction { MARKER_DAMAGED, MARKER_END, MARKER_NEXT };

// An unknown marker shows the version message and counts as the end, so the record is kept with
// the sections read so far.
MarkerAction ReadMarker(DataFileReader& reader, uint8_t endMarker, uint8_t nextMarker) {
  const uint8_t marker = reader.ReadByte();
  if (reader.IsDamaged() || marker == 0) return MarkerAction::MARKER_DAMAGED;
  if (marker == endMarker) return MarkerAction::MARKER_END;
  if (marker == nextMarker) return MarkerAction::MARKER_NEXT;
  ShowVersionMessage();
  return MarkerAction::MARKER_END;
}

void ReadStrings(DataFileReader& reader, std::vector<std::string>& list) {
  const int32_t count = reader.ReadCount(4);
  // Lists only grow: a smaller stored count replaces the leading entries and leaves the rest as
  // they were.
  if (static_cast<size_t>(count) > list.size()) list.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count && !reader.IsDamaged(); ++i) list[static_cast<size_t>(i)] = reader.ReadString();
}

void ReadInts(DataFileReader& reader, std::vector<int32_t>& list) {
  const int32_t count = reader.ReadCount(4);
  if (static_cast<size_t>(count) > list.size()) list.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) list[static_cast<size_t>(i)] = reader.ReadInt32();
}

// Both families of choice lists; the box stays empty when they are the
// lists a new event has.
void ReadChoices(DataFileReader& reader, HeapBox<Game_ArgumentChoices>& box) {
  Game_ArgumentChoices& choices = box.Fill();
  const int32_t textLists = reader.ReadCount(4);
  if (static_cast<size_t>(textLists) > choices.texts.size()) choices.texts.resize(static_cast<size_t>(textLists));
  for (int32_t i = 0; i < textLists && !reader.IsDamaged(); ++i) {
    ReadStrings(reader, choices.texts[static_cast<size_t>(i)]);
  }
  const int32_t valueLists = reader.ReadCount(4);
  if (static_cast<size_t>(valueLists) > choices.values.size()) choices.values.resize(static_cast<size_t>(valueLists));
  for (int32_t i = 0; i < valueLists && !reader.IsDamaged(); ++i) {
    ReadInts(reader, choices.values[static_cast<size_t>(i)]);
  }
  // After reading, the lists are compared with a default-built set of ten empty lists of each
  // kind. If they match, the box is emptied; a stored count above ten never matches.
  static const Game_ArgumentChoices NEW_EVENT_CHOICES;
  if (choices == NEW_EVENT_CHOICES) box.Reset();
}

}  // namespace

bool Game_CommonEvent::CheckStartCondition() const {
  // The condition variable is read through gVariables.GetNumber.
  return CheckStartCondition([](int32_t id) { return gVariables.GetNumber(id); });
}

bool Game_CommonEvent::Read(DataFileReader& reader) {
  // Slots keep their earlier contents between reads, so these fields are reset first. Otherwise a
  // record that ends at MARKER_END_1 would inherit the previous record's arguments.
  argumentTexts.assign(COMMON_EVENT_ARGUMENT_TEXTS, {});
  argumentSettings.assign(COMMON_EVENT_ARGUMENT_SETTINGS, 0);
  argumentChoices.Reset();
  argumentInitialValues.assign(COMMON_EVENT_INITIAL_VALUES, 0);

  // A zero leading byte marks a damaged record; the four bytes after it are skipped unread.
  if (reader.ReadByte() == 0) return false;
  reader.Skip(4);
  startByte = reader.ReadByte();
  conditionVariable = reader.ReadInt32();
  conditionValue = reader.ReadInt32();
  numberArgumentCount = reader.ReadByte();
  stringArgumentCount = reader.ReadByte();
  name = reader.ReadString();
  if (reader.IsDamaged() || !ReadCommandList(reader, commands)) return false;
  const int32_t optionCount = reader.ReadCount(1);
  if (reader.IsDamaged()) return false;
  if (static_cast<size_t>(optionCount) > options.size()) options.resize(static_cast<size_t>(optionCount));
  reader.ReadBytes(options.data(), optionCount);
  // The note is stored only when at least one option byte is.
  if (optionCount >= 1) note = reader.ReadString();

  const uint8_t marker = reader.ReadByte();
  if (reader.IsDamaged() || marker == 0) return false;
  if (marker == MARKER_END_1) return true;
  // A marker other than 0x8F or 0x90 shows the version message, yet the argument section is still
  // read after it.
  if (marker != MARKER_SECTION_2 && marker != MARKER_SECTION_3) ShowVersionMessage();
  return ReadArguments(reader);
}

bool Game_CommonEvent::ReadArguments(DataFileReader& reader) {
  // The packed texts pass through a vector, so the grow-only rule of ReadStrings applies: a count
  // of 3 replaces only the first three of the eleven texts.
  std::vector<std::string> texts = argumentTexts.ToVector();
  ReadStrings(reader, texts);
  argumentTexts.Assign(texts);
  const int32_t settingCount = reader.ReadCount(1);
  // Unlike the other lists, the settings take exactly the stored count, so a count of 0 leaves
  // them empty.
  argumentSettings.assign(static_cast<size_t>(settingCount), 0);
  reader.ReadBytes(argumentSettings.data(), settingCount);
  ReadChoices(reader, argumentChoices);
  ReadInts(reader, argumentInitialValues);
  MarkerAction action = ReadMarker(reader, MARKER_SECTION_2, MARKER_SECTION_3);
  if (action != MarkerAction::MARKER_NEXT) return action == MarkerAction::MARKER_END;

  section3Value = reader.ReadInt32();
  // No count is stored for self-variable names; exactly as many are read as the list already
  // holds, 100 for a new event.
  std::vector<std::string> selfNames(selfVariableNames.size());
  for (std::string& selfName : selfNames) selfName = reader.ReadString();
  selfVariableNames.Assign(selfNames);
  action = ReadMarker(reader, MARKER_SECTION_3, MARKER_SECTION_4);
  if (action != MarkerAction::MARKER_NEXT) return action == MarkerAction::MARKER_END;

  section4Text = reader.ReadString();
  action = ReadMarker(reader, MARKER_SECTION_4, MARKER_SECTION_5);
  if (action != MarkerAction::MARKER_NEXT) return action == MarkerAction::MARKER_END;

  section5Text = reader.ReadString();
  returnValueSlot = reader.ReadInt32();
  const uint8_t marker = reader.ReadByte();
  if (reader.IsDamaged()) return false;
  // Any closing byte other than 0x92 shows the version message, but the record is still accepted.
  if (marker != MARKER_SECTION_5) ShowVersionMessage();
  return true;
}

#pragma once
// Common events: command lists that belong to the whole game, read from
// CommonEvent.dat and extended at run time from ".common" block files.
#include <cstdint>
#include <string>
#include <vector>

#include "data/EventComparison.h"
#include "data/Game_EventCommand.h"
#include "data/HeapBox.h"
#include "data/PackedTexts.h"

class DataFileReader;

// Start kinds (low nibble of the start byte).
constexpr int COMMON_EVENT_START_AUTORUN = 1;
constexpr int COMMON_EVENT_START_PARALLEL_IF = 2;
constexpr int COMMON_EVENT_START_PARALLEL = 3;

constexpr int COMMON_EVENT_ARGUMENT_TEXTS = 11;
constexpr int COMMON_EVENT_ARGUMENT_SETTINGS = 10;
constexpr int COMMON_EVENT_ARGUMENT_CHOICES = 10;
constexpr int COMMON_EVENT_INITIAL_VALUES = 5;
constexpr int COMMON_EVENT_SELF_NAMES = 100;

// The choice lists of a common event's arguments: ten of each unless a file
// stores more. Only the editor shows them; they are kept to be written back.
struct Game_ArgumentChoices {
  std::vector<std::vector<std::string>> texts = std::vector<std::vector<std::string>>(COMMON_EVENT_ARGUMENT_CHOICES);
  std::vector<std::vector<int32_t>> values = std::vector<std::vector<int32_t>>(COMMON_EVENT_ARGUMENT_CHOICES);

  bool operator==(const Game_ArgumentChoices&) const = default;
};

struct Game_CommonEvent {
  int32_t id = 0;
  std::string name;
  uint8_t startByte = 0x20;
  int32_t conditionVariable = 2000000;
  int32_t conditionValue = 0;
  uint8_t numberArgumentCount = 0;
  uint8_t stringArgumentCount = 0;
  Game_CommandList commands = Game_CommandList(1);
  std::vector<uint8_t> options = std::vector<uint8_t>(1, 0);
  std::string note;
  PackedTexts argumentTexts = PackedTexts(COMMON_EVENT_ARGUMENT_TEXTS, {});
  std::vector<uint8_t> argumentSettings = std::vector<uint8_t>(COMMON_EVENT_ARGUMENT_SETTINGS, 0);
  // Empty when the lists are as a new event has them, as in most events:
  // a large game's thousands of events then hold no lists at all.
  HeapBox<Game_ArgumentChoices> argumentChoices;
  std::vector<int32_t> argumentInitialValues = std::vector<int32_t>(COMMON_EVENT_INITIAL_VALUES, 0);
  PackedTexts selfVariableNames = PackedTexts(COMMON_EVENT_SELF_NAMES, {});
  int32_t section3Value = 0;
  std::string section4Text;
  // The self variable whose value a call returns; -1 returns nothing.
  int32_t returnValueSlot = -1;
  std::string section5Text;

  int StartKind() const { return startByte & 0x0F; }
  int ConditionComparison() const { return startByte >> 4; }

  // One record in the layout shared by CommonEvent.dat and ".common" files.
  // The id stored in the file is not kept: the caller sets the slot's index.
  // False when the record is damaged (a zero leading byte or section marker,
  // or bytes missing); an unknown section marker shows the version message
  // and reading goes on as the layout says.
  bool Read(DataFileReader& reader);

  // The start condition with the condition variable read through
  // readNumber(variable id).
  template <typename ReadNumber>
  bool CheckStartCondition(ReadNumber&& readNumber) const {
    return CompareEventNumbers(ConditionComparison(), readNumber(conditionVariable), conditionValue);
  }
  // The same, reading gVariables.
  bool CheckStartCondition() const;

  bool operator==(const Game_CommonEvent&) const = default;

 private:
  bool ReadArguments(DataFileReader& reader);
};

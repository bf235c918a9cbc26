#pragma once
// Pages of map events: graphic, start conditions, route and command list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Game_EventCommand.h"
#include "data/Game_MoveRoute.h"

class DataFileReader;

struct Game_PageGraphic {
  int32_t number = -1;
  std::string fileName;
  std::array<uint8_t, 4> options = {2, 1, 255, 0};

  bool operator==(const Game_PageGraphic&) const = default;
};

// Up to four start conditions. An operator byte's bit 0 says the condition is
// in use; its high nibble is the comparison.
struct Game_PageConditions {
  static constexpr int COUNT = 4;
  uint8_t leadingByte = 0;
  std::array<uint8_t, COUNT> operators = {0x20, 0x20, 0x20, 0x20};
  std::array<int32_t, COUNT> left = {0, 0, 0, 0};
  std::array<int32_t, COUNT> right = {0, 0, 0, 0};

  // The conditions of the page hold for map event eventId; operands are read
  // through readNumber(variable id).
  template <typename ReadNumber>
  bool AreMet(int32_t eventId, ReadNumber&& readNumber) const;
  // The same, reading gVariables.
  bool AreMet(int32_t eventId) const;

  // Variable IDs of the operands as read for event eventId. The left operand
  // turns any map-event self variable into this event's; the right operand
  // only the relative form. Both turn this event's information into the
  // event's own. None when the event's number carries the ID past the int32
  // range: the operand reads 0, as a self variable never stored does.
  static std::optional<int32_t> LeftOperandId(int32_t id, int32_t eventId);
  static std::optional<int32_t> RightOperandId(int32_t id, int32_t eventId);
  // The comparison of high nibble nibble; nibble 6 tests the AND against the
  // right operand as stored.
  static bool Compare(int nibble, int32_t leftValue, int32_t rightValue, int32_t rightStored);

  bool operator==(const Game_PageConditions&) const = default;
};

struct Game_EventPage {
  Game_PageGraphic graphic;
  Game_PageConditions conditions;
  Game_MoveRoute route;
  int32_t commandCount = 1;
  Game_CommandList commands = Game_CommandList(1);
  std::vector<uint8_t> options = std::vector<uint8_t>(3, 0);

  // Layout: skipped byte; graphic (int32, string, four bytes); conditions
  // (leading byte, four operators, four int32 left, four int32 right);
  // route; int32 count and the commands; int32 n and n option bytes (grown,
  // never shrunk); skipped byte.
  bool Read(DataFileReader& reader);

  bool operator==(const Game_EventPage&) const = default;
};

template <typename ReadNumber>
bool Game_PageConditions::AreMet(int32_t eventId, ReadNumber&& readNumber) const {
  auto read = [&readNumber](std::optional<int32_t> id) -> int32_t { return id ? readNumber(*id) : 0; };
  for (int i = 0; i < COUNT; ++i) {
    if ((operators[i] & 0x01) == 0) return true;
    const int32_t leftValue = read(LeftOperandId(left[i], eventId));
    const int32_t rightValue = read(RightOperandId(right[i], eventId));
    if (!Compare(operators[i] >> 4, leftValue, rightValue, right[i])) return false;
  }
  return true;
}

#pragma once
// One event command, as read from map pages and common events and run by the
// interpreter. Kept compact: the code and arguments live inline in the command
// (see SmallIntList), so fetching a command's code and its first arguments is
// one cache line and copying a list allocates only for texts and routes.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Game_MoveRoute.h"
#include "data/SmallIntList.h"

class DataFileReader;

// The code the last command of every list read from data carries.
constexpr int32_t CMD_END_OF_LIST = -1;

// A numeric cell of the variable store that prepared commands read and write.
// The interpreter keeps each entry at one address for the whole run and points
// it at the store's current storage whenever that storage moves (a reset, a
// load), so a prepared command, and every copy of it, never holds a cell of
// freed storage.
struct Game_PreparedCell {
  int32_t* cell = nullptr;
  int32_t id = 0;  // the absolute variable ID the entry stands for
};

// An operand resolved in advance by the preparation of common events: a
// literal kept by value (so a copied command never points into another
// command), a prepared cell, or a variable ID read through the variable store
// when the command runs (database cells, which any command may move).
struct Game_PreparedValue {
  Game_PreparedCell* cell = nullptr;
  int32_t literal = 0;
  int32_t variableId = 0;  // not 0: read through the store

  bool operator==(const Game_PreparedValue&) const = default;
};

struct Game_EventCommand {
  // ints[0] is the command code, the rest its numeric arguments.
  SmallIntList ints{0};
  uint8_t indent = 0;
  // Filled by the preparation of common events; empty as read. Inline like
  // the arguments: most forms have up to eight targets.
  SmallIntList jumpTargets;
  std::vector<Game_PreparedValue> valuePointers;
  std::vector<std::string> strings;
  // Empty, or exactly one route for the commands that carry one.
  std::vector<Game_MoveRoute> moveRoutes;

  int32_t Code() const { return ints[0]; }
  void SetCode(int32_t code) { ints[0] = code; }
  // The text argument i, or an empty text when the command has fewer.
  const std::string& String(size_t i) const;

  // Layout: signed byte n (0..127), n int32 (code first); byte indent; signed
  // byte m (0..127), m strings; signed byte r, one route when r >= 1.
  // A negative count byte is damaged: false, and the reader is marked
  // damaged. A command stored with no integers reads as code 0.
  bool Read(DataFileReader& reader);

  bool operator==(const Game_EventCommand&) const = default;
};

using Game_CommandList = std::vector<Game_EventCommand>;

// int32 count, then the commands; the last command's code becomes
// CMD_END_OF_LIST. A stored count of 0 gives a list of one end command, so
// that every list read from data ends with one. The count as stored goes to
// storedCount when given. False when damaged.
bool ReadCommandList(DataFileReader& reader, Game_CommandList& list, int32_t* storedCount = nullptr);

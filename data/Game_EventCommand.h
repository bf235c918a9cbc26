#pragma once
// One event command, as read from map pages and common events and run by the
// interpreter. Kept compact: the code, the arguments and the prepared data live
// inline in the command (see InlineList), so fetching a command's code and its
// first arguments is one cache line, and preparing or copying a list allocates
// only for texts, routes and the few long forms (number branches, label jumps
// across loops).
#include <cstdint>
#include <string>
#include <vector>

#include "data/Game_MoveRoute.h"
#include "data/InlineList.h"

class DataFileReader;

// The code the last command of every list read from data carries.
constexpr int32_t CMD_END_OF_LIST = -1;

// A number that prepared commands read, and for cells of the variable store
// write, without decoding a variable ID. Entries live at one address for the
// whole run and prepared commands point at them, so a prepared command and
// every copy of it hold only pointers that stay valid:
// - a cell of the store: cell points at the store's current storage, and is
//   pointed anew whenever that storage moves (a reset, a load);
// - a literal: cell points at the entry's own constant;
// - a database cell: cell is null; the database's storage of it is looked up
//   by id when the command runs and kept in databaseCell for as long as the
//   cell epoch stays (any command may move database storage), and a cell
//   that does not exist is read and written through the store.
struct Game_PreparedCell {
  int32_t* cell = nullptr;
  int32_t id = 0;  // the absolute variable ID of store and database cells
  int32_t constant = 0;
  mutable int32_t* databaseCell = nullptr;
  mutable uint32_t databaseEpoch = 0;
};

// Most commands have up to eight numeric arguments.
using Game_CommandInts = InlineList<int32_t, 8>;
// The jump targets of a prepared line. Most forms have one to three; a number
// branch has twelve and goes to the heap like a long label jump.
using Game_JumpTargets = InlineList<int32_t, 8>;
// The prepared operands of a line: three hold a variable operation and a
// one-condition branch; longer branches go to the heap.
using Game_PreparedValues = InlineList<const Game_PreparedCell*, 3>;

struct Game_EventCommand {
  // ints[0] is the command code, the rest its numeric arguments.
  Game_CommandInts ints{0};
  uint8_t indent = 0;
  // Filled by the preparation of common events; empty as read.
  Game_JumpTargets jumpTargets;
  Game_PreparedValues valuePointers;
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

#pragma once
// One event command, as read from map pages and common events and run by the
// interpreter. Kept to one cache line: the code and the first arguments live
// inline in the command (see InlineList); texts, the move route and the
// prepared data, which most lines lack, are one pointer each (see HeapBox).
// A large game holds hundreds of thousands of commands.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Game_MoveRoute.h"
#include "data/HeapBox.h"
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

// The code and four arguments inline, as a variable operation and a
// one-condition branch have. A command holds at most 127 integers.
using Game_CommandInts = InlineList<int32_t, 5, uint16_t>;
// The jump targets of a prepared line. Most forms have one to three; a number
// branch has twelve and goes to the heap like a long label jump.
using Game_JumpTargets = InlineList<int32_t, 8>;
// The prepared operands of a line: three hold a variable operation and a
// one-condition branch; longer branches go to the heap.
using Game_PreparedValues = InlineList<const Game_PreparedCell*, 3>;

// What the preparation of common events adds to a line.
struct Game_PreparedLine {
  Game_JumpTargets jumpTargets;
  Game_PreparedValues valuePointers;
  // jumpTargets[0] once more (0 without targets), set when the preparation
  // is done: loop ends and skips read it in one load, where the list's is two.
  // The next line of a prepared loop waits on it.
  int32_t firstJumpTarget = 0;

  bool operator==(const Game_PreparedLine&) const = default;
};

// The texts of a command; most commands have none.
class Game_CommandStrings {
 public:
  Game_CommandStrings& operator=(std::vector<std::string> texts) {
    if (texts.empty()) {
      texts_.Reset();
    } else {
      texts_.Fill() = std::move(texts);
    }
    return *this;
  }
  size_t size() const { return texts_ ? texts_->size() : 0; }
  bool empty() const { return size() == 0; }
  const std::string& operator[](size_t i) const { return (*texts_)[i]; }
  void push_back(std::string text) { texts_.Fill().push_back(std::move(text)); }

  bool operator==(const Game_CommandStrings&) const = default;

 private:
  HeapBox<std::vector<std::string>> texts_;
};

struct Game_EventCommand {
  // ints[0] is the command code, the rest its numeric arguments.
  Game_CommandInts ints{0};
  uint8_t indent = 0;
  Game_CommandStrings strings;
  // Only for the commands that carry a route.
  HeapBox<Game_MoveRoute> moveRoute;
  // Only for lines the preparation of common events rewrote; none as read.
  HeapBox<Game_PreparedLine> prepared;

  int32_t Code() const { return ints[0]; }
  void SetCode(int32_t code) { ints[0] = code; }
  // The text argument i, or an empty text when the command has fewer.
  const std::string& String(size_t i) const;
  // The prepared jump targets, or an empty list for a line not prepared.
  const Game_JumpTargets& JumpTargets() const;

  // Layout: signed byte n (0..127), n int32 (code first); byte indent; signed
  // byte m (0..127), m strings; signed byte r, one route when r >= 1.
  // A negative count byte is damaged: false, and the reader is marked
  // damaged. A command stored with no integers reads as code 0.
  bool Read(DataFileReader& reader);

  bool operator==(const Game_EventCommand&) const = default;
};

static_assert(sizeof(Game_EventCommand) <= 64, "a command fits one cache line");

using Game_CommandList = std::vector<Game_EventCommand>;

// int32 count, then the commands; the last command's code becomes
// CMD_END_OF_LIST. A stored count of 0 gives a list of one end command, so
// that every list read from data ends with one. The count as stored goes to
// storedCount when given. False when damaged.
bool ReadCommandList(DataFileReader& reader, Game_CommandList& list, int32_t* storedCount = nullptr);

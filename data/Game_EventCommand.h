#pragma once
// One event command, as read from map pages and common events and run by the
// interpreter. Kept to one cache line: the code and the first arguments live
// inline in the command (see InlineList), and so does the prepared form of
// the frequent lines (see Game_PreparedLine); texts and the move route, which
// most lines lack, are one pointer each (see HeapBox). A large game holds
// hundreds of thousands of commands.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Game_MoveRoute.h"
#include "data/Game_PreparedLine.h"
#include "data/HeapBox.h"
#include "data/InlineList.h"

class DataFileReader;

// The code the last command of every list read from data carries.
constexpr int32_t CMD_END_OF_LIST = -1;

// The code and four arguments inline, as a variable operation and a
// one-condition branch have. A command holds at most 127 integers.
using Game_CommandInts = InlineList<int32_t, 5, uint16_t>;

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
  // Only for lines the preparation of common events rewrote; none as read.
  Game_PreparedLine prepared;
  Game_CommandStrings strings;
  // Only for the commands that carry a route.
  HeapBox<Game_MoveRoute> moveRoute;

  int32_t Code() const { return ints[0]; }
  void SetCode(int32_t code) { ints[0] = code; }
  // The text argument i, or an empty text when the command has fewer.
  const std::string& String(size_t i) const;
  // The prepared jump targets, or an empty list for a line not prepared.
  std::span<const int32_t> JumpTargets() const { return prepared.JumpTargets(); }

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

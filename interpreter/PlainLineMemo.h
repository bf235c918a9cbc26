#pragma once
// The plain lines the dispatcher's loop has decoded since its last handler,
// by line, for their next runs: one slot per line of a window of 64 lines,
// so that the lines of a loop's body never evict each other. What a line is
// decoded to may point into the variable store, which only a handler may
// resize: the dispatcher clears the memo after every handler. A variable
// operation has an entry only after it wrote in this stretch, so the store
// is already marked written when the entry runs.
#include <cstdint>

#include "interpreter/PlainFlowLines.h"
#include "interpreter/PlainVariableOperation.h"

// The forms of decoded lines: a variable operation of the frequent forms,
// a += or -= of literals, a number branch of one condition, a case or else
// label, a branch end and a loop end.
enum class PlainLineKind : uint8_t { OPERATION, ADDITION, NUMBER_BRANCH, CASE_LABEL, BRANCH_END, LOOP_END };

// A line decoded, in the form its kind names, in its slot of the memo:
// the line first, so that a lookup and the run that follows read one place.
struct DecodedPlainLine {
  int32_t line;
  PlainLineKind kind;
  union {
    FrequentVariableOperation operation;
    ConstantAddition addition;
    PlainNumberBranch branch;
    PlainCaseLabel label;
    PlainBranchEnd branchEnd;
    PlainLoopEnd loopEnd;
  };
};

// A slot is read only while its bit in filled_ says it holds an entry, so
// that making and clearing the memo touch no slot: a run that decodes
// nothing (a call, a handler's frame) pays nothing for them.
class PlainLineMemo {
 public:
  void Clear() { filled_ = 0; }

  // The line's entry, or null when it has none.
  [[gnu::always_inline]] const DecodedPlainLine* Find(int32_t line) const {
    const uint32_t slot = SlotOf(line);
    return (filled_ >> slot & 1) != 0 && slots_[slot].line == line ? &slots_[slot] : nullptr;
  }
  // The line's entry, of the kind given, in place of the entry in its slot:
  // its form is to be set.
  DecodedPlainLine& Keep(int32_t line, PlainLineKind kind) {
    const uint32_t slot = SlotOf(line);
    filled_ |= uint64_t{1} << slot;
    slots_[slot].line = line;
    slots_[slot].kind = kind;
    return slots_[slot];
  }

 private:
  static constexpr uint32_t SLOTS = 64;
  static uint32_t SlotOf(int32_t line) { return static_cast<uint32_t>(line) % SLOTS; }

  // A bit per slot that holds an entry.
  uint64_t filled_ = 0;
  DecodedPlainLine slots_[SLOTS];
};

#pragma once
// The flow lines map pages run most, as the dispatcher runs them inside its
// loop: the unprepared number branch of one condition whose operands are
// literals or variables with cells, the case and else labels of every branch,
// branch ends and loop ends. None changes the variable store, so what the
// dispatcher decoded before them stays valid. Each is decoded once, then run
// from what it was decoded to (interpreter/PlainLineMemo.h).
#include <cstdint>
#include <span>
#include <vector>

#include "data/EventComparison.h"
#include "data/Game_EventCommand.h"
#include "interpreter/CommandWords.h"
#include "interpreter/EventCommandCodes.h"
#include "interpreter/PlainVariableOperation.h"

// The line before the first line below line with line's indent, which runs
// next; line itself when none follows.
inline int32_t LineBeforeNextAtIndent(std::span<const Game_EventCommand> lines, int32_t line) {
  const uint8_t indent = lines[static_cast<size_t>(line)].indent;
  for (size_t below = static_cast<size_t>(line) + 1; below < lines.size(); ++below) {
    if (lines[below].indent == indent) return static_cast<int32_t>(below) - 1;
  }
  return line;
}

// A number branch of one condition decoded: the two numbers it compares
// (cells of the store, or literals in the line) and the branch state it
// sets, 1 when the condition holds, else 0.
struct PlainNumberBranch {
  const int32_t* left;
  const int32_t* right;
  int32_t* state;
  int32_t comparison;

  [[gnu::always_inline]] void Run() const { *state = CompareEventNumbers(comparison, *left, *right) ? 1 : 0; }
};

// An unprepared number branch of one condition whose operands are literals
// or variables with cells, decoded into branch, which then does what the
// handler does; false for any other branch.
inline bool DecodePlainNumberBranch(const Game_EventCommand& line, int32_t commonEventId, PlainVariableStore& store,
                                    int32_t* branchStates, PlainNumberBranch& branch) {
  // The code, the count and the condition's three words, read after one test.
  const int32_t* ints = line.ints.InlineAtLeast(5);
  if (ints == nullptr || BranchConditionCountOf(ints[1]) != 1) return false;
  if (store.stale) store.Open(commonEventId);
  const int32_t word = ints[4];
  const int32_t* left = store.Operand(ints[2], false);
  const int32_t* right = store.Operand(ints[3], IsBranchRightLiteral(word));
  if (left == nullptr || right == nullptr) return false;
  branch = {left, right, &branchStates[line.indent], BranchComparisonOf(word)};
  return true;
}

// A case or else label decoded: it enters its body when the branch state is
// its number (the branch is then done); else the run goes on past it, to the
// next label or the branch end. The label of a prepared branch is reached
// only at the end of the previous case's body: it always goes on past it, to
// the branch end.
struct PlainCaseLabel {
  int32_t* state;
  int32_t number;
  // The line before the next to run when the body is not entered.
  int32_t past;
  bool opens;

  // The line before the next to run.
  [[gnu::always_inline]] int32_t Run(int32_t line) const {
    if (opens && *state == number) {
      *state = BRANCH_DONE;
      return line;
    }
    return past;
  }
};

inline PlainCaseLabel DecodeCaseLabel(std::span<const Game_EventCommand> lines, int32_t line, int32_t* branchStates) {
  const Game_EventCommand& label = lines[static_cast<size_t>(line)];
  // A prepared label's form: 1 goes on to target 1 when not entered, 2 always.
  const std::span<const int32_t> targets = label.JumpTargets();
  const int32_t form = targets.size() >= 2 ? targets[0] : 0;
  const bool jumps = form == 1 || form == 2;
  return {&branchStates[label.indent], label.ints.Get(1), jumps ? targets[1] - 1 : LineBeforeNextAtIndent(lines, line),
          form != 2};
}

// A branch end decoded: the branch state it marks done.
struct PlainBranchEnd {
  int32_t* state;

  [[gnu::always_inline]] void Run() const { *state = BRANCH_DONE; }
};

// A loop end decoded: the loop's first line, the nearest line above with the
// loop end's indent (the loop end itself when there is none).
struct PlainLoopEnd {
  int32_t start;

  // Back to the loop's first line while passes are left, on to the next line
  // when none are; with no open loop (after a jump out of it) a plain line.
  // The line before the next to run.
  [[gnu::always_inline]] int32_t Run(int32_t line, std::vector<int32_t>& counters,
                                     std::vector<int32_t>& indents) const {
    if (counters.empty()) return line;
    if (counters.back() < 1) {
      indents.pop_back();
      counters.pop_back();
      return line;
    }
    --counters.back();
    return start;
  }
};

inline PlainLoopEnd DecodeLoopEnd(std::span<const Game_EventCommand> lines, int32_t line) {
  const uint8_t indent = lines[static_cast<size_t>(line)].indent;
  for (int32_t above = line - 1; above >= 0; --above) {
    if (lines[static_cast<size_t>(above)].indent == indent) return {above};
  }
  return {line};
}

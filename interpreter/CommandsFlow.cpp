// Branches, loops, labels and the flow commands. Command lists have no block
// syntax: a structure is a head line, body lines one indent deeper, label
// lines and an end line at the head's indent; these handlers walk it.
#include <algorithm>

#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/EventComparison.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/LabelSearch.h"
#include "interpreter/PlainFlowLines.h"
#include "presentation/CompiledText.h"

namespace {

// Operands of a number branch's condition i.
struct NumberCondition {
  // left is always a variable id read through GetNumber; right is a literal or an id, as
  // rightIsLiteral says.
  int32_t left;
  int32_t right;
  int32_t comparison;  // low four bits of the word
  bool rightIsLiteral;
};

// Condition i takes three ints from 2 + 3i: for i = 1, left is ints[5], right is ints[6] and the
// word is ints[7].
NumberCondition ReadNumberCondition(const Game_EventCommand& line, uint32_t i) {
  const int32_t word = line.ints.Get(4 + 3 * i);
  return {line.ints.Get(2 + 3 * i), line.ints.Get(3 + 3 * i), BranchComparisonOf(word), IsBranchRightLiteral(word)};
}

int32_t ConditionCount(const Game_EventCommand& line) { return BranchConditionCountOf(line.ints.Get(1)); }

// The number (from 1) of the first of count conditions that holds, 0 when none.
template <typename Holds>
int32_t FirstHoldingCondition(int32_t count, Holds&& holds) {
  for (int32_t i = 0; i < count; ++i) {
    if (holds(static_cast<uint32_t>(i))) return i + 1;
  }
  return 0;
}

}  // namespace

void Game_Interpreter::SkipBranch() { programCounter = LineBeforeNextAtIndent(commands, programCounter); }

bool Game_Interpreter::ExecuteBranchNumber() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t count = ConditionCount(line);
  // Prepared lines jump straight to the chosen body: targets[2 + i] is condition i's comparison,
  // operands come in pairs, and targets from 6 on hold the case bodies, so taken 2 reads
  // targets[7].
  if (line.prepared) {
    const std::span<const int32_t> targets = line.JumpTargets();
    const std::span<const Game_PreparedOperand> operands = line.prepared.Operands();
    branchStates[line.indent] = BRANCH_DONE;
    const int32_t taken = FirstHoldingCondition(count, [&](uint32_t at) {
      return CompareEventNumbers(targets[2 + at], ReadPrepared(operands[2 * at]), ReadPrepared(operands[2 * at + 1]));
    });
    // The taken case's body, or what follows the else label or the branch end.
    programCounter = taken > 0 ? targets[5 + static_cast<uint32_t>(taken)] : targets[10];
    return true;
  }
  // Unprepared lines only record the number of the holding condition (0 for none); the case lines
  // after it compare their own number against this state in ExecuteChoiceCase.
  branchStates[line.indent] = FirstHoldingCondition(count, [&](uint32_t at) {
    const NumberCondition condition = ReadNumberCondition(line, at);
    const int32_t left = GetNumber(condition.left);
    const int32_t right = condition.rightIsLiteral ? condition.right : GetNumber(condition.right);
    return CompareEventNumbers(condition.comparison, left, right);
  });
  return true;
}

bool Game_Interpreter::ExecuteBranchString() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t count = ConditionCount(line);
  // Condition i's word is ints[2 + i], and a variable right side's id follows all the words at
  // ints[2 + count + i]: with two conditions, the second reads ints[3] and ints[5]. A literal
  // right side is string i.
  branchStates[line.indent] = FirstHoldingCondition(count, [&](uint32_t at) {
    const TextConditionWord word = TextConditionWordOf(line.ints.Get(2 + at));
    const std::string left = GetString(word.left);
    const std::string right =
        CompileEventText(*this, word.rightIsVariable ? GetString(line.ints.Get(2 + static_cast<uint32_t>(count) + at))
                                                     : line.String(at));
    switch (word.comparison) {
      case 0: return left == right;
      case 1: return left != right;
      // Searched as compiled text: a code sequence's payload never matches.
      // An empty right side is found anywhere, at the start too.
      case 2: return right.empty() || FindInCompiledText(left, right, 0) >= 0;
      case 3: return right.empty() || FindInCompiledText(left, right, 0) == 0;
      default: return false;
    }
  });
  return true;
}

bool Game_Interpreter::ExecuteChoiceCase() {
  int32_t& state = branchStates[currentCommand->indent];
  // The matching case runs its body and sets BRANCH_DONE; a case whose number differs from the
  // state skips past its body.
  if (state == currentCommand->ints.Get(1)) {
    state = BRANCH_DONE;
  } else {
    SkipBranch();
  }
  return true;
}

bool Game_Interpreter::ExecuteLoop() {
  // Each loop pushes its indent and counter together; in this file the two stacks always grow and
  // shrink in step.
  loopIndents.push_back(currentCommand->indent);
  loopCounters.push_back(LOOP_FOREVER_COUNT);
  return true;
}

bool Game_Interpreter::ExecuteLoopCount() {
  const int32_t count = GetNumber(currentCommand->ints.Get(1));
  loopIndents.push_back(currentCommand->indent);
  // The counter holds the repetitions left after the current one: count 3 stores 2, and
  // ExecuteContinueLoop runs the body again at 2 and 1, then breaks at 0, three passes in all. A
  // count of 0 or less pushes -1 and breaks at once, which pops it again if a loop end is found.
  loopCounters.push_back(count > 0 ? count - 1 : -1);
  if (count <= 0) BreakLoop();
  return true;
}

void Game_Interpreter::ContinueLoop() {
  // The counter is lowered before the jump; the target is the nearest earlier line at the loop's
  // indent, and with none the program counter stays.
  if (loopCounters.empty()) return;
  --loopCounters.back();
  const int32_t indent = loopIndents.back();
  for (int32_t line = programCounter - 1; line >= 0; --line) {
    if (commands[static_cast<size_t>(line)].indent == indent) {
      programCounter = line;
      return;
    }
  }
}

void Game_Interpreter::BreakLoop() {
  if (loopCounters.empty()) return;
  const int32_t indent = loopIndents.back();
  // Up to the line before the list's last line.
  for (size_t line = static_cast<size_t>(programCounter) + 1; line + 1 < commands.size(); ++line) {
    if (IsLoopEndCode(commands[line].Code()) && commands[line].indent == indent) {
      programCounter = static_cast<int32_t>(line);
      loopIndents.pop_back();
      loopCounters.pop_back();
      return;
    }
  }
}

bool Game_Interpreter::ExecuteBreakLoop() {
  BreakLoop();
  return true;
}

bool Game_Interpreter::ExecuteContinueLoop() {
  // With no loop open, ContinueLoop returns at once, so the line does nothing.
  if (loopCounters.empty() || loopCounters.back() > 0) {
    ContinueLoop();
  } else {
    BreakLoop();
  }
  return true;
}

bool Game_Interpreter::ExecuteJumpToLabel() {
  const Game_EventCommand& line = *currentCommand;
  const std::span<const int32_t> targets = line.JumpTargets();
  // Prepared targets: [1] is the label line and [2] the number of (indent, counter) pairs that
  // follow; a pair of -1, -1 leaves a loop, and any other pair enters one.
  if (targets.size() >= 3) {
    const size_t pairs = static_cast<size_t>(targets[2]);
    for (size_t i = 0; i < pairs && 4 + 2 * i < targets.size(); ++i) {
      const int32_t indent = targets[3 + 2 * i];
      const int32_t counter = targets[4 + 2 * i];
      if (indent == -1 && counter == -1) {
        if (!loopCounters.empty()) {
          loopIndents.pop_back();
          loopCounters.pop_back();
        }
      } else {
        loopIndents.push_back(indent);
        loopCounters.push_back(counter);
      }
    }
    programCounter = targets[1];
    return true;
  }
  JumpToLabelBySearch(CompileEventText(*this, line.String(0)));
  return true;
}

void Game_Interpreter::JumpToLabelBySearch(const std::string& name) {
  LabelSearch found;
  auto lineAt = [this](int32_t line) -> const Game_EventCommand& { return commands[static_cast<size_t>(line)]; };
  found.Run(
      static_cast<int32_t>(commands.size()), programCounter, [&](int32_t line) { return LabelMark(lineAt(line)); },
      [&](int32_t line) { return CompileEventText(*this, lineAt(line).String(0)) == name; });
  // A negative target means no label was found: the stacks and the program counter are left as
  // they were.
  if (found.target < 0) return;
  for (const int32_t adjustment : found.adjustments) {
    if (adjustment == LABEL_ADJUST_POP) {
      if (!loopCounters.empty()) {
        loopIndents.pop_back();
        loopCounters.pop_back();
      }
    } else {
      // Other adjustments carry the loop's indent in their tens, so 23 gives indent 2; the counter
      // comes from LabelEntryCounter.
      loopIndents.push_back(adjustment / 10);
      loopCounters.push_back(LabelEntryCounter(adjustment));
    }
  }
  programCounter = found.target;
}

bool Game_Interpreter::ExecuteStopEvent() {
  EndEvent();
  return true;
}

bool Game_Interpreter::ExecuteReturnToTitle() {
  // The frame's held counts are given while reports still show.
  GiveHeldLineReports();
  gSceneState.runState = RUN_STATE_RESET;
  gRestartKind = RESTART_KIND_RETURN_TO_TITLE;
  EndEvent();
  return true;
}

bool Game_Interpreter::ExecuteQuitGame() {
  GiveHeldLineReports();
  gSceneState.runState = RUN_STATE_QUIT;
  EndEvent();
  return true;
}

bool Game_Interpreter::ExecuteWait() {
  // Negative frame counts become 0.
  waitFrames = std::max(GetNumber(currentCommand->ints.Get(1)), 0);
  return true;
}

bool Game_Interpreter::ExecuteWaitForMoves() {
  waitMoves = true;
  return true;
}

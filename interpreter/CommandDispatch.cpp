// The dispatcher: runs lines until a command decides that this interpreter's
// frame stops, the step budget is spent, or a reset is pending. Continuing
// commands, the prepared fast forms and lines without a handler run in one
// tight loop, one budget step each.
//
// The loop keeps the line and the step count in locals, so that the lines
// that only move the line or write variable cells run without touching the
// interpreter or the globals: the prepared fast forms, which run one after
// another in an inner loop of their own, and the plain lines map pages run
// most (variable operations, one-condition number branches, case labels,
// branch ends, loop ends), which are decoded on their first run after a
// handler and then run from the memo of decoded lines, one after another
// while the next has an entry too. Before anything that may read them (a
// handler, a form that may report) they are written back, and read again
// after it.
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/EventComparison.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterArithmetic.h"
#include "interpreter/InterpreterFrame.h"
#include "interpreter/InterpreterMapLinks.h"
#include "interpreter/PlainLineMemo.h"
#include "interpreter/PreparedCells.h"
#include "interpreter/ProcessingLocation.h"

namespace {

// The prepared calculation into a cell of the store, form 10 x assignment +
// calculation: cell op= (a calculation b) in 32 bits. Operands are never
// database cells; the form and the operands are inside the command.
template <int32_t FORM>
inline void RunFastStoreCalc(const Game_PreparedLine& prepared, int32_t* const* blocks) {
  int32_t* const cell = PreparedInlineCell(prepared, 1, blocks);
  const int32_t a = *PreparedInlineCell(prepared, 2, blocks);
  const int32_t b = *PreparedInlineCell(prepared, 3, blocks);
  int32_t result = a;
  if constexpr (FORM % 10 == 0) result = WrapAdd(a, b);
  if constexpr (FORM % 10 == 1) result = WrapSubtract(a, b);
  if constexpr (FORM % 10 == 2) result = WrapMultiply(a, b);
  if constexpr (FORM / 10 == 0) *cell = result;
  if constexpr (FORM / 10 == 1) *cell = WrapAdd(*cell, result);
  if constexpr (FORM / 10 == 2) *cell = WrapSubtract(*cell, result);
  if constexpr (FORM / 10 == 3) *cell = WrapMultiply(*cell, result);
  if constexpr (FORM / 10 == 4) *cell = DivideOrKeep(*cell, result);
}

// The line a prepared one-condition branch goes to: when the condition holds
// the case label, whose body runs next; else the else label, or the branch
// end, after which the run goes on.
inline int32_t BranchTarget(std::span<const int32_t> targets, bool holds) { return holds ? targets[6] : targets[10]; }

// What the run of a prepared form answers besides a jump target: the next
// line follows, or the form runs out of line.
constexpr int32_t FORM_NO_JUMP = INT32_MIN;
constexpr int32_t FORM_OUT_OF_LINE = INT32_MIN + 1;
// The fast codes from CMD_FAST_FIRST whose forms the run of prepared lines
// may run itself: up to CMD_FAST_CALC + 41.
constexpr uint32_t FAST_FORM_CODES = CMD_FAST_CALC + 42 - CMD_FAST_FIRST;

// The dispatcher's run of a prepared line, as the forms that only move the
// line or write store cells: the line jumped to (the line before the next to
// run), FORM_NO_JUMP, or FORM_OUT_OF_LINE for the forms that may read the
// run's published state, report or grow a database type.
inline int32_t RunFastForm(Game_Interpreter& interpreter, const Game_EventCommand& command, int32_t code,
                           int32_t* const* blocks) {
  const Game_PreparedLine& prepared = command.prepared;
  const int32_t firstTarget = prepared.FirstJumpTarget();
  std::vector<int32_t>& counters = interpreter.loopCounters;
  switch (code) {
    case CMD_FAST_SKIP: return firstTarget;
    case CMD_FAST_CALC + 0: RunFastStoreCalc<0>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 1: RunFastStoreCalc<1>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 2: RunFastStoreCalc<2>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 10: RunFastStoreCalc<10>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 11: RunFastStoreCalc<11>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 12: RunFastStoreCalc<12>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 20: RunFastStoreCalc<20>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 21: RunFastStoreCalc<21>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 22: RunFastStoreCalc<22>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 30: RunFastStoreCalc<30>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 31: RunFastStoreCalc<31>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 32: RunFastStoreCalc<32>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 40: RunFastStoreCalc<40>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_CALC + 41: RunFastStoreCalc<41>(prepared, blocks); return FORM_NO_JUMP;
    case CMD_FAST_LOOP_END: return firstTarget;
    case CMD_FAST_LOOP_COUNT_END:
      if (counters.empty()) return FORM_NO_JUMP;
      if (counters.back() >= 1) {
        --counters.back();
        return firstTarget;
      }
      interpreter.loopIndents.pop_back();
      counters.pop_back();
      return FORM_NO_JUMP;
    case CMD_FAST_SKIP_LOOP: return firstTarget;
    case CMD_FAST_BREAK_LOOP:
      if (!counters.empty()) {
        interpreter.loopIndents.pop_back();
        counters.pop_back();
      }
      return firstTarget;
    case CMD_FAST_CONTINUE_LOOP:
      // A loop left by a label jump leaves nothing to continue.
      if (counters.empty()) return FORM_NO_JUMP;
      if (counters.back() >= 1) {
        --counters.back();
        return firstTarget;
      }
      interpreter.loopIndents.pop_back();
      counters.pop_back();
      return prepared.InlineWord(1);
    case CMD_FAST_CASE_ELSE:
      if (interpreter.branchStates[command.indent] == command.ints.Get(1)) {
        interpreter.branchStates[command.indent] = BRANCH_DONE;
        return FORM_NO_JUMP;
      }
      return prepared.InlineWord(1) - 1;
    case CMD_FAST_IF_GREATER:
    case CMD_FAST_IF_GREATER_EQUAL:
    case CMD_FAST_IF_EQUAL:
    case CMD_FAST_IF_LESS_EQUAL:
    case CMD_FAST_IF_LESS:
    case CMD_FAST_IF_NOT_EQUAL:
    case CMD_FAST_IF_BITS_SET: {
      // A branch on a database cell looks the cell up out of line.
      const std::span<const Game_PreparedOperand> operands = prepared.Operands();
      if (IsPreparedDatabaseOperand(operands[0]) || IsPreparedDatabaseOperand(operands[1])) return FORM_OUT_OF_LINE;
      interpreter.branchStates[command.indent] = BRANCH_DONE;
      const bool holds = CompareEventNumbers(code - CMD_FAST_IF_GREATER, *PreparedCell(operands[0], blocks),
                                             *PreparedCell(operands[1], blocks));
      return BranchTarget(prepared.JumpTargets(), holds);
    }
    default: return FORM_OUT_OF_LINE;
  }
}

// Where the dispatcher's loop is: the line, the budget's steps spent and the
// last line run.
struct LoopPosition {
  int32_t line;
  int32_t steps;
  int32_t ran;
};

// Why a run of prepared lines stopped.
enum class PreparedStop : uint8_t { OTHER_LINE, OUT_OF_LINE, BUDGET, END };

// Runs lines from the position's line on, each a step, while they have fast
// codes: a fast code without its prepared data is a line that does nothing.
// OTHER_LINE leaves the position on the line before the first line of
// another code; OUT_OF_LINE on a form that runs out of line, its step not
// spent; BUDGET and END where the budget ran out or the list ended. A loop
// of its own, out of the dispatcher's: prepared code keeps to it until
// another line. It walks the lines by address and counts the budget down,
// so that a line that does not jump costs few instructions beside its form.
[[gnu::always_inline]] inline PreparedStop RunPreparedLines(Game_Interpreter& interpreter,
                                                            const Game_EventCommand* lines, uint32_t lineCount,
                                                            int32_t* const* blocks, LoopPosition& position) {
  const Game_EventCommand* const end = lines + lineCount;
  const Game_EventCommand* at = lines + position.line;
  // Steps left in the frame's budget: at least one here.
  int32_t left = INTERPRETER_STEP_LIMIT - position.steps;
  // The last jump's target and the line it leads to.
  int32_t lastTarget = FORM_NO_JUMP;
  const Game_EventCommand* lastNext = nullptr;
  auto stopAt = [&](PreparedStop stop, int32_t line, const Game_EventCommand* ran) {
    position = {line, INTERPRETER_STEP_LIMIT - left, static_cast<int32_t>(ran - lines)};
    return stop;
  };
  for (;;) {
    const int32_t code = at->ints[0];
    int32_t target = FORM_NO_JUMP;
    // One comparison tells the forms run here from every other code.
    if (static_cast<uint32_t>(code) - static_cast<uint32_t>(CMD_FAST_FIRST) < FAST_FORM_CODES && at->prepared)
        [[likely]] {
      target = RunFastForm(interpreter, *at, code, blocks);
    } else if (code < CMD_FAST_FIRST) {
      // The dispatcher's loop runs it next, and names it as the line run.
      return stopAt(PreparedStop::OTHER_LINE, static_cast<int32_t>(at - lines) - 1, at);
    } else if (at->prepared) {
      target = FORM_OUT_OF_LINE;
    }
    if (target == FORM_NO_JUMP) [[likely]] {
      if (--left <= 0) [[unlikely]] {
        return stopAt(PreparedStop::BUDGET, static_cast<int32_t>(at - lines), at);
      }
      // A list without its end line ends like the end line.
      if (++at == end) [[unlikely]] {
        return stopAt(PreparedStop::END, static_cast<int32_t>(lineCount), at - 1);
      }
      continue;
    }
    if (target == FORM_OUT_OF_LINE) [[unlikely]] {
      return stopAt(PreparedStop::OUT_OF_LINE, static_cast<int32_t>(at - lines), at);
    }
    if (--left <= 0) [[unlikely]] {
      return stopAt(PreparedStop::BUDGET, target, at);
    }
    // The jump last taken goes where it went: the next line's address does
    // not wait for the target to be read, only the check of the guess does.
    if (target != lastTarget) [[unlikely]] {
      // A jump past the list's end ends like the end line.
      if (static_cast<uint32_t>(target + 1) >= lineCount) [[unlikely]] {
        return stopAt(PreparedStop::END, target + 1, at);
      }
      lastTarget = target;
      lastNext = lines + (target + 1);
    }
    at = lastNext;
  }
}

// What a first run of a plain line answers for a line its handler runs.
constexpr int32_t LEFT_TO_HANDLER = INT32_MIN;

// Whether a line of the code may be a plain line: the others go to their
// handlers straight away.
constexpr bool IsPlainLineCode(int32_t code) {
  return code == CMD_SET_VARIABLE || code == CMD_BRANCH_NUMBER || code == CMD_CASE || code == CMD_CASE_ELSE ||
         code == CMD_BRANCH_END || code == CMD_LOOP_END;
}

// What a run of decoded lines keeps at hand from one line to the next: the
// loop end last run with its loop's first line, so that the next pass's
// lines need not wait for the memo to be read; and the cell written last
// with the value stored, so that the next addition to the same cell need
// not wait for the write to reach the cell. Decoded lines are the only
// writers of cells while they run one after another.
struct DecodedRun {
  int32_t loopEnd = -1;
  int32_t loopStart = -1;
  const int32_t* written = nullptr;
  int32_t writtenValue = 0;
};

// Runs a decoded line; the line before the next to run.
[[gnu::always_inline]] inline int32_t RunDecodedLine(Game_Interpreter& interpreter, const DecodedPlainLine& decoded,
                                                     int32_t line, DecodedRun& run) {
  switch (decoded.kind) {
    case PlainLineKind::OPERATION:
      run.writtenValue = decoded.operation.Run();
      run.written = decoded.operation.cell;
      return line;
    case PlainLineKind::ADDITION: {
      const ConstantAddition& addition = decoded.addition;
      int32_t current;
      if (addition.cell == run.written) [[likely]] {
        current = run.writtenValue;
      } else {
        current = *addition.cell;
      }
      run.writtenValue = addition.RunOn(current);
      run.written = addition.cell;
      return line;
    }
    case PlainLineKind::NUMBER_BRANCH: decoded.branch.Run(); return line;
    case PlainLineKind::CASE_LABEL: return decoded.label.Run(line);
    case PlainLineKind::BRANCH_END: decoded.branchEnd.Run(); return line;
    case PlainLineKind::LOOP_END:
      if (run.loopEnd != line) [[unlikely]] {
        run.loopEnd = line;
        run.loopStart = decoded.loopEnd.start;
      }
      return PlainLoopEnd{run.loopStart}.Run(line, interpreter.loopCounters, interpreter.loopIndents);
  }
  return line;
}

// Runs decoded lines from the position's line on, each a step, while the
// next line has an entry too: they only write cells of the store, branch
// states and loop counters. The position is then at the last line run, or
// where that one went. False when the budget is spent. Out of the
// dispatcher's loop, which keeps its registers for the prepared forms.
[[gnu::noinline]] bool RunDecodedLines(Game_Interpreter& interpreter, const PlainLineMemo& memo,
                                       const DecodedPlainLine* decoded, LoopPosition& position) {
  int32_t line = position.line;
  int32_t steps = position.steps;
  int32_t ran = line;
  DecodedRun run;
  bool budgetLeft = true;
  for (;;) {
    line = RunDecodedLine(interpreter, *decoded, line, run);
    if (++steps >= INTERPRETER_STEP_LIMIT) {
      budgetLeft = false;
      break;
    }
    decoded = memo.Find(line + 1);
    if (decoded == nullptr) break;
    ran = ++line;
  }
  position = {line, steps, ran};
  return budgetLeft;
}

// The first run of a frequent unprepared line that neither reports nor reads
// the run's published state, or of a case label, since the last handler: it
// is decoded, kept in the memo where its form allows, and run. The line
// before the next to run, or LEFT_TO_HANDLER for any other line. Out of the
// dispatcher's loop: a line of a loop comes here once, and the loop stays
// small.
[[gnu::noinline]] int32_t FirstRunOfPlainLine(Game_Interpreter& interpreter, int32_t code, int32_t line,
                                              PlainVariableStore& store, PlainLineMemo& memo) {
  const std::span<const Game_EventCommand> lines = interpreter.commands;
  const Game_EventCommand& command = lines[static_cast<size_t>(line)];
  switch (code) {
    case CMD_SET_VARIABLE: {
      if (command.prepared) return LEFT_TO_HANDLER;
      // Run here: only the frequent forms are kept.
      FrequentVariableOperation frequent{};
      const PlainRun run = RunPlainVariableOperation(command, interpreter.commonEventId, store, frequent);
      if (run == PlainRun::LEFT) return LEFT_TO_HANDLER;
      if (run == PlainRun::DECODED && frequent.literal && frequent.keep != 0) {
        memo.Keep(line, PlainLineKind::ADDITION).addition = {frequent.cell, static_cast<int32_t>(frequent.Addend()),
                                                             frequent.limit};
      } else if (run == PlainRun::DECODED) {
        memo.Keep(line, PlainLineKind::OPERATION).operation = frequent;
      }
      return line;
    }
    case CMD_BRANCH_NUMBER: {
      PlainNumberBranch branch{};
      if (command.prepared ||
          !DecodePlainNumberBranch(command, interpreter.commonEventId, store, interpreter.branchStates, branch)) {
        return LEFT_TO_HANDLER;
      }
      memo.Keep(line, PlainLineKind::NUMBER_BRANCH).branch = branch;
      break;
    }
    case CMD_CASE:
    case CMD_CASE_ELSE:
      memo.Keep(line, PlainLineKind::CASE_LABEL).label = DecodeCaseLabel(lines, line, interpreter.branchStates);
      break;
    case CMD_BRANCH_END:
      memo.Keep(line, PlainLineKind::BRANCH_END).branchEnd = {&interpreter.branchStates[command.indent]};
      break;
    case CMD_LOOP_END: memo.Keep(line, PlainLineKind::LOOP_END).loopEnd = DecodeLoopEnd(lines, line); break;
    default: return LEFT_TO_HANDLER;
  }
  DecodedRun run;
  return RunDecodedLine(interpreter, *memo.Find(line), line, run);
}

// The running line as its reports count it: by the owner of the lines, not
// by where they are, so that a copy counts as its page or common event does
// (each call's copy, a page called by number or as the active page, a common
// event's own lines), also after its source moved or went.
ReportLine RunningReportLine(const Game_Interpreter& interpreter) {
  if (interpreter.commonEventId >= 0) {
    return {.commonEvent = interpreter.commonEventId, .line = interpreter.programCounter};
  }
  return {.mapId = interpreter.mapId,
          .eventId = interpreter.eventId,
          .page = interpreter.eventPage,
          .line = interpreter.programCounter};
}

}  // namespace

int32_t Game_Interpreter::ReadPrepared(Game_PreparedOperand operand) {
  if (!IsPreparedDatabaseOperand(operand)) return *PreparedCell(operand);
  const int32_t* cell = PreparedDatabaseCell(operand);
  return cell != nullptr ? *cell : GetNumber(PreparedDatabaseId(operand));
}

void Game_Interpreter::RunFastIf(const Game_EventCommand& line, int32_t comparison) {
  const std::span<const Game_PreparedOperand> operands = line.prepared.Operands();
  branchStates[line.indent] = BRANCH_DONE;
  const int32_t left = ReadPrepared(operands[0]);
  const int32_t right = ReadPrepared(operands[1]);
  programCounter = BranchTarget(line.JumpTargets(), CompareEventNumbers(comparison, left, right));
}

void Game_Interpreter::RunFastCalcIntoDatabase(const Game_EventCommand& line) {
  // The form and the three operands are inside the command.
  const Game_PreparedLine& prepared = line.prepared;
  const int32_t form = line.ints[0] - CMD_FAST_CALC_INTO_DATABASE;
  const Game_PreparedOperand target = static_cast<Game_PreparedOperand>(prepared.InlineWord(1));
  const int32_t a = *PreparedInlineCell(prepared, 2, gPreparedBlocks);
  const int32_t b = *PreparedInlineCell(prepared, 3, gPreparedBlocks);
  int32_t result = a;
  switch (form % 10) {
    case 0: result = WrapAdd(a, b); break;
    case 1: result = WrapSubtract(a, b); break;
    case 2: result = WrapMultiply(a, b); break;
  }
  // A database cell that is gone (its type lost data) is read and written through the store.
  int32_t* cell = PreparedDatabaseCell(target);
  int32_t destination = cell != nullptr ? *cell : GetNumber(PreparedDatabaseId(target));
  switch (form / 10) {
    case 0: destination = result; break;
    case 1: destination = WrapAdd(destination, result); break;
    case 2: destination = WrapSubtract(destination, result); break;
    case 3: destination = WrapMultiply(destination, result); break;
    case 4: destination = DivideOrKeep(destination, result); break;
  }
  if (cell != nullptr) {
    *cell = destination;
  } else {
    SetNumber(PreparedDatabaseId(target), destination);
  }
}

// The prepared database read and write: item slot (target 1) of data n of
// the type (integer 1) in the database of target 5; value pointers: the data
// number n, the variable.
void Game_Interpreter::RunFastDbCell(const Game_EventCommand& line) {
  const std::span<const int32_t> targets = line.JumpTargets();
  const std::span<const Game_PreparedOperand> operands = line.prepared.Operands();
  const int32_t data = *PreparedCell(operands[0]);
  if (data < 0) {
    ReportError(FormatTranslated(u"DB操作：データ番号がマイナスです！ => データ %d", data), "");
    return;
  }
  Game_Database& database = DatabaseOfSlot(targets[5]);
  const int32_t type = line.ints[1];
  const uint32_t slot = static_cast<uint32_t>(targets[1]);
  const bool typeExists = static_cast<uint32_t>(type) < database.types.size();
  std::vector<Game_DatabaseData>* rows = typeExists ? &database.types[static_cast<uint32_t>(type)].data : nullptr;
  if (targets[3] == DB_FAST_WRITE) {
    // Data beyond what cell IDs reach are never made.
    if (!typeExists || data >= DB_DATA_NUMBER_LIMIT) return;
    if (static_cast<uint32_t>(data) >= rows->size()) database.SetDataCount(type, data + 1);
    NumberList& numbers = (*rows)[static_cast<uint32_t>(data)].numbers;
    if (slot < numbers.size()) WrapAssign(targets[2], numbers[slot], *PreparedCell(operands[1]));
    return;
  }
  int32_t source = 0;
  if (rows != nullptr && static_cast<uint32_t>(data) < rows->size() &&
      slot < (*rows)[static_cast<uint32_t>(data)].numbers.size()) {
    source = (*rows)[static_cast<uint32_t>(data)].numbers[slot];
  } else if (typeExists && static_cast<uint32_t>(type) < database.typeDefs.size()) {
    // Beyond the type's data the item's initial value is read; the type does not grow.
    const std::vector<int32_t>& defaults = database.typeDefs[static_cast<uint32_t>(type)].itemDefaults;
    const uint32_t item = static_cast<uint32_t>(targets[6]);
    if (item < defaults.size()) source = defaults[item];
  }
  WrapAssign(targets[2], *PreparedCell(operands[1]), source);
}

void Game_Interpreter::RunFastFormOutOfLine(const Game_EventCommand& line) {
  const LineReportGroup reports(RunningReportLine(*this));
  const int32_t code = line.ints[0];
  if (code >= CMD_FAST_IF_GREATER && code <= CMD_FAST_IF_BITS_SET) {
    RunFastIf(line, code - CMD_FAST_IF_GREATER);
  } else if (code == CMD_FAST_DB_WRITE || code == CMD_FAST_DB_READ) {
    RunFastDbCell(line);
  } else if (code >= CMD_FAST_CALC_INTO_DATABASE && code <= CMD_FAST_CALC_INTO_DATABASE + 41) {
    RunFastCalcIntoDatabase(line);
  }
}

Game_Interpreter::LineOutcome Game_Interpreter::RunHandlerLine(int32_t code) {
  // A line that fails again and again shows a few reports and a count.
  const LineReportGroup reports(RunningReportLine(*this));
  // A stopping handler's answer: true when its line is done, false when it runs again next frame.
  auto StopWith = [](bool done) { return done ? LineOutcome::STOP_DONE : LineOutcome::STOP_AGAIN; };
  switch (code) {
    case CMD_END_OF_LIST: EndEvent(); return LineOutcome::STOP_DONE;
    case CMD_MESSAGE: return StopWith(ExecuteMessage());
    case CMD_CHOICE: return StopWith(ExecuteChoice());
    case CMD_FORCE_CLOSE_CHOICE: return StopWith(ExecuteForceCloseChoice());
    case CMD_FORCE_CLOSE_MESSAGE: return StopWith(ExecuteForceCloseMessage());
    case CMD_DEBUG_TEXT: ExecuteDebugText(); break;
    case CMD_DEBUG_TEXT_CLEAR: ExecuteDebugTextClear(); break;
    case CMD_BRANCH_NUMBER: ExecuteBranchNumber(); break;
    case CMD_BRANCH_STRING: ExecuteBranchString(); break;
    case CMD_SET_VARIABLE: ExecuteSetVariable(); break;
    case CMD_SET_STRING: return StopWith(ExecuteSetString());
    case CMD_KEY_INPUT: return StopWith(ExecuteKeyInput());
    case CMD_SET_VARIABLE_EX: ExecuteSetVariableEx(); break;
    case CMD_SIMULATE_KEY: ExecuteSimulateKey(); break;
    case CMD_ENABLE_KEYS: ExecuteEnableKeys(); break;
    case CMD_MOVE_PLACE: return StopWith(ExecuteMovePlace());
    case CMD_SOUND: ExecuteSound(); break;
    case CMD_SYNTH_VOICE: ExecuteSynthVoice(); break;
    case CMD_PICTURE: ExecutePicture(); break;
    case CMD_SCREEN_COLOR: return StopWith(ExecuteScreenColor());
    case CMD_SET_TRANSITION: return StopWith(ExecuteSetTransition());
    case CMD_TRANSITION_PREPARE: return StopWith(ExecuteTransitionPrepare());
    case CMD_TRANSITION_EXECUTE: return StopWith(ExecuteTransitionExecute());
    case CMD_LOOP: ExecuteLoop(); break;
    case CMD_BREAK_LOOP: ExecuteBreakLoop(); break;
    case CMD_STOP_EVENT: return StopWith(ExecuteStopEvent());
    case CMD_ERASE_EVENT: return StopWith(ExecuteEraseEvent());
    case CMD_RETURN_TO_TITLE: return StopWith(ExecuteReturnToTitle());
    case CMD_QUIT_GAME: return StopWith(ExecuteQuitGame());
    case CMD_CONTINUE_LOOP: ExecuteContinueLoop(); break;
    case CMD_FREEZE_MAP_VIEW: return StopWith(ExecuteFreezeMapView());
    case CMD_UNFREEZE_MAP_VIEW: return StopWith(ExecuteUnfreezeMapView());
    case CMD_LOOP_COUNT: ExecuteLoopCount(); break;
    case CMD_WAIT: return StopWith(ExecuteWait());
    case CMD_MOVE_ROUTE: return StopWith(ExecuteMoveRoute());
    case CMD_WAIT_FOR_MOVES: return StopWith(ExecuteWaitForMoves());
    case CMD_CALL_EVENT: return StopWith(ExecuteCallEvent());
    case CMD_RESERVE_EVENT: return StopWith(ExecuteReserveEvent());
    case CMD_JUMP_TO_LABEL: ExecuteJumpToLabel(); break;
    case CMD_SAVE_LOAD: return StopWith(ExecuteSaveLoad());
    case CMD_READ_SAVE_DATA: return StopWith(ExecuteReadSaveData());
    case CMD_WRITE_SAVE_DATA: return StopWith(ExecuteWriteSaveData());
    case CMD_MOVE_DURING_EVENTS_ON: return StopWith(ExecuteMoveDuringEventsOn());
    case CMD_MOVE_DURING_EVENTS_OFF: return StopWith(ExecuteMoveDuringEventsOff());
    case CMD_SET_CHIP_SETTING: return StopWith(ExecuteSetChipSetting());
    case CMD_CHANGE_TILESET: return StopWith(ExecuteChangeTileset());
    case CMD_SET_MAP_CHIP: return StopWith(ExecuteSetMapChip());
    case CMD_DB_OPERATION: ExecuteDbOperation(); break;
    case CMD_DB_CSV: ExecuteDbCsv(); break;
    case CMD_DB_INSERT_REMOVE: ExecuteDbInsertRemove(); break;
    case CMD_DOWNLOAD: return StopWith(ExecuteDownload());
    case CMD_PARTY_GRAPHIC: return StopWith(ExecutePartyGraphic());
    case CMD_SHAKE_SCREEN: return StopWith(ExecuteShakeScreen());
    case CMD_SCROLL_SCREEN: return StopWith(ExecuteScrollScreen());
    case CMD_EFFECT: return StopWith(ExecuteEffect());
    case CMD_INSERT_COMMON_FILE: return StopWith(ExecuteInsertCommonFile());
    case CMD_CHOICE_CASE:
    case CMD_CHOICE_CASE_EXTRA: ExecuteChoiceCase(); break;
    case CMD_FILE_OPERATION: ExecuteFileOperation(); break;
    case CMD_RESTART_PROGRAM: ExecuteRestartProgram(); break;
    case CMD_SYSTEM_EXTENSION: return StopWith(ExecuteSystemExtension());
    default: break;  // blank, comment, label and codes without a handler
  }
  return LineOutcome::NEXT_LINE;
}

bool Game_Interpreter::ExecuteCommands() {
  RefreshPreparedCellsIfMoved();
  --programCounter;
  if (gCommandStepCount >= INTERPRETER_STEP_LIMIT) return true;
  const Game_EventCommand* const lines = commands.data();
  const uint32_t lineCount = static_cast<uint32_t>(commands.size());
  int32_t line = programCounter;
  int32_t steps = gCommandStepCount;
  // The last line run, which reports name as the running one.
  int32_t ran = -1;
  int32_t* const* blocks = gPreparedBlocks;
  PlainVariableStore store;
  PlainLineMemo memo;
  // Writes the loop's state back before code that reads it, and reads it
  // again after that code, which may have moved the line or spent steps,
  // resized the store, prepared common events, opened the debug window or
  // asked for a reset.
  auto publish = [&] {
    programCounter = line;
    gCommandStepCount = steps;
    if (ran >= 0) {
      gRunningLine = ran;
      currentCommand = lines + ran;
    }
    if (store.written) {
      RequestMapRefresh();
      store.written = false;
    }
  };
  // Reads the state back after a handler or an out-of-line form. False when
  // a reset is pending or a close request ends the run: the run stops
  // there, with the line's step spent.
  auto resume = [&] {
    line = programCounter;
    steps = gCommandStepCount;
    blocks = gPreparedBlocks;
    store.stale = true;
    memo.Clear();
    // Only a handler or an out-of-line form asks for a reset: the flag is
    // looked at after them, not once a line. A close request is looked at
    // there too, where a line may have cost long.
    if (!gSceneState.requests.reloadPending && !EndRunOnCloseRequest()) return true;
    ++steps;
    publish();
    return false;
  };
  if (gSceneState.requests.reloadPending) {
    publish();
    return true;
  }
  for (;;) {
    ++line;
    // A list without its end line, or a jump past it, ends like the end line.
    if (static_cast<uint32_t>(line) >= lineCount) {
      publish();
      EndEvent();
      return true;
    }
    ran = line;
    const Game_EventCommand& command = lines[line];
    const int32_t code = command.ints[0];
    if (code >= CMD_FAST_FIRST) {
      // Fast codes carry their prepared data; a fast code from the data
      // files without it has no handler.
      LoopPosition position{line, steps, ran};
      const PreparedStop stop = RunPreparedLines(*this, lines, lineCount, blocks, position);
      line = position.line;
      steps = position.steps;
      ran = position.ran;
      if (stop == PreparedStop::OTHER_LINE) continue;
      if (stop != PreparedStop::OUT_OF_LINE) {
        publish();
        if (stop == PreparedStop::END) EndEvent();
        return true;
      }
      publish();
      RunFastFormOutOfLine(lines[line]);
      if (!resume()) return true;
    } else if (const DecodedPlainLine* decoded = memo.Find(line)) {
      LoopPosition position{line, steps, ran};
      const bool budgetLeft = RunDecodedLines(*this, memo, decoded, position);
      line = position.line;
      steps = position.steps;
      ran = position.ran;
      if (!budgetLeft) {
        publish();
        return true;
      }
      continue;
    } else if (const int32_t next =
                   IsPlainLineCode(code) ? FirstRunOfPlainLine(*this, code, line, store, memo) : LEFT_TO_HANDLER;
               next != LEFT_TO_HANDLER) {
      line = next;
    } else {
      publish();
      const LineOutcome outcome = RunHandlerLine(code);
      if (outcome != LineOutcome::NEXT_LINE) return outcome == LineOutcome::STOP_DONE;
      if (!resume()) return true;
    }
    if (++steps >= INTERPRETER_STEP_LIMIT) {
      publish();
      return true;
    }
  }
}

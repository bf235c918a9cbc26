#pragma once
// The unprepared variable operation in its common form: integer arithmetic
// between literals and variables with cells, into such a variable that no
// value watch traces. The dispatcher runs it inside its loop, without the
// interpreter's published state; any other line goes to the handler
// (ExecuteSetVariable), which gives the same results through the full reads.
// A line of the frequent forms, once run, runs again from what it was decoded
// to (interpreter/PlainLineMemo.h) until the next handler: a loop's body is
// decoded once.
#include <algorithm>
#include <cstdint>

#include "core/Globals.h"
#include "data/Game_EventCommand.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"
#include "interpreter/InterpreterArithmetic.h"
#include "interpreter/ValueWatchTrace.h"
#include "interpreter/VariableOperationForm.h"

// Out of line: the rare calculations and assignments.
int32_t RandomBetween(int32_t a, int32_t b);
// Unprepared angle, rounded toward zero before it is turned into 0 ... 3599.
int32_t HandlerAngle(int32_t a, int32_t b);
int32_t Sine(double r);
int32_t Cosine(double r);

[[gnu::always_inline]] inline int32_t IntegerCalculation(int32_t calculation, int32_t a, int32_t b) {
  switch (calculation) {
    case CALC_ADD: return ClampCalcResult(static_cast<int64_t>(a) + b);
    case CALC_SUBTRACT: return ClampCalcResult(static_cast<int64_t>(a) - b);
    case CALC_MULTIPLY: return ClampCalcResult(static_cast<int64_t>(a) * b);
    case CALC_DIVIDE: return DivideOrKeep(a, b);
    case CALC_REMAINDER: return RemainderOrZero(a, b);
    case CALC_AND: return a & b;
    case CALC_RANDOM: return RandomBetween(a, b);
    default: return 0;
  }
}

[[gnu::always_inline]] inline int32_t IntegerAssignment(int32_t assignment, int32_t current, int32_t r, int32_t a,
                                                        int32_t b) {
  switch (assignment) {
    case ASSIGN_SET: return r;
    case ASSIGN_ADD: return ClampCalcResult(static_cast<int64_t>(current) + r);
    case ASSIGN_SUBTRACT: return ClampCalcResult(static_cast<int64_t>(current) - r);
    case ASSIGN_MULTIPLY: return ClampCalcResult(static_cast<int64_t>(current) * r);
    case ASSIGN_DIVIDE: return DivideOrKeep(current, r);
    case ASSIGN_REMAINDER: return RemainderOrZero(current, r);
    case ASSIGN_MAX: return std::max(current, r);
    case ASSIGN_MIN: return std::min(current, r);
    case ASSIGN_ABS: return WrapAbs(r);
    case ASSIGN_ANGLE: return HandlerAngle(a, b);
    case ASSIGN_SINE: return Sine(r);
    default: return Cosine(r);
  }
}

// The variable store as the dispatcher's loop sees it between two handlers,
// which alone may resize the store, open the debug window or read the map's
// refresh request: the normal variables and the running common event's self
// variables at hand, whether a watch may trace, and whether a write asks
// for a map refresh, which the loop raises once when it hands its state back.
struct PlainVariableStore {
  int32_t* normal = nullptr;
  uint32_t normalCount = 0;
  int32_t* self = nullptr;
  bool watching = false;
  bool written = false;
  // Set when a handler ran: the store is looked at again on its next use.
  bool stale = true;

  void Open(int32_t commonEventId) {
    stale = false;
    normal = nullptr;
    normalCount = 0;
    if (!gVariables.variableSets.empty()) {
      std::vector<int32_t>& set = gVariables.variableSets[0];
      normal = set.data();
      // Beyond a set's size the IDs name the next set.
      normalCount = static_cast<uint32_t>(std::min<size_t>(set.size(), VAR_ID_VARIABLE_SET_SIZE));
    }
    self = gVariables.CommonSelfNumberCell(commonEventId, 0);
    if (self != nullptr && gVariables.commonSelfNumbers[static_cast<size_t>(commonEventId)].size() <
                               static_cast<size_t>(COMMON_SELF_SLOT_COUNT)) {
      self = nullptr;
    }
    watching = gDebugWindowOpen > 0 && !gValueWatchSet.empty();
  }

  // The cell of a variable of the numeric sets or of the running common
  // event's own numeric self variables, or null.
  int32_t* Cell(int32_t id) const {
    const uint32_t offset = static_cast<uint32_t>(id) - static_cast<uint32_t>(VAR_ID_VARIABLE_BASE);
    if (offset < normalCount) [[likely]]
      return normal + offset;
    const uint32_t slot = static_cast<uint32_t>(id) - static_cast<uint32_t>(VAR_ID_THIS_COMMON_SELF_BASE);
    if (slot < static_cast<uint32_t>(COMMON_SELF_SLOT_COUNT)) {
      const bool text = slot >= COMMON_SELF_STRING_FIRST && slot < COMMON_SELF_STRING_FIRST + COMMON_SELF_STRING_COUNT;
      return self != nullptr && !text ? self + slot : nullptr;
    }
    return gVariables.VariableSetCell(id);
  }

  // Where an operand that is a literal or a variable with a cell is read
  // (a literal in its own word of the line), or null for the others, which
  // the full read takes.
  const int32_t* Operand(const int32_t& operand, bool literal) const {
    if (literal || operand < VAR_ID_REFERENCE_MIN) [[likely]]
      return &operand;
    return Cell(operand);
  }
};

// A variable operation of the frequent forms (=, += and -= of a + b or
// a - b) decoded: where it reads and writes, and its form as masks, so that
// a run is a few loads and a calculation without branches.
struct FrequentVariableOperation {
  int32_t* cell;
  const int32_t* a;
  const int32_t* b;
  // The largest magnitude stored.
  int32_t limit;
  // All ones or zero: keep the current value (+= and -=), negate the
  // calculated value (-=), negate b (a - b). Bytes, so that the operation
  // is 32 bytes.
  int8_t keep;
  int8_t negateR;
  int8_t negateB;
  // Whether a and b are literals of the line, which never change.
  bool literal;

  static FrequentVariableOperation Decode(int32_t* cell, const int32_t* a, const int32_t* b, int32_t flags,
                                          bool literal) {
    const int32_t assignment = AssignmentOf(flags);
    const bool six = (flags & VARIABLE_FLAG_SIX_DIGITS) != 0;
    return {cell,
            a,
            b,
            six ? SIX_DIGIT_LIMIT : static_cast<int32_t>(CALC_RESULT_LIMIT),
            static_cast<int8_t>(assignment == ASSIGN_SET ? 0 : -1),
            static_cast<int8_t>(assignment == ASSIGN_SUBTRACT ? -1 : 0),
            static_cast<int8_t>(CalculationOf(flags) == CALC_SUBTRACT ? -1 : 0),
            literal};
  }

  // What the operation adds to the value it keeps: a + b or a - b, limited,
  // negated for -=.
  [[gnu::always_inline]] int64_t Addend() const {
    // x ^ m - m is x when m is 0 and -x when m is -1.
    int64_t r = *a + ((static_cast<int64_t>(*b) ^ negateB) - negateB);
    if (!IsWithin(r, CALC_RESULT_LIMIT)) [[unlikely]]
      r = ClampCalcResult(r);
    return (r ^ negateR) - negateR;
  }
  // Runs the operation; the value stored.
  [[gnu::always_inline]] int32_t Run() const {
    return Store(cell, (*cell & static_cast<int64_t>(keep)) + Addend(), limit);
  }

  // Stores result within limit; the value stored. The six-digit limit is
  // within the calculation's, so one clamp gives both.
  [[gnu::always_inline]] static int32_t Store(int32_t* cell, int64_t result, int32_t limit) {
    if (!IsWithin(result, limit)) [[unlikely]]
      result = std::clamp<int64_t>(result, -limit, limit);
    *cell = static_cast<int32_t>(result);
    return static_cast<int32_t>(result);
  }

 private:
  // One test for a value that needs no clamp, so that the write of a loop's
  // counter waits only on the addition.
  static bool IsWithin(int64_t value, int64_t bound) {
    return static_cast<uint64_t>(value + bound) <= static_cast<uint64_t>(2 * bound);
  }
};

// A += or -= of two literals decoded: the cell and the number it adds, so
// that a run waits only on the cell's value.
struct ConstantAddition {
  int32_t* cell;
  int32_t addend;
  int32_t limit;

  // Runs the addition on the cell's value; the value stored.
  [[gnu::always_inline]] int32_t RunOn(int32_t current) const {
    return FrequentVariableOperation::Store(cell, current + int64_t{addend}, limit);
  }
};

// What a plain run did with a line: left it to its handler, ran it, or ran
// it and decoded it into a FrequentVariableOperation for its next runs.
enum class PlainRun : uint8_t { LEFT, RAN, DECODED };

// It does what the handler does for such a line, and decodes a line of the
// frequent forms into frequent; for any other line it does nothing.
inline PlainRun RunPlainVariableOperation(const Game_EventCommand& line, int32_t commonEventId,
                                          PlainVariableStore& store, FrequentVariableOperation& frequent) {
  constexpr int32_t NOT_PLAIN = VARIABLE_FLAG_REAL | VARIABLE_FLAG_INDIRECT_DESTINATION | VARIABLE_FLAG_INDIRECT_A |
                                VARIABLE_FLAG_INDIRECT_B | VARIABLE_FLAG_RANGE;
  // The code and the four arguments, read after one test.
  const int32_t* ints = line.ints.InlineAtLeast(5);
  if (ints == nullptr || (ints[4] & NOT_PLAIN) != 0) return PlainRun::LEFT;
  if (store.stale) store.Open(commonEventId);
  const int32_t flags = ints[4];
  const int32_t destination = ints[1];
  int32_t* cell = store.Cell(destination);
  const int32_t* a = store.Operand(ints[2], (flags & VARIABLE_FLAG_A_LITERAL) != 0);
  const int32_t* b = store.Operand(ints[3], (flags & VARIABLE_FLAG_B_LITERAL) != 0);
  if (cell == nullptr || a == nullptr || b == nullptr) return PlainRun::LEFT;
  // A watch names the variable by its absolute ID.
  if (store.watching) {
    const bool relative = destination < VAR_ID_VARIABLE_BASE;
    if (IsValueWatched(relative ? CommonSelfId(commonEventId, destination % COMMON_SELF_SLOT_COUNT) : destination)) {
      return PlainRun::LEFT;
    }
  }
  store.written = true;
  const int32_t assignment = AssignmentOf(flags);
  const int32_t calculation = CalculationOf(flags);
  if (assignment <= ASSIGN_SUBTRACT && calculation <= CALC_SUBTRACT) [[likely]] {
    // A watched line never gets here: it is looked at on every run.
    const bool literal = a == &ints[2] && b == &ints[3];
    frequent = FrequentVariableOperation::Decode(cell, a, b, flags, literal);
    frequent.Run();
    return PlainRun::DECODED;
  }
  if (assignment > ASSIGN_COSINE) return PlainRun::RAN;
  const int32_t result = IntegerAssignment(assignment, *cell, IntegerCalculation(calculation, *a, *b), *a, *b);
  // An angle is never limited to six digits.
  *cell = assignment == ASSIGN_ANGLE ? result : ClampToSixDigits((flags & VARIABLE_FLAG_SIX_DIGITS) != 0, result);
  return PlainRun::RAN;
}

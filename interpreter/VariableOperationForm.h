#pragma once
// The packed words of the variable operation (and of the string operation,
// which shares the flags word's layout), written once.
//
// Flags word (integer 4): the low bits below; bits 8-11 the assignment (the
// string operation keeps its operation number there), bits 12-15 the
// calculation. A prepared line keeps its form in its first jump target:
// bits 0-3 1 calculated or 2 plain a, bits 4-7 the assignment, bits 8-11 the
// calculation.
#include <cstdint>

#include "data/Game_EventCommand.h"

inline constexpr int32_t VARIABLE_FLAG_SIX_DIGITS = 0x1;
inline constexpr int32_t VARIABLE_FLAG_REAL = 0x2;
inline constexpr int32_t VARIABLE_FLAG_A_LITERAL = 0x4;
inline constexpr int32_t VARIABLE_FLAG_B_LITERAL = 0x8;
inline constexpr int32_t VARIABLE_FLAG_INDIRECT_DESTINATION = 0x10;
inline constexpr int32_t VARIABLE_FLAG_INDIRECT_A = 0x20;
inline constexpr int32_t VARIABLE_FLAG_INDIRECT_B = 0x40;
inline constexpr int32_t VARIABLE_FLAG_OPERAND_BITS = 0xFF;
inline constexpr int32_t VARIABLE_FLAG_RANGE = 0x10000;

enum Assignment : int32_t {
  ASSIGN_SET = 0,
  ASSIGN_ADD = 1,
  ASSIGN_SUBTRACT = 2,
  ASSIGN_MULTIPLY = 3,
  ASSIGN_DIVIDE = 4,
  ASSIGN_REMAINDER = 5,
  ASSIGN_MAX = 6,
  ASSIGN_MIN = 7,
  ASSIGN_ABS = 8,
  ASSIGN_ANGLE = 9,
  ASSIGN_SINE = 10,
  ASSIGN_COSINE = 11,
};

enum Calculation : int32_t {
  CALC_ADD = 0,
  CALC_SUBTRACT = 1,
  CALC_MULTIPLY = 2,
  CALC_DIVIDE = 3,
  CALC_REMAINDER = 4,
  CALC_AND = 5,
  CALC_RANDOM = 6,
};

constexpr int32_t AssignmentOf(int32_t flags) { return (flags >> 8) & 0xF; }
constexpr int32_t CalculationOf(int32_t flags) { return (flags >> 12) & 0xF; }
// The assignment and calculation bits of a flags word.
constexpr int32_t OperationFlags(int32_t assignment, int32_t calculation) {
  return (assignment << 8) | (calculation << 12);
}

// The form of a prepared variable operation.
struct PreparedVariableForm {
  bool plainA = false;  // the calculation is + or - with the literal 0: the result is a
  int32_t assignment = ASSIGN_SET;
  int32_t calculation = CALC_ADD;
};

// The form is one target, so that the form and the three operands (the
// destination, a and b) stay inside the command: words 1 to 3.
inline void SetPreparedVariableForm(Game_EventCommand& line, const PreparedVariableForm& form,
                                    const Game_PreparedOperand (&operands)[3]) {
  const int32_t word = (form.plainA ? 2 : 1) | (form.assignment << 4) | (form.calculation << 8);
  line.prepared.Set(std::span(&word, 1), operands);
}

// Valid on a line that preparation gave a form.
inline PreparedVariableForm PreparedVariableFormOf(const Game_EventCommand& line) {
  const int32_t word = line.prepared.FirstJumpTarget();
  return {(word & 0xF) == 2, (word >> 4) & 0xF, (word >> 8) & 0xF};
}

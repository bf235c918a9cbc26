// The variable operation (CMD_SET_VARIABLE): a destination updated by an
// assignment from a calculation on two operands. Unprepared lines clamp their
// results to +-2000000000; prepared lines of common events wrap in 32 bits.
#include <cmath>

#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/Random.h"
#include "core/text/LeadingDecimal.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterArithmetic.h"
#include "interpreter/InterpreterMapLinks.h"
#include "interpreter/PlainVariableOperation.h"
#include "interpreter/PreparedCells.h"
#include "interpreter/ValueWatchTrace.h"
#include "interpreter/VariableOperationForm.h"

namespace {

constexpr double ANGLE_PI = 3.1415926535;

// The database cell form of the destination.
constexpr int32_t VARIABLE_DB_CELL_FORM = 1100000000;

// An indirect operand is the ID of the variable to use; one below 1000000
// names none and is reported with message, and the operation stops.
bool NamesAVariable(int32_t id, const char16_t* message) {
  if (id >= VAR_ID_REFERENCE_MIN) return true;
  ReportError(FormatTranslated(message, id), "");
  return false;
}

// Prepared angle: the sum is rounded instead, one less than the handler's
// for negative angles (expected).
int32_t PreparedAngle(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::trunc(std::atan2(b, a) / ANGLE_PI * 1800 + 3600)) % 3600;
}

// A real result as an integer: truncated, limited, and 0 for what is no number.
int32_t RealToInteger(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(
      std::clamp(std::trunc(value), static_cast<double>(-CALC_RESULT_LIMIT), static_cast<double>(CALC_RESULT_LIMIT)));
}

// A product limited as the unprepared handler limits it: once the integer
// product reaches the limit, the limit.
double LimitedRealProduct(double x, double y) {
  const int32_t integer = ClampCalcResult(static_cast<int64_t>(RealToInteger(x)) * RealToInteger(y));
  if (integer == CALC_RESULT_LIMIT || integer == -CALC_RESULT_LIMIT) return integer;
  return x * y;
}

double RealCalculation(int32_t calculation, int32_t a, int32_t b) {
  switch (calculation) {
    case CALC_ADD: return static_cast<double>(a) + b;
    case CALC_SUBTRACT: return static_cast<double>(a) - b;
    case CALC_MULTIPLY: return LimitedRealProduct(a, b);
    case CALC_DIVIDE: return static_cast<double>(a) / (b == 0 ? 1 : b);
    case CALC_REMAINDER: return RemainderOrZero(a, b);
    case CALC_AND: return a & b;
    default: return 0;
  }
}

int32_t RealAssignment(int32_t assignment, int32_t current, double r, int32_t a, int32_t b) {
  switch (assignment) {
    case ASSIGN_SET: return RealToInteger(r);
    case ASSIGN_ADD: return RealToInteger(r + current);
    case ASSIGN_SUBTRACT: return RealToInteger(current - r);
    case ASSIGN_MULTIPLY: return RealToInteger(LimitedRealProduct(current, r));
    case ASSIGN_DIVIDE: return RealToInteger(current / (r == 0 ? 1.0 : r));
    // A divisor between -1 and 1 truncates to 0 and counts as 1.
    case ASSIGN_REMAINDER: return RemainderOrZero(current, RealToInteger(r == 0 ? 1.0 : r));
    case ASSIGN_MAX: return RealToInteger(std::max(r, static_cast<double>(current)));
    case ASSIGN_MIN: return RealToInteger(std::min(r, static_cast<double>(current)));
    case ASSIGN_ABS: return RealToInteger(std::fabs(r));
    case ASSIGN_ANGLE: return HandlerAngle(a, b);
    case ASSIGN_SINE: return Sine(r);
    default: return Cosine(r);
  }
}

int32_t PreparedCalculation(int32_t calculation, int32_t a, int32_t b) {
  switch (calculation) {
    case CALC_ADD: return WrapAdd(a, b);
    case CALC_SUBTRACT: return WrapSubtract(a, b);
    case CALC_MULTIPLY: return WrapMultiply(a, b);
    case CALC_DIVIDE: return DivideOrKeep(a, b);
    case CALC_REMAINDER: return RemainderOrZero(a, b);
    case CALC_AND: return a & b;
    case CALC_RANDOM: return RandomBetween(a, b);
    default: return 0;
  }
}

}  // namespace

// A random number between a and b inclusive, in either order.
int32_t RandomBetween(int32_t a, int32_t b) {
  const int64_t low = std::min(a, b);
  const uint64_t span = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(a) - b)) + 1;
  const uint64_t draw = static_cast<uint32_t>(Random(RANDOM_NEXT));
  return static_cast<int32_t>(static_cast<uint32_t>(low + static_cast<int64_t>(draw % span)));
}

int32_t HandlerAngle(int32_t a, int32_t b) {
  const int32_t turned = static_cast<int32_t>(std::trunc(std::atan2(b, a) / (-ANGLE_PI) * 1800));
  return (3600 - turned) % 3600;
}

int32_t Sine(double r) { return static_cast<int32_t>(std::trunc(std::sin(r * ANGLE_PI / 1800) * 1000)); }
int32_t Cosine(double r) { return static_cast<int32_t>(std::trunc(std::cos(r * ANGLE_PI / 1800) * 1000)); }

int32_t Game_Interpreter::ReadOperand(int32_t operand, bool literal) {
  if (literal) return operand;
  if (IsNumberVariableId(operand)) return GetNumber(operand);
  return ReadLeadingDecimal(GetString(operand));
}

bool Game_Interpreter::ExecuteSetVariable() {
  const Game_EventCommand& line = *currentCommand;
  if (line.prepared) {
    RunPreparedSetVariable(line);
    return true;
  }
  const int32_t flags = line.ints.Get(4);
  const int32_t lastIndex = (flags & VARIABLE_FLAG_RANGE) != 0 ? std::max(line.ints.Get(5), 0) : 0;
  // The database cell form names one cell for every index: each repeat is
  // a run of the line.
  const bool repeatsOneCell = line.ints.Get(1) == VARIABLE_DB_CELL_FORM;
  for (int64_t index = 0; index <= lastIndex; ++index) {
    const int32_t direct = DirectDestination(line, static_cast<int32_t>(index));
    const int32_t destination = (flags & VARIABLE_FLAG_INDIRECT_DESTINATION) != 0 ? GetNumber(direct) : direct;
    DestinationOutcome outcome = DestinationOutcome::NOTHING_STORED;
    if (IsNumberVariableId(destination)) {
      outcome = SetVariableNumber(direct, destination);
      if (outcome == DestinationOutcome::STOP) return true;
    } else if (lastIndex == 0) {
      SetVariableString(destination);
      return true;
    }
    // A range costs its line's step however many variables it writes; a
    // further destination that stores nothing spends a step of the frame's
    // budget, so a range as long as the int32 span, nearly all of whose IDs
    // name no variable, ends with the budget instead of holding the game.
    if (index > 0 && (outcome == DestinationOutcome::NOTHING_STORED || repeatsOneCell)) ++gCommandStepCount;
    if (gCommandStepCount >= INTERPRETER_STEP_LIMIT) return true;
  }
  return true;
}

int32_t Game_Interpreter::DirectDestination(const Game_EventCommand& line, int32_t index) {
  const int32_t first = line.ints.Get(1);
  if (first != VARIABLE_DB_CELL_FORM) return WrapAdd(first, index);
  const int32_t type = GetNumber(line.ints.Get(5));
  const int32_t data = GetNumber(line.ints.Get(6));
  const int32_t item = GetNumber(line.ints.Get(7));
  return WrapAdd(WrapAdd(VARIABLE_DB_CELL_FORM, WrapMultiply(type, 1000000)), WrapAdd(WrapMultiply(data, 100), item));
}

Game_Interpreter::DestinationOutcome Game_Interpreter::SetVariableNumber(int32_t direct, int32_t destination) {
  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(4);
  int32_t current = GetNumber(direct);
  int32_t a = ReadOperand(line.ints.Get(2), (flags & VARIABLE_FLAG_A_LITERAL) != 0);
  int32_t b = ReadOperand(line.ints.Get(3), (flags & VARIABLE_FLAG_B_LITERAL) != 0);
  if ((flags & VARIABLE_FLAG_INDIRECT_A) != 0) {
    if (!NamesAVariable(a, u"変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d"))
      return DestinationOutcome::STOP;
    a = ReadOperand(a, false);
  }
  if ((flags & VARIABLE_FLAG_INDIRECT_B) != 0) {
    if (!NamesAVariable(b, u"変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d"))
      return DestinationOutcome::STOP;
    b = ReadOperand(b, false);
  }
  int32_t target = destination;
  if ((flags & VARIABLE_FLAG_INDIRECT_DESTINATION) != 0) {
    if (!NamesAVariable(current, u"変数操作エラーD：999999以下の場所に格納しようとしました > %d"))
      return DestinationOutcome::STOP;
    target = current;
    current = GetNumber(target);
  }
  RequestMapRefresh();
  const int32_t assignment = AssignmentOf(flags);
  if (assignment > ASSIGN_COSINE) return DestinationOutcome::NOTHING_STORED;
  const int32_t calculation = CalculationOf(flags);
  int32_t result = 0;
  if ((flags & VARIABLE_FLAG_REAL) != 0) {
    result = RealAssignment(assignment, current, RealCalculation(calculation, a, b), a, b);
  } else {
    result = IntegerAssignment(assignment, current, IntegerCalculation(calculation, a, b), a, b);
  }
  // An angle is never limited to six digits.
  if (assignment != ASSIGN_ANGLE) result = ClampToSixDigits((flags & VARIABLE_FLAG_SIX_DIGITS) != 0, result);
  return SetNumber(target, result) ? DestinationOutcome::STORED : DestinationOutcome::NOTHING_STORED;
}

void Game_Interpreter::SetVariableString(int32_t destination) {
  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(4);
  std::string text;
  if (AssignmentOf(flags) == ASSIGN_ADD) text = GetString(destination);
  int32_t a = line.ints.Get(2);
  int32_t source = line.ints.Get(3);
  if ((flags & VARIABLE_FLAG_INDIRECT_A) != 0) a = GetNumber(a);
  if ((flags & VARIABLE_FLAG_INDIRECT_B) != 0) source = GetNumber(source);
  if (a != 0 && (IsNumberVariableId(a) || (flags & VARIABLE_FLAG_A_LITERAL) != 0)) {
    ReportErrorAt(Translated(u"エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"),
                  Translated(u"格納したい場合は、「右辺の左」にだけ、数値を格納して下さい"), ErrorLocation());
    return;
  }
  std::string sourceText;
  if (CalculationOf(flags) == CALC_ADD && source != 0) {
    sourceText = GetString(source);
    if (sourceText == "<<ERROR>>") sourceText.clear();
  }
  text += CompileEventText(*this, sourceText);
  SetString(destination, text);
}

void Game_Interpreter::RunPreparedSetVariable(const Game_EventCommand& line) {
  const PreparedVariableForm form = PreparedVariableFormOf(line);
  const std::span<const Game_PreparedOperand> operands = line.prepared.Operands();
  const Game_PreparedOperand target = operands[0];
  const int32_t a = ReadPrepared(operands[1]);
  const int32_t b = ReadPrepared(operands[2]);
  // A database cell that is gone (its type lost data) is read and written through the store.
  int32_t* cell = PreparedTargetCell(target);
  int32_t destination = cell != nullptr ? *cell : GetNumber(PreparedDatabaseId(target));
  const bool plainA = form.plainA;
  const int32_t r = plainA ? a : PreparedCalculation(form.calculation, a, b);
  switch (form.assignment) {
    case ASSIGN_SET: destination = r; break;
    case ASSIGN_ADD: destination = WrapAdd(destination, r); break;
    case ASSIGN_SUBTRACT: destination = WrapSubtract(destination, r); break;
    case ASSIGN_MULTIPLY: destination = WrapMultiply(destination, r); break;
    case ASSIGN_DIVIDE: destination = DivideOrKeep(destination, r); break;
    case ASSIGN_REMAINDER: destination = RemainderOrZero(destination, r); break;
    case ASSIGN_MAX: destination = std::max(destination, r); break;
    case ASSIGN_MIN: destination = std::min(destination, r); break;
    case ASSIGN_ABS: destination = WrapAbs(r); break;
    case ASSIGN_ANGLE: destination = plainA ? PreparedAngle(a, 0) : PreparedAngle(a, b); break;
    case ASSIGN_SINE: destination = Sine(r); break;
    case ASSIGN_COSINE: destination = Cosine(r); break;
    default: return;
  }
  if (cell != nullptr) {
    *cell = destination;
  } else {
    SetNumber(PreparedDatabaseId(target), destination);
  }
}

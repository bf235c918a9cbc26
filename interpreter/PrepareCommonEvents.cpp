// Preparation runs four passes over each common event's list: no-op runs,
// loop starts (forward), loop ends (backward), then the other forms.
// Vocabulary: a no-op is a line that does nothing when run (comments, and
// outside test play the debug texts); a prepared line carries jump targets
// (element 0 its form) and, for number forms, prepared values.
#include "interpreter/PrepareCommonEvents.h"

#include <string_view>

#include "catalogue/MessageCatalogue.h"
#include "core/Globals.h"
#include "data/CommandListEdits.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/VariableIds.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/EventCommandCodes.h"
#include "interpreter/InterpreterArithmetic.h"
#include "interpreter/LabelSearch.h"
#include "interpreter/PreparedCells.h"
#include "interpreter/VariableOperationForm.h"
#include "platform/PlatformWindow.h"

namespace {

constexpr int32_t PREPARE_YIELD_EVERY = 40;
constexpr uint32_t VALUE_WATCH_PAUSE_MS = 400;
constexpr int32_t BRANCH_MAX_CONDITIONS = 4;
constexpr int32_t BRANCH_MAX_LABELS = 5;
// A prepared number branch's targets: 1, the condition count, the four
// comparisons, the four case lines, the else label or the branch end.
constexpr size_t BRANCH_TARGET_COUNT = 12;
// Highest operand of a variable operation that preparation takes on.
constexpr int32_t PREPARE_OPERAND_MAX = 999999999;
// Left operands above this (variable DB and System DB) are never prepared.
constexpr int32_t BRANCH_LEFT_MAX = 1099999999;

bool IsFastCalcCode(int32_t code) {
  return (code >= CMD_FAST_CALC && code <= CMD_FAST_CALC + 43) ||
         (code >= CMD_FAST_CALC_INTO_DATABASE && code <= CMD_FAST_CALC_INTO_DATABASE + 43);
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.starts_with(prefix); }

void SetTargets(Game_EventCommand& line, std::initializer_list<int32_t> targets) {
  line.prepared.Set(std::span(targets.begin(), targets.size()));
}

bool IsNoOp(const Game_EventCommand& line) {
  const int32_t code = line.Code();
  if (code == CMD_COMMENT || code == CMD_FAST_SKIP) return true;
  if (gTestPlay != 0) return false;
  if (code == CMD_DEBUG_TEXT_CLEAR) return true;
  // A message box is shown even outside test play.
  return code == CMD_DEBUG_TEXT && !StartsWith(line.String(0), "MessageBox:");
}

void FoldNoOpRuns(Game_CommandList& lines) {
  const int32_t count = static_cast<int32_t>(lines.size());
  for (int32_t first = 0; first < count;) {
    if (!IsNoOp(lines[static_cast<size_t>(first)])) {
      ++first;
      continue;
    }
    int32_t last = first;
    while (last + 1 < count && IsNoOp(lines[static_cast<size_t>(last + 1)])) ++last;
    if (last > first) {
      Game_EventCommand& line = lines[static_cast<size_t>(first)];
      line.SetCode(CMD_FAST_SKIP);
      SetTargets(line, {last});
    }
    first = last + 1;
  }
}

void PrepareLoopStarts(Game_CommandList& lines) {
  std::vector<int32_t> starts{-1};
  for (int32_t index = 0; index < static_cast<int32_t>(lines.size()); ++index) {
    Game_EventCommand& line = lines[static_cast<size_t>(index)];
    const int32_t code = line.Code();
    if (IsLoopStartCode(code)) {
      starts.push_back(index);
    } else if (IsLoopEndCode(code)) {
      if (starts.size() > 1) starts.pop_back();
    } else if (code == CMD_CONTINUE_LOOP && starts.back() != -1) {
      line.SetCode(CMD_FAST_CONTINUE_LOOP);
      SetTargets(line, {starts.back(), 0});
    }
  }
}

void PrepareLoopEnds(Game_CommandList& lines) {
  std::vector<int32_t> ends{-1};
  auto popEnd = [&ends]() {
    const int32_t end = ends.back();
    if (ends.size() > 1) ends.pop_back();
    return end;
  };
  for (int32_t index = static_cast<int32_t>(lines.size()) - 1; index >= 0; --index) {
    Game_EventCommand& line = lines[static_cast<size_t>(index)];
    const int32_t code = line.Code();
    if (IsLoopEndCode(code)) {
      ends.push_back(index);
    } else if (code == CMD_LOOP) {
      const int32_t end = popEnd();
      if (end >= 0) {
        lines[static_cast<size_t>(end)].SetCode(CMD_FAST_LOOP_END);
        SetTargets(lines[static_cast<size_t>(end)], {index});
      }
    } else if (code == CMD_BREAK_LOOP && ends.back() != -1) {
      line.SetCode(CMD_FAST_BREAK_LOOP);
      SetTargets(line, {ends.back()});
    } else if (code == CMD_LOOP_COUNT || code == CMD_FAST_SKIP_LOOP) {
      if (line.ints.Get(1) == 0 && ends.back() != -1) {
        line.SetCode(CMD_FAST_SKIP_LOOP);
        SetTargets(line, {ends.back()});
      }
      const int32_t end = popEnd();
      if (end >= 0) {
        lines[static_cast<size_t>(end)].SetCode(CMD_FAST_LOOP_COUNT_END);
        SetTargets(lines[static_cast<size_t>(end)], {index});
      }
    } else if (code == CMD_FAST_CONTINUE_LOOP) {
      if (ends.back() == -1 || line.JumpTargets().size() < 2) {
        line.SetCode(CMD_CONTINUE_LOOP);
        line.prepared.Reset();
      } else {
        line.prepared.SetJumpTarget(1, ends.back());
      }
    }
  }
}

// The first line after index with the same indent as it, or -1.
int32_t NextLineOfIndent(const Game_CommandList& lines, int32_t index) {
  const uint8_t indent = lines[static_cast<size_t>(index)].indent;
  for (size_t line = static_cast<size_t>(index) + 1; line < lines.size(); ++line) {
    if (lines[line].indent == indent) return static_cast<int32_t>(line);
  }
  return -1;
}

// An operand as a prepared one: a literal, a cell of the store, or (with
// allowDatabase) a database cell read through the store when it runs. False
// when the operand cannot be prepared.
bool ResolveOperand(int32_t operand, bool literal, int32_t commonEvent, bool allowDatabase,
                    Game_PreparedOperand& resolved) {
  if (literal || operand < VAR_ID_REFERENCE_MIN) return FindPreparedConstant(operand, resolved);
  int32_t id = operand;
  if (id >= VAR_ID_THIS_COMMON_SELF_BASE && id <= VAR_ID_THIS_COMMON_SELF_END) {
    id = CommonSelfId(commonEvent, id % COMMON_SELF_SLOT_COUNT);
  }
  if (id >= VAR_ID_USER_DB_BASE) {
    // Database storage changes with any command that grows a type: read at run time.
    return allowDatabase && FindPreparedDatabaseCell(id, resolved);
  }
  return FindPreparedCell(id, resolved);
}

void PrepareCaseLabel(Game_CommandList& lines, int32_t index) {
  Game_EventCommand& line = lines[static_cast<size_t>(index)];
  if (line.prepared) return;
  const int32_t next = NextLineOfIndent(lines, index);
  if (next < 0) return;
  SetTargets(line, {1, next});
  if (line.Code() == CMD_CASE_ELSE) line.SetCode(CMD_FAST_CASE_ELSE);
}

bool IsCaseLabel(int32_t code) { return code == CMD_CASE; }
bool IsElseLabel(int32_t code) { return code == CMD_CASE_ELSE || code == CMD_FAST_CASE_ELSE; }

void PrepareBranchNumber(Game_CommandList& lines, int32_t index, int32_t commonEvent) {
  Game_EventCommand& line = lines[static_cast<size_t>(index)];
  line.SetCode(CMD_BRANCH_NUMBER);
  line.prepared.Reset();
  const int32_t count = BranchConditionCountOf(line.ints.Get(1));
  if (count > BRANCH_MAX_CONDITIONS) return;
  Game_PreparedOperand values[2 * BRANCH_MAX_CONDITIONS];
  int32_t targets[BRANCH_TARGET_COUNT] = {};
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t at = static_cast<uint32_t>(3 * i);
    const int32_t left = line.ints.Get(2 + at);
    const int32_t right = line.ints.Get(3 + at);
    const int32_t word = line.ints.Get(4 + at);
    if (left > BRANCH_LEFT_MAX) return;
    if (!ResolveOperand(left, false, commonEvent, true, values[2 * i]) ||
        !ResolveOperand(right, IsBranchRightLiteral(word), commonEvent, true, values[2 * i + 1])) {
      return;
    }
    targets[2 + i] = BranchComparisonOf(word);
  }
  // The labels of the branch: its case lines in order, its else line, up to its end.
  int32_t labels[BRANCH_MAX_LABELS];
  int32_t labelCount = 0;
  int32_t cases = 0;
  int32_t elseOrEnd = -1;
  int32_t end = -1;
  for (size_t scan = static_cast<size_t>(index) + 1; scan < lines.size(); ++scan) {
    const Game_EventCommand& label = lines[scan];
    if (label.indent < line.indent) break;
    if (label.indent != line.indent) continue;
    const int32_t code = label.Code();
    if (code == CMD_BRANCH_END) {
      end = static_cast<int32_t>(scan);
      break;
    }
    if (IsCaseLabel(code)) {
      if (cases >= BRANCH_MAX_CONDITIONS) return;
      targets[6 + cases++] = static_cast<int32_t>(scan);
    } else if (IsElseLabel(code)) {
      if (elseOrEnd < 0) elseOrEnd = static_cast<int32_t>(scan);
    } else {
      break;
    }
    if (labelCount == BRANCH_MAX_LABELS) return;
    labels[labelCount++] = static_cast<int32_t>(scan);
  }
  if (end < 0 || cases < count) return;
  for (int32_t i = 0; i < labelCount; ++i) SetTargets(lines[static_cast<size_t>(labels[i])], {2, end});
  targets[0] = 1;
  targets[1] = count;
  targets[10] = elseOrEnd >= 0 ? elseOrEnd : end;
  line.prepared.Set(targets, std::span(values, static_cast<size_t>(2 * count)));
  // A comparison beyond the seven never holds: its branch keeps its code
  // and runs through the handler.
  if (count == 1 && targets[2] <= CMD_FAST_IF_BITS_SET - CMD_FAST_IF_GREATER) {
    line.SetCode(CMD_FAST_IF_GREATER + targets[2]);
  }
}

void PrepareSetVariable(Game_EventCommand& line, int32_t commonEvent) {
  line.SetCode(CMD_SET_VARIABLE);
  line.prepared.Reset();
  const int32_t destination = line.ints.Get(1);
  const int32_t a = line.ints.Get(2);
  const int32_t b = line.ints.Get(3);
  const int32_t flags = line.ints.Get(4);
  if (destination == VAR_ID_VARIABLE_DB_BASE || (flags & VARIABLE_FLAG_OPERAND_BITS) != 0 ||
      (flags & VARIABLE_FLAG_RANGE) != 0) {
    return;
  }
  if (!IsNumberVariableId(a) || !IsNumberVariableId(b) || a > PREPARE_OPERAND_MAX || b > PREPARE_OPERAND_MAX) return;
  if (destination < VAR_ID_REFERENCE_MIN) return;
  // A database cell is taken when it exists now; its storage is looked up when the line runs.
  const bool databaseCell = destination >= VAR_ID_USER_DB_BASE;
  if (databaseCell && gVariables.GetNumberCell(destination, commonEvent) == nullptr) return;
  Game_PreparedOperand operands[3];
  if (!ResolveOperand(destination, false, commonEvent, databaseCell, operands[0]) ||
      !ResolveOperand(a, false, commonEvent, false, operands[1]) ||
      !ResolveOperand(b, false, commonEvent, false, operands[2])) {
    return;
  }
  const int32_t assignment = AssignmentOf(flags);
  const int32_t calculation = CalculationOf(flags);
  const bool bIsZero = b == 0;
  const bool plainA = (calculation == CALC_ADD || calculation == CALC_SUBTRACT) && bIsZero;
  SetPreparedVariableForm(line, {plainA, assignment, calculation}, operands);
  const bool literals = a < VAR_ID_REFERENCE_MIN && b < VAR_ID_REFERENCE_MIN;
  const bool fastDivide =
      assignment == ASSIGN_DIVIDE && literals &&
      ((calculation == CALC_ADD && WrapAdd(a, b) != 0) || (calculation == CALC_SUBTRACT && WrapSubtract(a, b) != 0));
  if ((assignment <= ASSIGN_MULTIPLY && calculation <= CALC_MULTIPLY) || fastDivide) {
    line.SetCode((databaseCell ? CMD_FAST_CALC_INTO_DATABASE : CMD_FAST_CALC) + 10 * assignment + calculation);
  }
}

// Names of a database operation become numbers where the name indexes cannot
// change while the game runs; false when a name that must be found is not.
bool PrepareDbNames(Game_EventCommand& line, int32_t slot) {
  int32_t flags = line.ints[4];
  const bool dataNameAsked = line.ints[2] == DB_ASKS_NAME;
  const bool itemNameAsked = line.ints[3] == DB_ASKS_NAME;
  if ((flags & DB_FLAG_TYPE_NAME) != 0 && line.strings.size() >= 2) {
    const auto found = gDbTypeNameIndex[static_cast<size_t>(slot)].find(line.String(1));
    if (found != gDbTypeNameIndex[static_cast<size_t>(slot)].end()) {
      line.ints[1] = found->second;
      if (!dataNameAsked && !itemNameAsked) flags &= ~DB_FLAG_TYPE_NAME;
    }
  }
  const int32_t type = line.ints[1];
  if (type >= 0 && type <= SIX_DIGIT_LIMIT && line.strings.size() >= 2) {
    // Data names of the variable database move with inserted and removed data.
    const auto& dataIndexes = gDbDataNameIndex[static_cast<size_t>(slot)];
    if ((flags & DB_FLAG_DATA_NAME) != 0 && slot != DB_SLOT_VARIABLE &&
        static_cast<size_t>(type) < dataIndexes.size()) {
      const auto found = dataIndexes[static_cast<size_t>(type)].find(line.String(2));
      if (found == dataIndexes[static_cast<size_t>(type)].end()) return false;
      line.ints[2] = found->second;
      if (!itemNameAsked) flags &= ~DB_FLAG_DATA_NAME;
    }
    const auto& itemIndexes = gDbItemNameIndex[static_cast<size_t>(slot)];
    if ((flags & DB_FLAG_ITEM_NAME) != 0 && static_cast<size_t>(type) < itemIndexes.size()) {
      const auto found = itemIndexes[static_cast<size_t>(type)].find(line.String(3));
      if (found == itemIndexes[static_cast<size_t>(type)].end()) return false;
      line.ints[3] = found->second;
      if (!dataNameAsked) flags &= ~DB_FLAG_ITEM_NAME;
    }
  }
  line.ints[4] = flags;
  return true;
}

// A plain read or write of a numeric database item into or from a variable
// becomes CMD_FAST_DB_WRITE or CMD_FAST_DB_READ. Jump targets: 1, the item's
// slot among the numbers, the assignment, the direction, 1 when the data
// number is a literal within the type (not in the variable database), the
// database slot, the item. Value pointers: the data number, the variable.
void PrepareDbOperation(Game_EventCommand& line, int32_t commonEvent) {
  if (line.ints.size() < 6) return;
  const int32_t slot = DatabaseSelectorOf(line.ints[4]);
  if (slot >= DB_SLOT_COUNT || !PrepareDbNames(line, slot)) return;
  const int32_t flags = line.ints[4];
  const int32_t type = line.ints[1];
  const int32_t data = line.ints[2];
  const int32_t item = line.ints[3];
  const int32_t variable = line.ints[5];
  const int32_t direction = DatabaseDirectionOf(flags);
  // Names left unresolved stay with the handler, which reports them.
  constexpr int32_t NAME_FLAGS = DB_FLAG_TYPE_NAME | DB_FLAG_DATA_NAME | DB_FLAG_ITEM_NAME;
  if (DatabaseSourceModeOf(flags) != 0 || (flags & NAME_FLAGS) != 0 || direction > DB_FAST_READ) return;
  if (!IsNumberVariableId(variable) || variable > PREPARE_OPERAND_MAX) return;
  // A read into a literal stores nothing: the handler does that.
  if (direction == DB_FAST_READ && variable < VAR_ID_REFERENCE_MIN) return;
  if (type < 0 || type > SIX_DIGIT_LIMIT || item < 0 || item > SIX_DIGIT_LIMIT || data < 0) return;
  const Game_Database& database = DatabaseOfSlot(slot);
  if (type >= database.GetTypeCount()) return;
  const std::vector<int32_t>& codes = database.types[static_cast<size_t>(type)].itemCodes;
  if (static_cast<size_t>(item) >= codes.size()) return;
  const int32_t code = codes[static_cast<size_t>(item)];
  if (code < DB_ITEM_CODE_NUMBER || code >= DB_ITEM_CODE_STRING) return;
  Game_PreparedOperand operands[2];
  if (!ResolveOperand(data, false, commonEvent, false, operands[0]) ||
      !ResolveOperand(variable, false, commonEvent, false, operands[1])) {
    return;
  }
  const bool withinType = data < VAR_ID_REFERENCE_MIN && data < database.GetDataCount(type) && slot != DB_SLOT_VARIABLE;
  const int32_t targets[] = {
      1, code - DB_ITEM_CODE_NUMBER, DatabaseAssignmentOf(flags), direction, withinType ? 1 : 0, slot, item};
  line.prepared.Set(targets, operands);
  line.SetCode(CMD_FAST_DB_WRITE + direction);
}

// The label search of the preparation: the marks of a list, computed once
// for all of its jumps, and the search's lists, kept from one jump and one
// common event to the next, so that they are allocated once.
struct PreparedLabelSearch {
  LabelSearch search;
  std::vector<int32_t> marks;
  bool marked = false;

  void Run(const Game_CommandList& lines, int32_t jump, const std::string& name) {
    if (!marked) {
      marks.resize(lines.size());
      for (size_t index = 0; index < lines.size(); ++index) marks[index] = LabelMark(lines[index]);
      marked = true;
    }
    search.Run(
        static_cast<int32_t>(lines.size()), jump, [this](int32_t at) { return marks[static_cast<size_t>(at)]; },
        [&lines, &name](int32_t at) { return lines[static_cast<size_t>(at)].String(0) == name; });
  }
};

void PrepareJumpToLabel(Game_CommandList& lines, int32_t index, PreparedLabelSearch& labelSearch) {
  Game_EventCommand& line = lines[static_cast<size_t>(index)];
  if (line.prepared) return;
  const std::string& name = line.String(0);
  // Names with escapes depend on variables: searched when the jump runs.
  if (name.find('\\') != std::string::npos) return;
  labelSearch.Run(lines, index, name);
  const LabelSearch& found = labelSearch.search;
  if (found.target < 0) return;
  std::vector<int32_t> targets{1, found.target, static_cast<int32_t>(found.adjustments.size())};
  targets.reserve(3 + 2 * found.adjustments.size());
  for (const int32_t adjustment : found.adjustments) {
    if (adjustment == LABEL_ADJUST_POP) {
      targets.push_back(-1);
      targets.push_back(-1);
    } else {
      targets.push_back(adjustment / 10);
      targets.push_back(LabelEntryCounter(adjustment));
    }
  }
  line.prepared.Set(targets);
}

void PrepareOtherForms(Game_CommandList& lines, int32_t commonEvent, PreparedLabelSearch& labelSearch) {
  // The forms written here leave every line's label mark as it was.
  labelSearch.marked = false;
  for (int32_t index = 0; index < static_cast<int32_t>(lines.size()); ++index) {
    Game_EventCommand& line = lines[static_cast<size_t>(index)];
    const int32_t code = line.Code();
    if (code == CMD_DEBUG_TEXT) {
      if (gTestPlay == 0 && !StartsWith(line.String(0), "MessageBox:")) line.SetCode(CMD_COMMENT);
    } else if (code == CMD_JUMP_TO_LABEL) {
      PrepareJumpToLabel(lines, index, labelSearch);
    } else if (code == CMD_CASE || code == CMD_CASE_ELSE) {
      PrepareCaseLabel(lines, index);
    } else if (code == CMD_BRANCH_NUMBER || (code >= CMD_FAST_IF_GREATER && code <= CMD_FAST_IF_BITS_SET)) {
      PrepareBranchNumber(lines, index, commonEvent);
    } else if (code == CMD_SET_VARIABLE || IsFastCalcCode(code)) {
      PrepareSetVariable(line, commonEvent);
    } else if (code == CMD_DB_OPERATION) {
      PrepareDbOperation(line, commonEvent);
    }
  }
}

// In test play a watched variable must be written through the handlers,
// which trace it: any "ValWatch:" text leaves every common event unprepared.
bool UsesValueWatch() {
  if (gTestPlay == 0) return false;
  for (const Game_CommonEvent& event : gCommonEvents.Events()) {
    for (const Game_EventCommand& line : event.commands) {
      if (line.Code() == CMD_DEBUG_TEXT && StartsWith(line.String(0), "ValWatch:")) return true;
    }
  }
  return false;
}

}  // namespace

void PrepareCommonEvents() {
  if (UsesValueWatch()) {
    PlatformSetWindowTitle(
        MessageCatalogue::Translate(u"* ValWatch機能が使われているためコモンイベント高速化「オフ」で起動します。"));
    PlatformProcessMessages();
    PlatformWait(VALUE_WATCH_PAUSE_MS);
    return;
  }
  RefreshPreparedCellsIfMoved();
  CountCommandListEdit();
  std::vector<Game_CommonEvent>& events = gCommonEvents.Events();
  PreparedLabelSearch labelSearch;
  for (int32_t index = 0; index < static_cast<int32_t>(events.size()); ++index) {
    // The window stays responsive through long preparations.
    if (index % PREPARE_YIELD_EVERY == 0) PlatformProcessMessages();
    Game_CommandList& lines = events[static_cast<size_t>(index)].commands;
    FoldNoOpRuns(lines);
    PrepareLoopStarts(lines);
    PrepareLoopEnds(lines);
    PrepareOtherForms(lines, index, labelSearch);
  }
}

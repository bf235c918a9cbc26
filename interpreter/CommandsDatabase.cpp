// Database commands: one cell, a name or a count of a database (250), a run
// of a type's data to or from a text file (251), and inserting, removing or
// copying data of the variable database (252). Types, data and items may be
// given by name, looked up in the name indexes of the selected database.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/ErrorReport.h"
#include "core/FilesAndPaths.h"
#include "core/GameFolderPaths.h"
#include "core/Globals.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "interpreter/CommandSupport.h"
#include "interpreter/CommandWords.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterArithmetic.h"
#include "presentation/CompiledText.h"
#include "presentation/CompiledTextParts.h"

namespace {

// Nibble 3 of the flags picks the cell command's direction: 0 writes the addressed cell, 1 reads
// it into a destination, and any other value makes ExecuteDbOperation do nothing.
constexpr int32_t DB_DIRECTION_WRITE = 0;
constexpr int32_t DB_DIRECTION_READ = 1;
constexpr int32_t DB_SOURCE_DIRECT = 0;    // integer 5 is the source
constexpr int32_t DB_SOURCE_INDIRECT = 1;  // integer 5 names the source
constexpr int32_t DB_SOURCE_TEXT = 2;      // string 0
// Assignments for a text destination, from nibble 1 of the flags: 0 replaces and 1 appends; any
// other value leaves the text unchanged, both here and in WriteDbCell.
constexpr int32_t DB_TEXT_SET = 0;
constexpr int32_t DB_TEXT_APPEND = 1;
// The CSV command (251) reads its direction from the same nibble 3 as the cell command.
constexpr int32_t DB_CSV_IMPORT = 0;
constexpr int32_t DB_CSV_EXPORT = 1;
// The edit command (252) also reads its choice from nibble 3; values past copy fall to the default
// case and change nothing.
constexpr int32_t DB_EDIT_INSERT = 0;
constexpr int32_t DB_EDIT_REMOVE = 1;
constexpr int32_t DB_EDIT_COPY = 2;
// Names are taken only from lines that carry all four texts.
constexpr size_t DB_NAME_TEXTS = 4;
// Covers the name flags in bits 16-19: with none of them set, ResolveNames is skipped and the
// numbers read through GetNumber stand.
constexpr int32_t DB_FLAG_ANY_NAME = 0xF0000;

// Any selector other than the variable or system slot gets the user database's base, so a selector
// past the three databases still yields an ID; the write and read paths check selector against
// DB_SLOT_COUNT before they use one.
int32_t CellBaseOf(int32_t selector) {
  switch (selector) {
    case DB_SLOT_VARIABLE: return VAR_ID_VARIABLE_DB_BASE;
    case DB_SLOT_SYSTEM: return VAR_ID_SYSTEM_DB_BASE;
    default: return VAR_ID_USER_DB_BASE;
  }
}

// Numbers of a cell as read through GetNumber, replaced by ResolveNames where a name is given; the
// CSV and edit commands never set item, so it stays 0 there.
struct DbAddress {
  int32_t type = 0;
  int32_t data = 0;
  int32_t item = 0;
};

// The cell ID of an address, wrapping as the ID arithmetic of events does.
int32_t CellIdOf(int32_t selector, const DbAddress& address) {
  // The sum is base + type * DB_CELL_TYPE_STEP + data * DB_CELL_DATA_STEP + item, where each
  // product and sum wraps in 32 bits, so a huge type number gives a wrapped ID rather than
  // overflowing.
  return WrapAdd(WrapAdd(CellBaseOf(selector), WrapMultiply(address.type, DB_CELL_TYPE_STEP)),
                 WrapAdd(WrapMultiply(address.data, DB_CELL_DATA_STEP), address.item));
}

using NameIndex = std::map<std::string, int32_t>;

// Returns null for a slot out of range, a negative type, or a type past that slot's list; FindName
// then reports the name as missing instead of indexing outside the vector.
const NameIndex* NameIndexOf(const std::array<std::vector<NameIndex>, DB_SLOT_COUNT>& indexes, int32_t slot,
                             int32_t type) {
  if (slot < 0 || slot >= DB_SLOT_COUNT || type < 0) return nullptr;
  const auto& perType = indexes[static_cast<size_t>(slot)];
  return static_cast<size_t>(type) < perType.size() ? &perType[static_cast<size_t>(type)] : nullptr;
}

// On failure, number keeps the value it had, so the caller's GetNumber result stays in the
// address.
bool FindName(const NameIndex* index, const std::string& name, int32_t& number) {
  if (index == nullptr) return false;
  const auto found = index->find(name);
  if (found == index->end()) return false;
  number = found->second;
  return true;
}

// Replaces the numbers of the address given by name (bits 16, 17 and, with
// items, 18 of the flags); false after a report when a name is missing.
bool ResolveNames(const Game_EventCommand& line, int32_t flags, int32_t slot, bool items, DbAddress& address) {
  // The type is resolved first because the data and item indexes are chosen by address.type; a
  // type name therefore decides which data and item names are valid.
  if ((flags & DB_FLAG_TYPE_NAME) != 0) {
    const NameIndex* index = slot >= 0 && slot < DB_SLOT_COUNT ? &gDbTypeNameIndex[static_cast<size_t>(slot)] : nullptr;
    if (!FindName(index, line.String(1), address.type)) {
      ReportErrorAt(Translated(u"【DB操作】 以下のタイプ名は存在しません"), line.String(1), ErrorLocation());
      return false;
    }
  }
  // The data name is looked up in the index of the type just resolved, and the report shows that
  // type's number.
  if ((flags & DB_FLAG_DATA_NAME) != 0 &&
      !FindName(NameIndexOf(gDbDataNameIndex, slot, address.type), line.String(2), address.data)) {
    ReportErrorAt(FormatTranslated(u"【DB操作】 タイプ%d  には以下のデータ名は存在しません", address.type),
                  line.String(2), ErrorLocation());
    return false;
  }
  // Only the cell command passes items as true; the CSV and edit commands ignore bit 18 and keep
  // item at 0.
  if (items && (flags & DB_FLAG_ITEM_NAME) != 0 &&
      !FindName(NameIndexOf(gDbItemNameIndex, slot, address.type), line.String(3), address.item)) {
    ReportErrorAt(
        FormatTranslated(u"【DB操作】 タイプ%d データ%d には以下の項目名は存在しません", address.type, address.data),
        line.String(3), ErrorLocation());
    return false;
  }
  return true;
}

// The report of a negative type or item number: a write shows the number
// and the processing location, other commands neither.
void ReportNegativeNumber(const std::string& message, int32_t number, bool write) {
  if (write) {
    ReportErrorAt(message, std::to_string(number), ErrorLocation());
  } else {
    ReportError(message, "");
  }
}

// Negative type and data numbers are reported; false when there was one (the
// command then stops).
bool TypeAndDataUsable(const DbAddress& address, bool write = false) {
  // Both checks run before returning, so a line with a negative type and a negative data number
  // reports both.
  bool usable = true;
  if (address.type < 0) {
    ReportNegativeNumber(Translated(u"DB操作：タイプ番号がマイナスです！"), address.type, write);
    usable = false;
  }
  // A negative data number is always reported without a location, whatever write is.
  if (address.data < 0) {
    ReportError(FormatTranslated(u"DB操作：データ番号がマイナスです！ => データ %d", address.data), "");
    usable = false;
  }
  return usable;
}

// Reports negative numbers of a cell address; false when the command ends.
bool CheckCellNumbers(const DbAddress& address, bool write) {
  // The type and data reports come before the item report; a negative item returns false even when
  // type and data were fine.
  const bool usable = TypeAndDataUsable(address, write);
  if (address.item < 0) {
    ReportNegativeNumber(Translated(u"DB操作：内容番号がマイナスです！"), address.item, write);
    return false;
  }
  return usable;
}

// x op= v on a number: reads x, and stores it unless the assignment stores nothing.
void AssignNumber(Game_Interpreter& interpreter, int32_t id, int32_t assignment, int32_t value) {
  // The destination is read even when the assignment stores nothing, because WrapAssign needs the
  // current value as its left side.
  int32_t current = interpreter.GetNumber(id);
  if (WrapAssign(assignment, current, value)) interpreter.SetNumber(id, current);
}

// Only set and append store; any other assignment leaves the destination's text as it was.
void AssignText(Game_Interpreter& interpreter, int32_t id, int32_t assignment, const std::string& text) {
  if (assignment == DB_TEXT_SET) {
    interpreter.SetString(id, text);
  } else if (assignment == DB_TEXT_APPEND) {
    interpreter.SetString(id, interpreter.GetString(id) + text);
  }
}

// An item name with every "\d[n]" replaced by n + item. A "\d[" that no "]"
// closes is removed alone.
std::string ItemNameWithNumbers(std::string name, int32_t item) {
  // For example, with item 5, "Slot \d[2]" becomes "Slot 7" when ReadEscapeNumber reads the
  // bracket text as 2.
  static constexpr std::string_view OPEN = "\\d[";
  // Each pass removes at least one '[' and adds none, so the loop ends. The search restarts from
  // the front because an erase can join the characters around it into a new opener.
  for (size_t at = name.find(OPEN); at != std::string::npos; at = name.find(OPEN)) {
    const size_t close = name.find(']', at + OPEN.size());
    if (close == std::string::npos) {
      name.erase(at, OPEN.size());
      continue;
    }
    // Only the text between the opener and the first ']' after it is read as the number.
    const int32_t number = ReadEscapeNumber(std::string_view(name).substr(at + OPEN.size(), close - at - OPEN.size()));
    name.replace(at, close + 1 - at, std::to_string(WrapAdd(number, item)));
  }
  return name;
}

void WriteDbCell(Game_Interpreter& interpreter, const Game_EventCommand& line, int32_t flags,
                 const DbAddress& address) {
  const int32_t selector = DatabaseSelectorOf(flags);
  // The reset marker is tested on integers 2 and 3 as written in the line, before GetNumber, while
  // the choice below tests the resolved address.
  if (line.ints.Get(2) == DB_ASKS_RESET || line.ints.Get(3) == DB_ASKS_RESET) {
    // Resets belong to the variable database alone: under another selector
    // they would otherwise throw away the variable database's data.
    if (selector != DB_SLOT_VARIABLE) return;
    // When the data number is the marker, the whole type is reset; otherwise, when the item is the
    // marker, one data is reset; if neither resolved number is the marker, nothing happens.
    if (address.data == DB_ASKS_RESET) {
      ResetVariableDbType(address.type);
    } else if (address.item == DB_ASKS_RESET) {
      InitVariableDbData(address.type, address.data);
    }
    return;
  }
  // The numbers are checked before the selector, so a negative number is reported even under a
  // selector that then ends the write silently.
  if (!CheckCellNumbers(address, true) || selector >= DB_SLOT_COUNT) return;
  const int32_t cell = CellIdOf(selector, address);
  const int32_t mode = DatabaseSourceModeOf(flags);
  const int32_t assignment = DatabaseAssignmentOf(flags);
  const int32_t source = line.ints.Get(5);
  // A number cell accepts only a number operand: a direct source must itself be a number variable,
  // and an indirect source must name one.
  if (IsNumberVariableId(cell)) {
    int32_t value = interpreter.GetNumber(cell);
    int32_t operand = 0;
    if (mode == DB_SOURCE_DIRECT) {
      if (!IsNumberVariableId(source)) {
        ReportError(Translated(u"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"), "");
        return;
      }
      operand = interpreter.GetNumber(source);
    } else if (mode == DB_SOURCE_INDIRECT) {
      const int32_t named = interpreter.GetNumber(source);
      if (!IsNumberVariableId(named)) {
        ReportErrorAt(Translated(u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                      FormatTranslated(u"代入先 %d", cell), ErrorLocation());
        return;
      }
      operand = interpreter.GetNumber(named);
    } else {
      if (mode == DB_SOURCE_TEXT) {
        ReportError(Translated(u"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"), "");
      }
      return;
    }
    // The cell is stored only when WrapAssign reports that the assignment stores something.
    if (WrapAssign(assignment, value, operand)) interpreter.SetNumber(cell, value);
    return;
  }
  // The cell's text is read before the source, so an append adds to the value the cell had when
  // the command began.
  const std::string current = interpreter.GetString(cell);
  std::string text;
  if (mode == DB_SOURCE_DIRECT) {
    if (IsNumberVariableId(source)) {
      ReportError(Translated(u"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"),
                  std::to_string(cell));
      return;
    }
    text = interpreter.GetString(source);
  } else if (mode == DB_SOURCE_INDIRECT) {
    const int32_t named = interpreter.GetNumber(source);
    if (IsNumberVariableId(named)) {
      ReportError(Translated(u"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"), "");
      return;
    }
    text = interpreter.GetString(named);
  } else if (mode == DB_SOURCE_TEXT) {
    // The text mode compiles string 0 of the line for the running interpreter before it is stored.
    text = CompileEventText(interpreter, line.String(0));
  } else {
    return;
  }
  if (assignment == DB_TEXT_SET) {
    interpreter.SetString(cell, text);
  } else if (assignment == DB_TEXT_APPEND) {
    interpreter.SetString(cell, current + text);
  }
}

// The name of a type, data or item, or with the name flag its number.
void ReadDbName(Game_Interpreter& interpreter, const Game_EventCommand& line, int32_t flags, const DbAddress& address,
                int32_t destination) {
  const Game_Database& database = DatabaseOfSlot(DatabaseSelectorOf(flags));
  // Both integers holding the name marker ask for the type name; integer 3 alone asks for the data
  // name; integer 2 alone (the only other way ReadDbCell gets here) asks for the item name.
  const bool typeAsked = line.ints.Get(2) == DB_ASKS_NAME && line.ints.Get(3) == DB_ASKS_NAME;
  const bool dataAsked = !typeAsked && line.ints.Get(3) == DB_ASKS_NAME;
  const int32_t nameFlag = typeAsked ? DB_FLAG_TYPE_NAME : dataAsked ? DB_FLAG_DATA_NAME : DB_FLAG_ITEM_NAME;
  const int32_t assignment = DatabaseAssignmentOf(flags);
  // When the asked part was given by name, ResolveNames has already turned it into a number, and
  // that number is stored instead of a name.
  if ((flags & nameFlag) != 0) {
    if (!IsNumberVariableId(destination)) {
      ReportError(Translated(u"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"), "");
      return;
    }
    AssignNumber(interpreter, destination, assignment,
                 typeAsked   ? address.type
                 : dataAsked ? address.data
                             : address.item);
    return;
  }
  if (IsNumberVariableId(destination)) {
    const char16_t* message =
        typeAsked   ? u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)"
        : dataAsked ? u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (データ名を%dに)"
                    : u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を%dに)";
    ReportError(FormatTranslated(message, destination), "");
    return;
  }
  // An item name has its \d[n] markers turned into numbers first; every name is then compiled as
  // event text before it is assigned.
  const std::string name = typeAsked ? database.GetTypeName(address.type)
                           : dataAsked
                               ? database.GetDataName(address.type, address.data, 0)
                               : ItemNameWithNumbers(database.GetItemName(address.type, address.item), address.item);
  AssignText(interpreter, destination, assignment, CompileEventText(interpreter, name));
}

// A type's data count (without the System DB's sound slots) or item count.
void ReadDbCount(Game_Interpreter& interpreter, const Game_EventCommand& line, int32_t flags, const DbAddress& address,
                 int32_t destination) {
  const int32_t selector = DatabaseSelectorOf(flags);
  const Game_Database& database = DatabaseOfSlot(selector);
  // Only the item count is guarded by the type's range; the data count is asked for directly and
  // -1 from it means the type is missing.
  const bool typeExists = address.type >= 0 && address.type < database.GetTypeCount();
  int32_t count = -1;
  if (line.ints.Get(3) == DB_ASKS_COUNT) {
    if (typeExists) count = database.GetItemCount(address.type);
  } else {
    count = database.GetDataCount(address.type);
    const bool soundType = address.type >= DB_SYSTEM_TYPE_BGM && address.type <= DB_SYSTEM_TYPE_SE;
    // The subtraction is skipped when the count is -1, so a missing type is still reported below.
    if (selector == DB_SLOT_SYSTEM && soundType && count != -1) count -= DB_FILE_SOUND_SLOTS;
  }
  if (count == -1) {
    const char16_t* database_type = selector == DB_SLOT_VARIABLE ? u"可変DB タイプ%d"
                                    : selector == DB_SLOT_SYSTEM ? u"ｼｽﾃﾑDB タイプ%d"
                                                                 : u"ユーザDB タイプ%d";
    ReportErrorAt(Translated(u"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません "),
                  FormatTranslated(database_type, address.type), ErrorLocation());
    return;
  }
  AssignNumber(interpreter, destination, DatabaseAssignmentOf(flags), count);
}

void ReadDbCell(Game_Interpreter& interpreter, const Game_EventCommand& line, int32_t flags, const DbAddress& address) {
  const int32_t selector = DatabaseSelectorOf(flags);
  // A selector beyond the three databases has nothing to read.
  if (selector >= DB_SLOT_COUNT) return;
  // Integer 5 is the destination as written; in indirect mode it is a variable that holds the
  // destination's ID.
  int32_t destination = line.ints.Get(5);
  if (DatabaseSourceModeOf(flags) == DB_SOURCE_INDIRECT) destination = interpreter.GetNumber(destination);
  const int32_t storedData = line.ints.Get(2);
  const int32_t storedItem = line.ints.Get(3);
  // The name marker is tested before the count marker, so a line with both goes to ReadDbName.
  if (storedData == DB_ASKS_NAME || storedItem == DB_ASKS_NAME) {
    ReadDbName(interpreter, line, flags, address, destination);
    return;
  }
  if (storedData == DB_ASKS_COUNT || storedItem == DB_ASKS_COUNT) {
    ReadDbCount(interpreter, line, flags, address, destination);
    return;
  }
  if (!CheckCellNumbers(address, false)) return;
  const int32_t cell = CellIdOf(selector, address);
  const bool numberCell = IsNumberVariableId(cell);
  const bool numberDestination = IsNumberVariableId(destination);
  // Numbers go to number destinations and texts to text destinations; the two mixed cases are
  // reported and store nothing.
  if (numberCell && numberDestination) {
    AssignNumber(interpreter, destination, DatabaseAssignmentOf(flags), interpreter.GetNumber(cell));
  } else if (!numberCell && !numberDestination) {
    // A cell's text is compiled as event text on reading, so substitutions in stored text are
    // filled in at the time of the read.
    AssignText(interpreter, destination, DatabaseAssignmentOf(flags),
               CompileEventText(interpreter, interpreter.GetString(cell)));
  } else if (!numberCell) {
    ReportError(FormatTranslated(u"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (%dを%dに)", cell,
                                 destination),
                "");
  } else {
    ReportErrorAt(Translated(u"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました"),
                  FormatTranslated(u"代入先 %d 代入元 %d", destination, cell), ErrorLocation());
  }
}

void ImportDbCsv(Game_Database& database, const std::string& path, const DbAddress& address, int32_t count) {
  std::string text;
  if (!ReadCsvFile(path, text)) return;
  const int64_t dataCount = database.GetDataCount(address.type);
  // The sum is taken in 64 bits so that a large count cannot wrap. The data count is grown only
  // when the rows could reach or pass its end, and only below DB_DATA_NUMBER_LIMIT.
  if (int64_t{address.data} + count >= dataCount && address.data < DB_DATA_NUMBER_LIMIT) {
    // This first call, with false, returns the value used as the row count; the data count is
    // grown from it before the second call.
    const int64_t rows = database.ImportCsv(text, address.type, address.data, count, false);
    // Data beyond the numbers that cell IDs reach are never made.
    const int64_t grown = std::min<int64_t>(address.data + rows, DB_DATA_NUMBER_LIMIT);
    // The count only grows: for example, with 10 data, start 8 and 4 rows, grown is 12 and becomes
    // the new count, while 3 rows from start 2 leave it at 10.
    if (grown >= dataCount && grown > 0) database.SetDataCount(address.type, static_cast<int32_t>(grown));
  }
  // The second call, with true, runs whether or not the count was grown.
  database.ImportCsv(text, address.type, address.data, count, true);
}

}  // namespace

// Type, data and item are read through GetNumber first; a name given for a part then replaces that
// number.
bool Game_Interpreter::ExecuteDbOperation() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(4);
  DbAddress address;
  address.type = GetNumber(line.ints.Get(1));
  address.data = GetNumber(line.ints.Get(2));
  address.item = GetNumber(line.ints.Get(3));
  // Names are resolved only from a line with all four strings and at least one name flag;
  // otherwise strings 1-3 are not consulted.
  const bool names = line.strings.size() >= DB_NAME_TEXTS && (flags & DB_FLAG_ANY_NAME) != 0;
  if (names && !ResolveNames(line, flags, DatabaseSelectorOf(flags), true, address)) return true;
  const int32_t direction = DatabaseDirectionOf(flags);
  if (direction == DB_DIRECTION_WRITE) {
    WriteDbCell(*this, line, flags, address);
  } else if (direction == DB_DIRECTION_READ) {
    ReadDbCell(*this, line, flags, address);
  }
  return true;
}

bool Game_Interpreter::ExecuteDbCsv() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(4);
  const int32_t selector = DatabaseSelectorOf(flags);
  DbAddress address;
  address.type = GetNumber(line.ints.Get(1));
  address.data = GetNumber(line.ints.Get(2));
  if (selector >= DB_SLOT_COUNT) {
    ReportError(Translated(u"DB操作：CSV読み書き　データベース指定がおかしいです"), "");
    return true;
  }
  // A missing name or a negative type or data number ends the command after its report; item plays
  // no part in a CSV run.
  if (!ResolveNames(line, flags, selector, false, address) || !TypeAndDataUsable(address)) return true;
  int32_t count = GetNumber(line.ints.Get(5));
  if (count <= 0) return true;
  // The path is compiled from string 0, escapes are restored, and separators are normalized; only
  // then is it checked against the game folder.
  const std::string path = NormalizePathSeparators(RestoreEscapeText(CompileEventText(*this, line.String(0))));
  if (!StaysInGameFolder(path)) {
    ReportErrorAt(Translated(u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"), path,
                  ErrorLocation());
    return true;
  }
  Game_Database& database = DatabaseOfSlot(selector);
  const int32_t direction = DatabaseDirectionOf(flags);
  if (direction == DB_CSV_IMPORT) {
    ImportDbCsv(database, path, address, count);
  } else if (direction == DB_CSV_EXPORT) {
    // The export is cut to the data left after the start: with 10 data, start 7 and count 5, three
    // data are written.
    const int32_t left = database.GetDataCount(address.type) - address.data;
    count = std::min(count, left);
    // The path's folders are made under the game folder before the export writes its file.
    MakeFoldersForPath(path, gGameFolder);
    database.ExportCsv(path, address.type, address.data, count);
  }
  return true;
}

bool Game_Interpreter::ExecuteDbInsertRemove() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t flags = line.ints.Get(4);
  DbAddress address;
  address.type = GetNumber(line.ints.Get(1));
  address.data = GetNumber(line.ints.Get(2));
  if (DatabaseSelectorOf(flags) != DB_SLOT_VARIABLE) {
    ReportError(Translated(u"DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません"), "");
    return true;
  }
  if (!ResolveNames(line, flags, DB_SLOT_VARIABLE, false, address) || !TypeAndDataUsable(address)) return true;
  int32_t count = GetNumber(line.ints.Get(5));
  // A negative count from GetDataCount (a missing type) is taken as 0 data.
  const int32_t dataCount = std::max(gVariableDatabase.GetDataCount(address.type), 0);
  switch (DatabaseDirectionOf(flags)) {
    case DB_EDIT_INSERT:
      // The cut counts the growth up to the insertion point too; a cut to
      // nothing inserts nothing.
      count = std::min(count, DB_DATA_NUMBER_LIMIT - std::max(dataCount, address.data));
      // The name index is shifted only when the insertion succeeded, so the names of the later
      // data follow their new numbers.
      if (count > 0 && InsertVariableDbData(address.type, address.data, count)) {
        ShiftDatabaseDataNameIndex(DB_SLOT_VARIABLE, address.type, address.data, count);
      }
      break;
    case DB_EDIT_REMOVE:
      // For example, with 10 data, removing 5 from 7 removes 3, and removing from 12 gives -2, so
      // nothing is removed.
      count = std::min(count, dataCount - address.data);
      if (count > 0 && RemoveVariableDbData(address.type, address.data, count)) {
        ShiftDatabaseDataNameIndex(DB_SLOT_VARIABLE, address.type, address.data, -count);
      }
      break;
    case DB_EDIT_COPY:
      // A negative copy count is passed as 0; a failed copy is reported.
      if (!CopyVariableDbData(address.type, address.data, std::max(count, 0))) {
        ReportError(Translated(u"「このイベント」のID番号のイベントが見つかりません。"), "");
      }
      break;
    default: break;
  }
  return true;
}

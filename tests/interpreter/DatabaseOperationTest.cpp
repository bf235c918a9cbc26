// The database operation: writes and reads of cells in every source mode and
// assignment, names, counts and resets, its reports, run unprepared in a
// common event and on a map page and, for the lines that preparation turns
// into the fast forms, prepared.
#include <climits>
#include <functional>
#include <string_view>

#include "DatabaseCommandTestSupport.h"
#include "interpreter/PreparedCells.h"

namespace {

// DbFlags puts the assignment code in bits 4 to 7. On a text cell, code 1 appends instead of
// adding.
constexpr int32_t SET = 0, ADD = 1, SUB = 2, MUL = 3, DIV = 4, MOD = 5, MAX = 6, MIN = 7;
// DIRECT uses the value, or the variable it names. INDIRECT goes one step further: the variable's
// value is the ID of the source or destination. TEXT compiles string 0 of the line.
constexpr int32_t DIRECT = 0, INDIRECT = 1, TEXT = 2;
// OR'd into the flags word: each bit replaces the type, data or item number with strings 1, 2 or 3
// of the line.
constexpr int32_t TYPE_NAME = 0x10000, DATA_NAME = 0x20000, ITEM_NAME = 0x40000;

// One line run in a fresh world. before runs after the databases are built. numbers and texts are
// the values expected afterward, checked by ID, and reports are compared exactly in DbReports
// form.
struct DbCase {
  const char* name;
  Game_EventCommand line;
  std::function<void()> before = nullptr;
  std::vector<std::pair<int32_t, int32_t>> numbers = {};
  std::vector<std::pair<int32_t, std::string>> texts = {};
  std::vector<std::string> reports = {};
  // The fast forms differ from the handler here (reads beyond a type's data).
  bool unpreparedOnly = false;
};

void SetNumber(int32_t id, int32_t value) { gVariables.SetNumber(id, value); }
void SetText(int32_t id, const std::string& text) { gVariables.SetString(id, nullptr, text); }

// The reports as the run gives them: a read fault names the running event and
// common event, on a map page event 1 and no common event.
std::vector<std::string> ReportsOfRun(std::vector<std::string> reports, RunKind kind) {
  // Only map-page runs change, and only reports that start with this prefix: "Ev-1 Common0 Line-1
  // …" becomes "Ev1 Common-1 Line-1 …".
  constexpr std::string_view COMMON_EVENT_RUN = "Ev-1 Common0 ";
  if (kind != RunKind::MAP_PAGE) return reports;
  for (std::string& report : reports) {
    if (report.starts_with(COMMON_EVENT_RUN)) report.replace(0, COMMON_EVENT_RUN.size(), "Ev1 Common-1 ");
  }
  return reports;
}

// The restore is made first, so state is put back even for a skipped case. Cases marked
// unpreparedOnly are skipped in the prepared run. The databases are built after the world and
// before c.before, so a case can change them, as one renames an item.
void RunCase(const DbCase& c, RunKind kind) {
  const RestoreRuntimeState restore;
  if (kind == RunKind::PREPARED && c.unpreparedOnly) return;
  SCOPED_TRACE(c.name);
  InterpreterWorld world({{c.line}});
  BuildCommandDatabases();
  if (c.before) c.before();
  EXPECT_EQ(RunKindOf(world, kind), 1);
  for (const auto& [id, value] : c.numbers) EXPECT_EQ(world.Number(id), value) << "id " << id;
  for (const auto& [id, text] : c.texts) EXPECT_EQ(gVariables.GetString(id), text) << "id " << id;
  EXPECT_EQ(DbReports(), ReportsOfRun(c.reports, kind));
}

// The reset cases work on Bag: item -2 sets one data back to default 5 and an empty text, and data
// -2 shrinks the type from the 8 that writing data 7 made. With only two strings, a name bit is
// ignored and the numbers are used.
std::vector<DbCase> WriteCases() {
  // UserCell(0, 1, 0) = 1000000000 + 0 + 1 * 100 + 0 = 1000000100: HP of data 1, Bob.
  const int32_t hp1 = UserCell(0, 1, 0);
  // Item 1 of the same data, Bob's Name text cell.
  const int32_t name1 = UserCell(0, 1, 1);
  // The arithmetic wraps in int32: 65537 * 65536 is 2^32 + 65536 and stores 65536, and INT_MIN /
  // -1 stores INT_MIN. The remainder keeps the dividend's sign, so -9 mod 4 gives -1. Dividing by
  // 0 leaves the cell, a remainder by 0 stores 0, and assignment code 8 stores nothing.
  return {
      {"= a literal", DbOperation(DbFlags(DB_USER, WRITE), 0, 1, 0, 7), nullptr, {{hp1, 7}}},
      {"+= a variable wraps",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, ADD), 0, 1, 0, VARIABLE),
       [=] { SetNumber(hp1, INT_MAX), SetNumber(VARIABLE, 1); },
       {{hp1, INT_MIN}}},
      {"-= wraps",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, SUB), 0, 1, 0, VARIABLE),
       [=] { SetNumber(hp1, INT_MIN), SetNumber(VARIABLE, 1); },
       {{hp1, INT_MAX}}},
      {"*= wraps",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, MUL), 0, 1, 0, 65536),
       [=] { SetNumber(hp1, 65537); },
       {{hp1, 65536}}},
      {"/= 0 keeps the cell",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, DIV), 0, 1, 0, 0),
       [=] { SetNumber(hp1, 9); },
       {{hp1, 9}}},
      {"INT_MIN /= -1 wraps",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, DIV), 0, 1, 0, VARIABLE),
       [=] { SetNumber(hp1, INT_MIN), SetNumber(VARIABLE, -1); },
       {{hp1, INT_MIN}}},
      {"remainder by 0 stores 0",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, MOD), 0, 1, 0, 0),
       [=] { SetNumber(hp1, 9); },
       {{hp1, 0}}},
      {"remainder",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, MOD), 0, 1, 0, 4),
       [=] { SetNumber(hp1, -9); },
       {{hp1, -1}}},
      {"max", DbOperation(DbFlags(DB_USER, WRITE, DIRECT, MAX), 0, 1, 0, 4), [=] { SetNumber(hp1, 3); }, {{hp1, 4}}},
      {"min", DbOperation(DbFlags(DB_USER, WRITE, DIRECT, MIN), 0, 1, 0, 4), [=] { SetNumber(hp1, 3); }, {{hp1, 3}}},
      {"assignment 8 stores nothing",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, 8), 0, 1, 0, 4),
       [=] { SetNumber(hp1, 3); },
       {{hp1, 3}}},
      {"data number from a variable",
       DbOperation(DbFlags(DB_USER, WRITE), 0, VARIABLE, 0, 11),
       [=] { SetNumber(VARIABLE, 2); },
       {{UserCell(0, 2, 0), 11}}},
      // The handler reads the cell first, as a read of missing data it reports.
      {"a write beyond the data grows the type",
       DbOperation(DbFlags(DB_USER, WRITE), 0, 5, 0, 3),
       nullptr,
       {{UserCell(0, 5, 0), 3}},
       {},
       {"【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 5 を読みに行っています|LOC|",
        "Ev-1 Common0 Line-1 DBの存在しない部分を読みに行こうとしました||"},
       true},
      {"System DB cell", DbOperation(DbFlags(DB_SYSTEM, WRITE), 2, 3, 0, 8), nullptr, {{SystemCell(2, 3, 0), 8}}},
      {"variable DB cell",
       DbOperation(DbFlags(DB_VARIABLE, WRITE, DIRECT, ADD), 0, 2, 0, 8),
       nullptr,
       {{BagCell(2, 0), 13}}},
      {"mode 1: the source names a variable",
       DbOperation(DbFlags(DB_USER, WRITE, INDIRECT), 0, 1, 0, VARIABLE),
       [=] { SetNumber(VARIABLE, VARIABLE + 1), SetNumber(VARIABLE + 1, 42); },
       {{hp1, 42}}},
      {"text cell set from a string variable",
       DbOperation(DbFlags(DB_USER, WRITE), 0, 1, 1, STRING_VARIABLE),
       [=] { SetText(STRING_VARIABLE, "Bea"); },
       {},
       {{name1, "Bea"}}},
      {"text cell appended",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, 1), 0, 1, 1, STRING_VARIABLE),
       [=] { SetText(STRING_VARIABLE, "!"), SetText(name1, "Bob"); },
       {},
       {{name1, "Bob!"}}},
      {"text cell from a named string variable",
       DbOperation(DbFlags(DB_USER, WRITE, INDIRECT), 0, 1, 1, VARIABLE),
       [=] { SetNumber(VARIABLE, STRING_VARIABLE + 2), SetText(STRING_VARIABLE + 2, "Cy"); },
       {},
       {{name1, "Cy"}}},
      {"text cell from string 0 compiled",
       DbOperation(DbFlags(DB_USER, WRITE, TEXT), 0, 1, 1, 0, {"a\\v[0]b", "", "", ""}),
       [=] { SetNumber(VARIABLE, 5); },
       {},
       {{name1, "a5b"}}},
      {"ERROR1: a text into a number cell",
       DbOperation(DbFlags(DB_USER, WRITE), 0, 1, 0, STRING_VARIABLE),
       nullptr,
       {},
       {},
       {"DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました|LOC|"}},
      {"ERROR2: a number into a text cell",
       DbOperation(DbFlags(DB_USER, WRITE), 0, 1, 1, 5),
       nullptr,
       {},
       {},
       {"DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました|LOC|" + std::to_string(name1)}},
      {"ERROR3.5: a named text into a number cell",
       DbOperation(DbFlags(DB_USER, WRITE, INDIRECT), 0, 1, 0, VARIABLE),
       [=] { SetNumber(VARIABLE, STRING_VARIABLE); },
       {},
       {},
       {"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました|代入先 " + std::to_string(hp1) + "|LOC"}},
      {"ERROR4: a named number into a text cell",
       DbOperation(DbFlags(DB_USER, WRITE, INDIRECT), 0, 1, 1, VARIABLE),
       [=] { SetNumber(VARIABLE, VARIABLE); },
       {},
       {},
       {"DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました|LOC|"}},
      {"ERROR5: string 0 into a number cell",
       DbOperation(DbFlags(DB_USER, WRITE, TEXT), 0, 1, 0, 0),
       nullptr,
       {},
       {},
       {"DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました|LOC|"}},
      {"negative type and data: two reports, no write",
       DbOperation(DbFlags(DB_USER, WRITE), -1, VARIABLE, 0, 7),
       [=] { SetNumber(VARIABLE, -4); },
       {{UserCell(0, 0, 0), 0}},
       {},
       {"DB操作：タイプ番号がマイナスです！|-1|LOC", "DB操作：データ番号がマイナスです！ => データ -4|LOC|"}},
      {"negative item",
       DbOperation(DbFlags(DB_USER, WRITE), 0, 0, VARIABLE, 7),
       [=] { SetNumber(VARIABLE, -5); },
       {},
       {},
       {"DB操作：内容番号がマイナスです！|-5|LOC"}},
      {"type, data and item by name",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, SET, TYPE_NAME | DATA_NAME | ITEM_NAME), 9, 9, 9, 31,
                   {"", "Hero", "Carol", "HP"}),
       nullptr,
       {{UserCell(0, 2, 0), 31}}},
      {"an unknown type name",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, SET, TYPE_NAME), 0, 0, 0, 1, {"", "Nobody", "", ""}),
       nullptr,
       {},
       {},
       {"【DB操作】 以下のタイプ名は存在しません|Nobody|LOC"}},
      {"an unknown data name",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, SET, DATA_NAME), 0, 0, 0, 1, {"", "", "Dan", ""}),
       nullptr,
       {},
       {},
       {"【DB操作】 タイプ0  には以下のデータ名は存在しません|Dan|LOC"}},
      {"an unknown item name",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, SET, ITEM_NAME), 0, 1, 0, 1, {"", "", "", "MP"}),
       nullptr,
       {},
       {},
       {"【DB操作】 タイプ0 データ1 には以下の項目名は存在しません|MP|LOC"}},
      {"names need all four texts",
       DbOperation(DbFlags(DB_USER, WRITE, DIRECT, SET, TYPE_NAME), 0, 1, 0, 6, {"", "Nobody"}),
       nullptr,
       {{hp1, 6}}},
      {"item -2 resets one variable-DB data",
       DbOperation(DbFlags(DB_VARIABLE, WRITE), 0, 1, -2, 0),
       [] { SetNumber(BagCell(1, 0), 77), SetText(BagCell(1, 1), "x"); },
       {{BagCell(1, 0), 5}},
       {{BagCell(1, 1), ""}}},
      {"data -2 resets the type to its count at load",
       DbOperation(DbFlags(DB_VARIABLE, WRITE), 0, -2, 0, 0),
       [] { SetNumber(BagCell(7, 0), 1), SetNumber(BagCell(0, 0), 9); },
       {{BagCell(0, 0), 5}}},
      {"a reset under the User DB selector changes nothing",
       DbOperation(DbFlags(DB_USER, WRITE), 0, -2, 0, 0),
       [] { SetNumber(BagCell(0, 0), 9), SetNumber(UserCell(0, 0, 0), 9); },
       {{BagCell(0, 0), 9}, {UserCell(0, 0, 0), 9}}},
  };
}

// In reads, data -1 asks for a count, and data or item -3 asks for a name, or with a name bit for
// the number behind that name. Item -1 together with data -1 gives the item count.
std::vector<DbCase> ReadCases() {
  // Bob's HP cell, as in the write cases.
  const int32_t hp1 = UserCell(0, 1, 0);
  // In an item name, \d[n] becomes n plus the item number: Level\d[1] at item 2 reads Level3, \d[
  // -4] at item 0 reads -4, and an unclosed \d[ is simply dropped. The BGS type counts 15 - 10 = 5
  // data, leaving out its file slots, while Maps counts all 15.
  return {
      {"a number cell into a variable",
       DbOperation(DbFlags(DB_USER, READ), 0, 1, 0, VARIABLE),
       [=] { SetNumber(hp1, 12); },
       {{VARIABLE, 12}}},
      {"+= wraps",
       DbOperation(DbFlags(DB_USER, READ, DIRECT, ADD), 0, 1, 0, VARIABLE),
       [=] { SetNumber(hp1, 1), SetNumber(VARIABLE, INT_MAX); },
       {{VARIABLE, INT_MIN}}},
      {"into the variable another names",
       DbOperation(DbFlags(DB_USER, READ, INDIRECT), 0, 1, 0, VARIABLE),
       [=] { SetNumber(hp1, 12), SetNumber(VARIABLE, VARIABLE + 3); },
       {{VARIABLE + 3, 12}}},
      {"System DB cell",
       DbOperation(DbFlags(DB_SYSTEM, READ), 3, 14, 0, VARIABLE),
       [] { SetNumber(SystemCell(3, 14, 0), 6); },
       {{VARIABLE, 6}}},
      {"a read beyond the variable DB's data gives the default and grows the type",
       DbOperation(DbFlags(DB_VARIABLE, READ), 0, 6, 0, VARIABLE),
       nullptr,
       {{VARIABLE, 5}},
       {},
       {},
       true},
      {"a text cell compiled into a string variable",
       DbOperation(DbFlags(DB_USER, READ), 0, 1, 1, STRING_VARIABLE),
       [] { SetText(UserCell(0, 1, 1), "x\\v[1]"), SetNumber(VARIABLE + 1, 4); },
       {},
       {{STRING_VARIABLE, "x4"}}},
      {"a text cell appended",
       DbOperation(DbFlags(DB_USER, READ, DIRECT, 1), 0, 1, 1, STRING_VARIABLE),
       [] { SetText(UserCell(0, 1, 1), "b"), SetText(STRING_VARIABLE, "a"); },
       {},
       {{STRING_VARIABLE, "ab"}}},
      {"type name appended",
       DbOperation(DbFlags(DB_USER, READ, DIRECT, 1), 0, -3, -3, STRING_VARIABLE),
       [] { SetText(STRING_VARIABLE, ">"); },
       {},
       {{STRING_VARIABLE, ">Hero"}}},
      {"type number of a type given by name",
       DbOperation(DbFlags(DB_SYSTEM, READ, DIRECT, SET, TYPE_NAME), 0, -3, -3, VARIABLE, {"", "SE", "", ""}),
       nullptr,
       {{VARIABLE, 3}}},
      {"data name",
       DbOperation(DbFlags(DB_USER, READ), 0, 2, -3, STRING_VARIABLE),
       nullptr,
       {},
       {{STRING_VARIABLE, "Carol"}}},
      {"data number of a data given by name",
       DbOperation(DbFlags(DB_USER, READ, DIRECT, ADD, DATA_NAME), 0, 0, -3, VARIABLE, {"", "", "Bob", ""}),
       [] { SetNumber(VARIABLE, 10); },
       {{VARIABLE, 11}}},
      {"item name with its number",
       DbOperation(DbFlags(DB_USER, READ), 0, -3, 2, STRING_VARIABLE),
       nullptr,
       {},
       {{STRING_VARIABLE, "Level3"}}},
      {"an unclosed \\d[ is removed alone",
       DbOperation(DbFlags(DB_USER, READ), 0, -3, 0, STRING_VARIABLE),
       [] { gUserDatabase.typeDefs[0].itemNames[0] = "\\d[ -4]A\\d[x"; },
       {},
       {{STRING_VARIABLE, "-4Ax"}}},
      {"item number of an item given by name",
       DbOperation(DbFlags(DB_USER, READ, DIRECT, SET, ITEM_NAME), 0, -3, 0, VARIABLE, {"", "", "", "Name"}),
       nullptr,
       {{VARIABLE, 1}}},
      {"data count", DbOperation(DbFlags(DB_USER, READ), 0, -1, 0, VARIABLE), nullptr, {{VARIABLE, 3}}},
      {"item count wins over the data count",
       DbOperation(DbFlags(DB_SYSTEM, READ), 0, -1, -1, VARIABLE),
       nullptr,
       {{VARIABLE, 2}}},
      {"System DB sound data count without the file slots",
       DbOperation(DbFlags(DB_SYSTEM, READ), 2, -1, 0, VARIABLE),
       nullptr,
       {{VARIABLE, 5}}},
      {"System DB maps count all data",
       DbOperation(DbFlags(DB_SYSTEM, READ), 0, -1, 0, VARIABLE),
       nullptr,
       {{VARIABLE, 15}}},
      {"count of a missing type",
       DbOperation(DbFlags(DB_USER, READ), 9, -1, 0, VARIABLE),
       nullptr,
       {},
       {},
       {"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません |ユーザDB タイプ9|LOC"}},
      {"count of a negative variable-DB type",
       DbOperation(DbFlags(DB_VARIABLE, READ), -1, 0, -1, VARIABLE),
       nullptr,
       {},
       {},
       {"DB読込 ERROR：読み込もうとしたタイプ番号が存在しません |可変DB タイプ-1|LOC"}},
      {"ERROR7: a type name into a number",
       DbOperation(DbFlags(DB_USER, READ), 0, -3, -3, VARIABLE),
       nullptr,
       {},
       {},
       {"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を2000000に)|LOC|"}},
      {"ERROR3.5: a type number into a string variable",
       DbOperation(DbFlags(DB_SYSTEM, READ, DIRECT, SET, TYPE_NAME), 0, -3, -3, STRING_VARIABLE, {"", "SE", "", ""}),
       nullptr,
       {},
       {},
       {"DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました|LOC|"}},
      {"ERROR7: a text cell into a number",
       DbOperation(DbFlags(DB_USER, READ), 0, 1, 1, VARIABLE),
       nullptr,
       {},
       {},
       {"DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (" + std::to_string(UserCell(0, 1, 1)) +
        "を2000000に)|LOC|"}},
      {"ERROR6: a number cell into a string variable",
       DbOperation(DbFlags(DB_USER, READ), 0, 1, 0, STRING_VARIABLE),
       nullptr,
       {},
       {},
       {"DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました|代入先 3000000 代入元 " +
        std::to_string(hp1) + "|LOC"}},
      {"negative type, data and item",
       DbOperation(DbFlags(DB_USER, READ), VARIABLE, VARIABLE, VARIABLE, VARIABLE + 1),
       [] { SetNumber(VARIABLE, -2), SetNumber(VARIABLE + 1, 4); },
       {{VARIABLE + 1, 4}},
       {},
       {"DB操作：タイプ番号がマイナスです！|LOC|", "DB操作：データ番号がマイナスです！ => データ -2|LOC|",
        "DB操作：内容番号がマイナスです！|LOC|"}},
  };
}

}  // namespace

// One instance per entry of RUN_KINDS, each named by RunKindParamName, so every case runs in every
// way.
class DatabaseOperation : public testing::TestWithParam<RunKind> {};

TEST_P(DatabaseOperation, Writes) {
  for (const DbCase& c : WriteCases()) RunCase(c, GetParam());
}

TEST_P(DatabaseOperation, Reads) {
  for (const DbCase& c : ReadCases()) RunCase(c, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryRunKind, DatabaseOperation, testing::ValuesIn(RUN_KINDS), RunKindParamName);

TEST(DatabaseOperationPrepared, FastFormsAndWhatStaysWithTheHandler) {
  const RestoreRuntimeState restore;
  // The first four lines become fast forms: a direct add, a read whose data comes from a self
  // variable, and two writes whose type, item or data names resolve to numbers. A variable-DB data
  // name, a text item, an indirect source, a read into a literal, a map event's self variable as
  // data, and direction 2 all stay as 250.
  InterpreterWorld world({{
      DbOperation(DbFlags(DB_USER, WRITE, DIRECT, ADD), 0, 1, 0, 1),
      DbOperation(DbFlags(DB_USER, READ), 0, CSELF, 0, VARIABLE),
      DbOperation(DbFlags(DB_USER, WRITE, DIRECT, SET, TYPE_NAME | ITEM_NAME), 0, 1, 0, 1, {"", "Hero", "", "HP"}),
      DbOperation(DbFlags(DB_USER, WRITE, DIRECT, SET, DATA_NAME), 0, 1, 0, 1, {"", "", "Bob", ""}),
      DbOperation(DbFlags(DB_VARIABLE, WRITE, DIRECT, SET, DATA_NAME), 0, 1, 0, 1, {"", "", "Bag/data1", ""}),
      DbOperation(DbFlags(DB_USER, WRITE), 0, 1, 1, 1),  // a text item
      DbOperation(DbFlags(DB_USER, WRITE, INDIRECT), 0, 1, 0, VARIABLE),
      DbOperation(DbFlags(DB_USER, READ), 0, 1, 0, 5),         // into a literal
      DbOperation(DbFlags(DB_USER, WRITE), 0, 1000005, 0, 1),  // a map event's self variable
      DbOperation(DbFlags(DB_USER, 2), 0, 1, 0, 1),
  }});
  // Preparation runs after the databases exist, since it turns names into numbers.
  BuildCommandDatabases();
  PrepareCommonEvents();
  std::vector<int32_t> codes;
  for (const Game_EventCommand& line : gCommonEvents[0].commands) codes.push_back(line.Code());
  // The list holds one line after the ten under test, and it is dropped before comparing.
  codes.pop_back();
  EXPECT_EQ(codes, (std::vector<int32_t>{CMD_FAST_DB_WRITE, CMD_FAST_DB_READ, CMD_FAST_DB_WRITE, CMD_FAST_DB_WRITE, 250,
                                         250, 250, 250, 250, 250}));
  // Names became numbers; a variable-DB data name stays a name.
  EXPECT_EQ(gCommonEvents[0].commands[3].ints[2], 1);
  // Here ints[2] holds the data number and ints[4] the flags word. The variable-DB line keeps its
  // data-name bit, so the name is looked up when it runs.
  EXPECT_EQ(gCommonEvents[0].commands[4].ints[4] & DATA_NAME, DATA_NAME);
}

TEST(DatabaseOperationPrepared, FastWriteGrowsAndFastReadBeyondTheDataReadsTheDefault) {
  const RestoreRuntimeState restore;
  InterpreterWorld world({{
      DbOperation(DbFlags(DB_VARIABLE, WRITE, DIRECT, ADD), 0, CSELF, 0, 2),
      DbOperation(DbFlags(DB_VARIABLE, READ), 0, CSELF + 1, 0, CSELF + 2),
      DbOperation(DbFlags(DB_USER, WRITE), 0, CSELF + 3, 0, 1),
  }});
  BuildCommandDatabases();
  // Self variable 0 picks data 9 for the add, self variable 1 picks data 20 for the read, and self
  // variable 3 picks data -1 for the User DB write.
  gVariables.SetNumber(CommonSelf(0, 0), 9);
  gVariables.SetNumber(CommonSelf(0, 1), 20);
  gVariables.SetNumber(CommonSelf(0, 3), -1);
  PrepareCommonEvents();
  world.Run(0);
  // The write to data 9 grew Bag from 4 to 10 and added 2 to the default 5. The read of data 20
  // gave the default 5 without growing the type. The -1 write gave the one report.
  EXPECT_EQ(gVariableDatabase.GetDataCount(0), 10);
  EXPECT_EQ(gVariableDatabase.GetNumber(0, 9, 0), 7);  // default 5, then += 2
  EXPECT_EQ(world.Number(CommonSelf(0, 2)), 5);
  EXPECT_EQ(gVariableDatabase.GetDataCount(0), 10);
  EXPECT_EQ(DbReports(), (std::vector<std::string>{"DB操作：データ番号がマイナスです！ => データ -1|LOC|"}));
  // A data number beyond what cell IDs reach makes nothing.
  gVariables.SetNumber(CommonSelf(0, 0), 2000000000);
  // Bag stays at 10 data. The reports of this run are taken without being checked.
  world.Run(0);
  EXPECT_EQ(gVariableDatabase.GetDataCount(0), 10);
  DbReports();
}

TEST(DatabaseOperationPrepared, VariableOperationOnADatabaseCellWrapsAndFollowsTheCell) {
  const RestoreRuntimeState restore;
  const int32_t hp0 = UserCell(0, 0, 0);
  // The line adds common self variable 0 into Hero data 0's HP cell.
  InterpreterWorld world({{AddTo(hp0, CSELF)}});
  BuildCommandDatabases();
  gVariables.SetNumber(hp0, 2000000000);
  gVariables.SetNumber(CommonSelf(0, 0), 1000000000);
  PrepareCommonEvents();
  ASSERT_EQ(gCommonEvents[0].commands[0].Code(), CMD_FAST_CALC_INTO_DATABASE + 10);
  world.Run(0);
  // 2000000000 + 1000000000 = 3000000000, which wraps to 3000000000 - 2^32 = -1294967296.
  EXPECT_EQ(world.Number(hp0), -1294967296);
  // The type grows (its storage moves): the prepared line writes the moved cell.
  gUserDatabase.SetDataCount(0, 500);
  gVariables.SetNumber(hp0, 1);
  gVariables.SetNumber(CommonSelf(0, 0), 2);
  world.Run(0);
  // 1 + 2 = 3 shows the prepared line wrote the cell at its new storage.
  EXPECT_EQ(world.Number(hp0), 3);
  // Data removed: the cell is written through the store, which grows the type again.
  gUserDatabase.SetDataCount(0, 0);
  world.Run(0);
  // The missing data reads as 0, so 0 + 2 = 2 is stored as the type grows back.
  EXPECT_EQ(world.Number(hp0), 2);
  EXPECT_EQ(DbReports().size(), 2u);  // the read of the missing data and its place, as the handler reports them
}

TEST(DatabaseOperationReset, AWholeTypeGoesBackToItsDataCountAtLoad) {
  const RestoreRuntimeState restore;
  // Data -2 with item 0 resets the whole Bag type.
  InterpreterWorld world({{DbOperation(DbFlags(DB_VARIABLE, WRITE), 0, -2, 0, 0)}});
  BuildCommandDatabases();
  gVariables.SetNumber(BagCell(7, 0), 1);
  // The write to data 7 grew Bag from the four data it had at load to 8.
  ASSERT_EQ(gVariableDatabase.GetDataCount(0), 8);
  world.Run(0);
  // The reset brings Bag back to its four data from load, and makes no report.
  EXPECT_EQ(gVariableDatabase.GetDataCount(0), 4);
  EXPECT_TRUE(DbReports().empty());
}

// The database text-file command (251) and the variable-DB data command
// (252): counts cut at the type's end, growth before an import, refused
// paths and selectors, and the data-name index following inserts and removals.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DatabaseCommandTestSupport.h"

namespace {

// Both helpers put these values into DbFlags' direction field. For 251 it picks import or export;
// for 252 it picks the operation.
constexpr int32_t IMPORT = 0, EXPORT = 1;
constexpr int32_t INSERT = 0, REMOVE = 1, COPY = 2;

// The ints are type, data, 0, the flags word and the count. The strings are the path, the type
// name that the tests pair with DB_FLAG_TYPE_NAME, and an empty third.
Game_EventCommand CsvLine(int32_t database, int32_t direction, int32_t type, int32_t data, int32_t count,
                          const std::string& path, int32_t nameBits = 0, const std::string& typeName = "") {
  return Line(251, {type, data, 0, DbFlags(database, direction, 0, 0, nameBits), count}, 0, {path, typeName, ""});
}
// The data name goes in the third string. The database defaults to the variable DB, the only one
// the 252 tests accept.
Game_EventCommand EditLine(int32_t operation, int32_t type, int32_t data, int32_t count, int32_t database = DB_VARIABLE,
                           int32_t nameBits = 0, const std::string& dataName = "") {
  return Line(252, {type, data, 0, DbFlags(database, operation, 0, 0, nameBits), count}, 0, {"", "", dataName});
}

// An interpreter world whose folder is the game folder, with the databases of the command tests.
class CommandWorld {
  // Made before the world, gone after it.
  const RestoreRuntimeState restore_;

 public:
  // The member order builds restore_ first, then the world, then this body. The databases are
  // built and the game folder is set to the working directory, so a relative path in a test names
  // a file beside it.
  explicit CommandWorld(const Commands& lines) : world({lines}) {
    BuildCommandDatabases();
    gGameFolder = std::filesystem::current_path().string() + "/";
  }
  CommandWorld(const CommandWorld&) = delete;
  CommandWorld& operator=(const CommandWorld&) = delete;

  // Runs common event 0 and returns every report it made in DbReports form.
  std::vector<std::string> Run() {
    world.Run(0);
    return DbReports();
  }
  // Reads the whole file as bytes; a missing file gives an empty string.
  static std::string File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  InterpreterWorld world;
};

// Counts CRLF pairs only, so a last line without one is not counted: "a\r\nb" gives 1.
size_t LineCount(const std::string& text) {
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  return lines;
}

}  // namespace

TEST(DatabaseCsvCommand, ExportIsCutAtTheTypesEndAndMakesItsFolders) {
  // Data 30 with count 50 on a type grown to 40 data stops at data 39. The mixed separators in the
  // path come out as the nested folders out/deep.
  CommandWorld game({CsvLine(DB_USER, EXPORT, 0, 30, 50, "out\\deep/hero.csv")});
  gUserDatabase.SetDataCount(0, 40);
  gUserDatabase.SetNumber(0, 39, 0, 1234);
  EXPECT_TRUE(game.Run().empty());
  const std::string text = CommandWorld::File("out/deep/hero.csv");
  EXPECT_EQ(LineCount(text), 11u);  // the header and data 30 to 39
  EXPECT_NE(text.find("\r\n1234,"), std::string::npos);
}

TEST(DatabaseCsvCommand, ImportGrowsTheTypeToTheRowsTheFileHolds) {
  // Import from data 8 with count 5, with the type given by name. It takes rows 0 to 4 of the
  // seven into data 8 to 12, so the type grows from 10 to 13 and row 4's "n4" lands in data 12.
  CommandWorld game({CsvLine(DB_USER, IMPORT, 0, 8, 5, "in.csv", DB_FLAG_TYPE_NAME, "Hero")});
  gUserDatabase.SetDataCount(0, 10);
  // The file starts with a UTF-8 byte order mark and a header line of item names before the rows.
  std::string rows = "\xEF\xBB\xBFHP,Name,Level\r\n";
  for (int row = 0; row < 7; ++row) rows += std::to_string(100 + row) + ",\"n" + std::to_string(row) + "\",1,\r\n";
  CommandWorld::Write("in.csv", rows);
  EXPECT_TRUE(game.Run().empty());
  EXPECT_EQ(gUserDatabase.GetDataCount(0), 13);
  EXPECT_EQ(gUserDatabase.GetNumber(0, 8, 0), 100);
  EXPECT_EQ(gUserDatabase.GetString(0, 12, 1), "n4");
}

// Backslashes in a path are reported as slashes, as the absolute case shows. Negative type and
// data each give their own report.
TEST(DatabaseCsvCommand, RefusalsAndReports) {
  struct {
    const char* name;
    Game_EventCommand line;
    std::vector<std::string> reports;
  } cases[] = {
      {"a path that climbs out",
       CsvLine(DB_USER, EXPORT, 0, 0, 1, "../x.csv"),
       {"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)|../x.csv|LOC"}},
      {"an absolute path",
       CsvLine(DB_USER, IMPORT, 0, 0, 1, "\\tmp\\x.csv"),
       {"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)|/tmp/x.csv|LOC"}},
      {"a database selector beyond the three",
       CsvLine(3, EXPORT, 0, 0, 1, "x.csv"),
       {"DB操作：CSV読み書き　データベース指定がおかしいです|LOC|"}},
      {"negative type and data stop the command",
       CsvLine(DB_USER, EXPORT, -1, -2, 1, "x.csv"),
       {"DB操作：タイプ番号がマイナスです！|LOC|", "DB操作：データ番号がマイナスです！ => データ -2|LOC|"}},
      {"an unknown type name",
       CsvLine(DB_USER, EXPORT, 0, 0, 1, "x.csv", DB_FLAG_TYPE_NAME, "Nobody"),
       {"【DB操作】 以下のタイプ名は存在しません|Nobody|LOC"}},
      {"a count of 0 does nothing", CsvLine(DB_USER, EXPORT, 0, 0, 0, "x.csv"), {}},
      {"a missing file is reported once",
       CsvLine(DB_USER, IMPORT, 0, 2, 5, "none.csv"),
       {"読み込みエラー|データファイル none.csv がありません|LOC"}},
  };
  // Each case checks its exact reports, that no x.csv appeared, and that Hero still has its three
  // data.
  for (const auto& c : cases) {
    CommandWorld game({c.line});
    EXPECT_EQ(game.Run(), c.reports) << c.name;
    EXPECT_FALSE(std::filesystem::exists("x.csv")) << c.name;
    EXPECT_EQ(gUserDatabase.GetDataCount(0), 3) << c.name;
  }
}

// The type starts at 9950 data and each line inserts 100. At 9950 only 50 fit. At 9995 the growth
// to 9995 counts first, leaving room for 5. At 10000 nothing fits, and the type is not grown to
// 10000 either.
TEST(DatabaseDataCommand, InsertIsCutAtTenThousandDataCountingTheGrowth) {
  struct {
    int32_t at;
    int32_t dataCount;
  } cases[] = {
      {9950, 10000},  // 50 of the 100 inserted
      {9995, 10000},  // grown to 9995, then 5 inserted
      {10000, 9950},  // no room left: nothing
  };
  for (const auto& c : cases) {
    CommandWorld game({EditLine(INSERT, 0, c.at, 100)});
    gVariableDatabase.SetDataCount(0, 9950);
    EXPECT_TRUE(game.Run().empty()) << c.at;
    EXPECT_EQ(gVariableDatabase.GetDataCount(0), c.dataCount) << c.at;
  }
}

TEST(DatabaseDataCommand, InsertAndRemoveMoveTheDataNameIndex) {
  // The removal names its data, Bag/data2, and its count field is the normal variable VARIABLE,
  // set to 1 below.
  CommandWorld game(
      {EditLine(INSERT, 0, 1, 2), EditLine(REMOVE, 0, 0, VARIABLE, DB_VARIABLE, DB_FLAG_DATA_NAME, "Bag/data2")});
  gVariables.SetNumber(VARIABLE, 1);
  EXPECT_TRUE(game.Run().empty());
  // Inserted 2 at 1 (6 data; "Bag/data2" now at 4), then removed 1 at 4.
  EXPECT_EQ(gVariableDatabase.GetDataCount(0), 5);
  // A removed name maps to -1. Bag/data1 moved from 1 to 3 with the insert, and Bag/data3 went
  // from 3 to 5, then back to 4 after the removal.
  const auto& names = gDbDataNameIndex[DB_VARIABLE][0];
  EXPECT_EQ(names.at("Bag/data1"), 3);
  EXPECT_EQ(names.at("Bag/data2"), -1);
  EXPECT_EQ(names.at("Bag/data3"), 4);
}

// For COPY the data field is the destination and the count field is the source. Each case starts
// from Bag's four data, with data 0's first item set to 42.
TEST(DatabaseDataCommand, EdgesAndReports) {
  struct {
    const char* name;
    Game_EventCommand line;
    int32_t dataCount;
    std::vector<std::string> reports;
  } cases[] = {
      {"remove is cut at the type's end", EditLine(REMOVE, 0, 2, 50), 2, {}},
      {"remove at the end does nothing", EditLine(REMOVE, 0, 4, 1), 4, {}},
      {"copy grows to its destination", EditLine(COPY, 0, 7, 1), 8, {}},
      {"a negative copy source is data 0", EditLine(COPY, 0, 1, -5), 4, {}},
      {"copy from beyond the data",
       EditLine(COPY, 0, 1, 4),
       4,
       {"「このイベント」のID番号のイベントが見つかりません。|LOC|"}},
      {"another database",
       EditLine(INSERT, 0, 0, 1, DB_USER),
       4,
       {"DB操作：データの挿入/抜き取り　CDB以外のデータベース操作はできません|LOC|"}},
      {"a negative data stops the command",
       EditLine(INSERT, 0, -1, 1),
       4,
       {"DB操作：データ番号がマイナスです！ => データ -1|LOC|"}},
      {"an unknown data name",
       EditLine(INSERT, 0, 0, 1, DB_VARIABLE, DB_FLAG_DATA_NAME, "Sack"),
       4,
       {"【DB操作】 タイプ0  には以下のデータ名は存在しません|Sack|LOC"}},
  };
  for (const auto& c : cases) {
    CommandWorld game({c.line});
    gVariableDatabase.SetNumber(0, 0, 0, 42);
    EXPECT_EQ(game.Run(), c.reports) << c.name;
    EXPECT_EQ(gVariableDatabase.GetDataCount(0), c.dataCount) << c.name;
  }
  // The source -5 is read as data 0, so data 0's 42 ends up in data 3.
  CommandWorld game({EditLine(COPY, 0, 3, -5)});
  gVariableDatabase.SetNumber(0, 0, 0, 42);
  game.Run();
  EXPECT_EQ(gVariableDatabase.GetNumber(0, 3, 0), 42);
}

// The save-data commands in the real program: a game saves in one run and
// loads in the next, reads and changes slot variables, and refuses names
// outside the game folder.
#include <gtest/gtest.h>

#include "behaviour/interpreter/InterpreterGame.h"
#include "data/Game_Database.h"
#include "tools/fixture/DatabaseWriter.h"

namespace {

using namespace interpreter_game;

constexpr int32_t AUTORUN = 1;
constexpr int32_t CMD_SAVE = 220;
constexpr int32_t CMD_READ_SLOT = 221;
constexpr int32_t CMD_WRITE_SLOT = 222;
constexpr int32_t OP_SAVE = 0;
constexpr int32_t OP_LOAD = 1;
constexpr int32_t IF_EQUAL = 2;

// An applied load needs a variable database with a type.
void AddVariableDatabase(const std::string& folder) {
  Game_Database database;
  Game_DatabaseType type;
  type.itemCodes = {1000};
  type.data.assign(1, Game_DatabaseData{{0}, {}});
  Game_DatabaseTypeDef def;
  def.name = "T";
  def.itemNames = {"n"};
  def.itemDefaults = {0};
  def.itemTexts = {""};
  def.itemStringLists = {{}};
  def.itemValueLists = {{}};
  def.dataNames = {"d"};
  database.types.push_back(type);
  database.typeDefs.push_back(def);
  ASSERT_TRUE(fixture::WriteDatabaseFolder(folder, "CDataBase", database));
}

std::string Game(const std::string& name, Commands lines) {
  lines.push_back(Quit());
  const std::string folder = WriteGame(name, {MakeCommonEvent("save", AUTORUN, lines)});
  AddVariableDatabase(folder);
  return folder;
}

TEST(SaveRun, ASaveFromOneRunLoadsInTheNext) {
  const std::string folder = Game("save_two_runs", {SetLiteral(CSELF + 10, 777), SetLiteral(CSELF + 11, 1),
                                                    Line(CMD_SAVE, {OP_SAVE, 3})});
  const GameRun first = RunFrames(folder, 30);
  ASSERT_EQ(first.result.exitStatus, 0);
  ASSERT_TRUE(fixture::ReadGameFile(folder, "Save/SaveData03.sav").has_value());

  // The second run prints, loads, and after the load (the restored marker
  // set) prints again and ends.
  Commands lines = Print(CSELF + 10);
  lines.push_back(IfNumber(CSELF + 11, IF_EQUAL, 1));
  lines.push_back(Case(1));
  lines.push_back(Quit(1));
  lines.push_back(BranchEnd());
  lines.push_back(Line(CMD_SAVE, {OP_LOAD, 3}));
  Game_CommonEvents list;
  list.Resize(1);
  list[0] = MakeCommonEvent("load", AUTORUN, lines);
  list[0].id = 0;
  fixture::WriteFixtureFile(folder, "Data/BasicData/CommonEvent.dat",
                            fixture::WriteCommonEventFile(list, fixture::DataFileOptions()));
  const GameRun second = RunFrames(folder, 30);
  EXPECT_EQ(second.result.exitStatus, 0);
  EXPECT_EQ(LoggedEvents(second.errorLog), (std::vector<int32_t>{0, 777})) << second.errorLog << second.result.err;
}

TEST(SaveRun, SlotVariablesAreWrittenAndReadWithoutALoad) {
  // 55 goes into self variable 3 of common event 0 inside slot 2, which has
  // no file yet; it is read back from the slot into self variable 4.
  Commands lines = {SetLiteral(CSELF + 1, 55), Line(CMD_WRITE_SLOT, {CSELF + 1, 2, 15000003, 0}),
                    Line(CMD_READ_SLOT, {CSELF + 4, 2, 15000003, 0})};
  Append(lines, Print(CSELF + 4));
  Append(lines, Print(CSELF + 3));
  const std::string folder = Game("save_slot_variables", lines);
  const GameRun run = RunFrames(folder, 30);
  EXPECT_EQ(run.result.exitStatus, 0);
  EXPECT_TRUE(fixture::ReadGameFile(folder, "Save/SaveData02.sav").has_value());
  // The live self variable 3 stays 0: only the slot changed.
  EXPECT_EQ(LoggedEvents(run.errorLog), (std::vector<int32_t>{55, 0}));
}

TEST(SaveRun, ABaseNameOutsideTheGameFolderIsRefused) {
  // String variable 0 of the common event (self variable 5) holds the name.
  const std::string folder = Game("save_outside", {Line(122, {CSELF + 5, 0, 0}, 0, {"../Outside"}),
                                                   Line(CMD_SAVE, {OP_SAVE, CSELF + 5})});
  const GameRun run = RunFrames(folder, 30);
  EXPECT_EQ(run.result.exitStatus, 0);
  const std::vector<LoggedReport> reports = LoggedReports(run.errorLog);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location, "../Outside");
  EXPECT_FALSE(fixture::ReadGameFile(folder, "../Outside").has_value());
}

}  // namespace

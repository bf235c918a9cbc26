// Names of types, data and items, the references of data names, and the name
// indexes built by LinkDatabases.
#include "DatabaseTestSupport.h"

namespace {

class DatabaseNames : public DatabaseTest {};

TEST_F(DatabaseNames, TypeAndItemNamesOutsideTheDefinitionsAreNoData) {
  AddType(gUserDatabase, "Heroes", {1000, 2000}, 2);
  EXPECT_EQ(gUserDatabase.GetTypeName(0), "Heroes");
  EXPECT_EQ(gUserDatabase.GetTypeName(1), "×NoData");
  EXPECT_EQ(gUserDatabase.GetTypeName(-1), "×NoData");
  EXPECT_EQ(gUserDatabase.GetItemName(0, 1), "Heroes/item1");
  EXPECT_EQ(gUserDatabase.GetItemName(0, 2), "×NoData");
  EXPECT_EQ(gUserDatabase.GetItemName(0, -1), "×NoData");
}

TEST_F(DatabaseNames, DataNamesFollowTheirSource) {
  AddType(gUserDatabase, "Own", {2000, 1000}, 2);        // 0: own names
  AddType(gUserDatabase, "FirstText", {1000, 2000}, 2);  // 1: the data's first text
  AddType(gUserDatabase, "Preceding", {1000}, 2);        // 2: type 1's names (source 1 is not 2)
  AddType(gUserDatabase, "PrecedingAgain", {1000}, 3);   // 3: skips type 2, takes type 1's
  AddType(gUserDatabase, "System", {1000}, 2);           // 4: System DB type 0
  AddType(gUserDatabase, "Unknown", {1000}, 2);          // 5: an unknown source
  AddType(gUserDatabase, "NumbersOnly", {1000}, 1);      // 6: first text of a data without texts
  gUserDatabase.types[1].dataNameSource = 1;
  gUserDatabase.types[2].dataNameSource = 2;
  gUserDatabase.types[3].dataNameSource = 2;
  gUserDatabase.types[4].dataNameSource = DB_NAME_SOURCE_SYSTEM + 0;
  gUserDatabase.types[5].dataNameSource = 77;
  gUserDatabase.types[6].dataNameSource = 1;
  gUserDatabase.SetString(1, 0, 1, "Alice");
  gUserDatabase.SetString(1, 1, 1, "Bob");
  AddType(gSystemDatabase, "Maps", {2000}, 1);
  LinkDatabases();

  struct {
    int32_t type, data;
    std::string name;
  } cases[] = {
      {0, 1, "Own/data1"}, {1, 0, "Alice"},      {1, 1, "Bob"},     {2, 1, "Bob"}, {3, 0, "Alice"},
      {3, 2, "×NoData"},   {4, 0, "Maps/data0"}, {4, 1, "×NoData"}, {5, 0, ""},    {6, 0, ""},
      {0, 2, "×NoData"},   {0, -1, "×NoData"},   {9, 0, "×NoData"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.data));
    EXPECT_EQ(gUserDatabase.GetDataName(c.type, c.data), c.name);
  }
}

TEST_F(DatabaseNames, BrokenReferencesGiveNoDataOrLoopError) {
  AddType(gSystemDatabase, "Start", {1000}, 2);
  AddType(gSystemDatabase, "Refers", {1000}, 2);
  // Type 0 with source 2 has no preceding type.
  gSystemDatabase.types[0].dataNameSource = 2;
  // A System DB type naming a System DB type with the same source.
  gSystemDatabase.types[1].dataNameSource = DB_NAME_SOURCE_SYSTEM + 1;
  // Two User DB types naming each other go round until the depth limit.
  AddType(gUserDatabase, "A", {1000}, 1);
  AddType(gUserDatabase, "B", {1000}, 1);
  gUserDatabase.types[0].dataNameSource = DB_NAME_SOURCE_VARIABLE + 0;
  AddType(gVariableDatabase, "C", {1000}, 1);
  gVariableDatabase.types[0].dataNameSource = DB_NAME_SOURCE_USER + 0;
  // Without links a reference to another database gives an empty name.
  EXPECT_EQ(gUserDatabase.GetDataName(0, 0), "");
  LinkDatabases();
  EXPECT_EQ(gSystemDatabase.GetDataName(0, 0), "×NoData");
  EXPECT_EQ(gSystemDatabase.GetDataName(1, 1), "×NoData");
  EXPECT_EQ(gUserDatabase.GetDataName(0, 0), "×LoopError");
}

TEST_F(DatabaseNames, IndexesMapEachNameToItsLowestNumber) {
  AddType(gVariableDatabase, "Twice", {1000, 1000}, 3);
  AddType(gVariableDatabase, "Twice", {1000}, 1);
  gVariableDatabase.typeDefs[0].dataNames = {"x", "y", "x"};
  gVariableDatabase.typeDefs[0].itemNames = {"same", "same"};
  AddType(gSystemDatabase, "Sys", {1000}, 1);
  AddType(gUserDatabase, "User", {1000}, 2);
  LinkDatabases();

  EXPECT_EQ(gVariableDatabase.linkSystem, &gSystemDatabase);
  EXPECT_EQ(gSystemDatabase.linkUser, &gUserDatabase);
  EXPECT_EQ(gUserDatabase.linkVariable, &gVariableDatabase);
  EXPECT_EQ(gDbTypeNameIndex[DB_SLOT_VARIABLE].at("Twice"), 0);
  EXPECT_EQ(gDbDataNameIndex[DB_SLOT_VARIABLE][0].at("x"), 0);
  EXPECT_EQ(gDbDataNameIndex[DB_SLOT_VARIABLE][0].at("y"), 1);
  EXPECT_EQ(gDbItemNameIndex[DB_SLOT_VARIABLE][0].at("same"), 0);
  EXPECT_EQ(gDbTypeNameIndex[DB_SLOT_SYSTEM].at("Sys"), 0);
  EXPECT_EQ(gDbDataNameIndex[DB_SLOT_USER][0].at("User/data1"), 1);
  EXPECT_EQ(gDbDataNameIndex[DB_SLOT_USER].size(), 1u);
}

TEST_F(DatabaseNames, ShiftMovesDataNamesAfterAnInsertOrRemoval) {
  AddType(gVariableDatabase, "T", {1000}, 6);
  LinkDatabases();
  auto& index = gDbDataNameIndex[DB_SLOT_VARIABLE][0];
  ShiftDatabaseDataNameIndex(DB_SLOT_VARIABLE, 0, 2, 3);
  EXPECT_EQ(index.at("T/data1"), 1);
  EXPECT_EQ(index.at("T/data2"), 5);
  EXPECT_EQ(index.at("T/data5"), 8);
  ShiftDatabaseDataNameIndex(DB_SLOT_VARIABLE, 0, 5, -2);
  EXPECT_EQ(index.at("T/data2"), -1);  // 5 and 6 removed
  EXPECT_EQ(index.at("T/data1"), 1);
  EXPECT_EQ(index.at("T/data4"), 5);  // was 7
  // Out-of-range slots and types change nothing.
  ShiftDatabaseDataNameIndex(5, 0, 0, 1);
  ShiftDatabaseDataNameIndex(DB_SLOT_VARIABLE, 3, 0, 1);
  EXPECT_EQ(index.at("T/data1"), 1);
}

}  // namespace

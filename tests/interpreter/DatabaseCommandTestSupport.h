#pragma once
// Small databases for the database commands: a User DB type "Hero" (HP,
// Name, Level\d[1]) with three named data, four System DB types of which the
// background sounds carry their ten file slots, and a variable-DB type "Bag"
// (Count with default 5, Label) of four data at load. Messages in Japanese,
// so that every report is its catalogue key; the location of a report is
// shown as "LOC".
#include <string>
#include <vector>

#include "InterpreterTestSupport.h"
#include "catalogue/MessageCatalogue.h"
#include "data/databases/DatabaseTestSupport.h"

inline constexpr int32_t STRING_VARIABLE = 3000000;

inline int32_t UserCell(int32_t type, int32_t data, int32_t item) {
  return 1000000000 + type * 1000000 + data * 100 + item;
}
inline int32_t SystemCell(int32_t type, int32_t data, int32_t item) {
  return 1300000000 + type * 1000000 + data * 100 + item;
}
inline int32_t BagCell(int32_t data, int32_t item) { return 1100000000 + data * 100 + item; }

inline constexpr int32_t DB_VARIABLE = 0, DB_SYSTEM = 1, DB_USER = 2;
inline constexpr int32_t WRITE = 0, READ = 1;

// The flags word of the database commands.
inline int32_t DbFlags(int32_t database, int32_t direction, int32_t mode = 0, int32_t assignment = 0,
                       int32_t nameBits = 0) {
  return mode | (assignment << 4) | (database << 8) | (direction << 12) | nameBits;
}
inline Game_EventCommand DbOperation(int32_t flags, int32_t type, int32_t data, int32_t item, int32_t other,
                                     std::vector<std::string> strings = {"", "", "", ""}) {
  return Line(250, {type, data, item, flags, other}, 0, std::move(strings));
}

inline void BuildCommandDatabases() {
  gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
  gUserDatabase = Game_Database();
  gUserDatabase.kind = DB_KIND_USER;
  AddType(gUserDatabase, "Hero", {1000, 2000, 1001}, 3);
  gUserDatabase.typeDefs[0].itemNames = {"HP", "Name", "Level\\d[1]"};
  gUserDatabase.typeDefs[0].dataNames = {"Alice", "Bob", "Carol"};
  gSystemDatabase = Game_Database();
  gSystemDatabase.kind = DB_KIND_SYSTEM;
  for (const char* name : {"Maps", "BGM", "BGS", "SE"}) AddType(gSystemDatabase, name, {1000, 2000}, 15);
  gVariableDatabase = Game_Database();
  gVariableDatabase.kind = DB_KIND_VARIABLE;
  AddType(gVariableDatabase, "Bag", {1000, 2000}, 4);
  gVariableDatabase.typeDefs[0].itemNames = {"Count", "Label"};
  gVariableDatabase.typeDefs[0].itemDefaults = {5, 0};
  for (Game_DatabaseData& data : gVariableDatabase.types[0].data) data.numbers = {5};
  gVariableDbDataCounts = {4};
  LinkDatabases();
  InvalidateNumberCells();
}

inline void ClearCommandDatabases() {
  gUserDatabase = Game_Database();
  gSystemDatabase = Game_Database();
  gVariableDatabase = Game_Database();
  gVariableDbDataCounts.clear();
  LinkDatabases();
}

// Every report since the last call as "message|location|detail".
inline std::vector<std::string> DbReports() {
  std::vector<std::string> texts;
  auto shown = [](const std::string& text) { return text.starts_with("処理地点:") ? std::string("LOC") : text; };
  for (const ReportedError& report : TakeRecordedErrors()) {
    texts.push_back(shown(report.message) + "|" + shown(report.location) + "|" + shown(report.detail));
  }
  return texts;
}

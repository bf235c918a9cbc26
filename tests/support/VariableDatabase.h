#pragma once
// The smallest variable database (CDataBase) a load applies to: one type with
// one number item and one data entry. Shared by the save tests and the save
// benchmark.
#include <string>

#include "data/Game_Database.h"
#include "tools/fixture/DatabaseWriter.h"

// Writes it into the game folder; false when it cannot be written.
inline bool WriteVariableDatabase(const std::string& folder) {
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
  return fixture::WriteDatabaseFolder(folder, "CDataBase", database);
}

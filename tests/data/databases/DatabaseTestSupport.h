#pragma once
// Shared pieces of the database and variable-store tests: resetting the
// globals they touch, recording reports, small databases built in memory, and
// the save sections they write.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/SaveStream.h"
#include "tests/support/RuntimeStateTest.h"

// The report location when no event runs: no map event, no common event, line 0.
inline const std::string NO_EVENT_LOCATION = "処理地点:【行 0 】";

// Fresh databases, common events and store; Japanese messages, so that every
// report text is its catalogue key; reports recorded.
class DatabaseTest : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    gMessageLanguage = MESSAGE_LANGUAGE_JAPANESE;
    gSystemDatabase.kind = DB_KIND_SYSTEM;
    gUserDatabase.kind = DB_KIND_USER;
    gVariableDatabase.kind = DB_KIND_VARIABLE;
    SetErrorRecording(true);
  }
  void TearDown() override { SetErrorRecording(false); }

  // Every report since the last call, as "message|location|detail".
  static std::vector<std::string> Reports() {
    std::vector<std::string> texts;
    for (const ReportedError& report : TakeRecordedErrors()) {
      texts.push_back(report.message + "|" + report.location + "|" + report.detail);
    }
    return texts;
  }
};

// A type with the given item codes and data count; numbers and texts at 0 and
// empty, each number's default its item number times 10; with a definition.
inline void AddType(Game_Database& database, const std::string& name, const std::vector<int32_t>& codes,
                    int32_t dataCount) {
  Game_DatabaseType type;
  type.itemCodes = codes;
  type.data.assign(static_cast<size_t>(dataCount), Game_DatabaseData{{}, {}});
  Game_DatabaseTypeDef def;
  def.name = name;
  def.itemNames.clear();
  def.itemDefaults.clear();
  for (size_t item = 0; item < codes.size(); ++item) {
    def.itemNames.push_back(name + "/item" + std::to_string(item));
    def.itemDefaults.push_back(static_cast<int32_t>(item) * 10);
  }
  def.itemTexts.assign(codes.size(), "");
  def.itemStringLists.assign(codes.size(), {});
  def.itemValueLists.assign(codes.size(), {});
  def.dataNames.clear();
  for (int32_t data = 0; data < dataCount; ++data) def.dataNames.push_back(name + "/data" + std::to_string(data));
  const size_t numbers = static_cast<size_t>(type.CountItemsOfKind(DB_ITEM_KIND_NUMBER));
  const size_t texts = static_cast<size_t>(type.CountItemsOfKind(DB_ITEM_KIND_STRING));
  for (Game_DatabaseData& data : type.data) {
    data.numbers.assign(numbers, 0);
    data.texts.assign(texts, "");
  }
  database.types.push_back(type);
  database.typeDefs.push_back(def);
}

// The save section a record writes: measured first, then written.
template <typename Record>
std::vector<uint8_t> SaveSection(Record&& record) {
  SaveStream stream;
  stream.StartMeasuring();
  record.SaveState(stream);
  stream.StartWriting(stream.Position());
  record.SaveState(stream);
  EXPECT_FALSE(stream.HasOverrun());
  return stream.TakeBuffer();
}

// Little-endian values in saved bytes.
inline int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

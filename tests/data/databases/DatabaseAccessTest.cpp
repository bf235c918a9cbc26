// Reading and writing database cells by number, the checked-read reports, and
// the shape changes (data count, type count, item layout).
#include "DatabaseTestSupport.h"

namespace {

class DatabaseAccess : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Type 0: number, text, number; 3 data. Type 1: no data.
    AddType(gUserDatabase, "Heroes", {1000, 2000, 1001}, 3);
    AddType(gUserDatabase, "Empty", {1000}, 0);
  }
};

TEST_F(DatabaseAccess, CountsAndKinds) {
  EXPECT_EQ(gUserDatabase.GetTypeCount(), 2);
  EXPECT_EQ(gUserDatabase.GetDataCount(0), 3);
  // A type without data answers -1, as does a missing or negative type.
  EXPECT_EQ(gUserDatabase.GetDataCount(1), -1);
  EXPECT_EQ(gUserDatabase.GetDataCount(2), -1);
  EXPECT_EQ(gUserDatabase.GetDataCount(-1), -1);
  EXPECT_EQ(gUserDatabase.GetItemCount(0), 3);
  EXPECT_EQ(gUserDatabase.GetItemCount(7), 0);
  EXPECT_EQ(gUserDatabase.GetItemKind(0, 1), DB_ITEM_KIND_STRING);
  EXPECT_EQ(gUserDatabase.GetItemKind(0, 2), DB_ITEM_KIND_NUMBER);
  // An item index past the last item answers -1, as does a missing type.
  EXPECT_EQ(gUserDatabase.GetItemKind(0, 3), -1);
  EXPECT_EQ(gUserDatabase.GetItemKind(-1, 0), -1);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DatabaseAccess, ItemCodesPlaceValuesInSlots) {
  // Codes 1000, 2000, 1001: two numbers, then one text.
  ASSERT_TRUE(gUserDatabase.SetNumber(0, 1, 0, 11));
  // Items are placed by their codes: item 2 (code 1001) lands in numbers[1], and item 1 (code
  // 2000) lands in texts[0].
  ASSERT_TRUE(gUserDatabase.SetNumber(0, 1, 2, 22));
  ASSERT_TRUE(gUserDatabase.SetString(0, 1, 1, "sword"));
  EXPECT_EQ(gUserDatabase.types[0].data[1].numbers, (std::vector<int32_t>{11, 22}));
  EXPECT_EQ(gUserDatabase.types[0].data[1].texts, (std::vector<std::string>{"sword"}));
  EXPECT_EQ(gUserDatabase.GetNumber(0, 1, 2), 22);
  std::string copy;
  EXPECT_EQ(gUserDatabase.GetString(0, 1, 1, &copy), "sword");
  EXPECT_EQ(copy, "sword");
  // GetNumberCell points straight into the number slot. A text item has no number slot and gives
  // null.
  EXPECT_EQ(*gUserDatabase.GetNumberCell(0, 1, 2), 22);
  EXPECT_EQ(gUserDatabase.GetNumberCell(0, 1, 1), nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DatabaseAccess, WrongKindIsRefusedWithoutReport) {
  EXPECT_FALSE(gUserDatabase.SetNumber(0, 0, 1, 5));
  EXPECT_FALSE(gUserDatabase.SetString(0, 0, 0, "x"));
  // A numeric read of a text item gives 0, a text read of a number "<<ERROR>>", silently.
  EXPECT_EQ(gUserDatabase.GetNumber(0, 0, 1), 0);
  EXPECT_EQ(gUserDatabase.GetString(0, 0, 0), "<<ERROR>>");
  EXPECT_TRUE(Reports().empty());
  // A read of the wrong kind is not a read fault, so the flag stays 0.
  EXPECT_EQ(gDatabaseReadFault, 0);
}

TEST_F(DatabaseAccess, MissingCellsAreReported) {
  const std::string location = NO_EVENT_LOCATION;
  struct {
    int32_t type, data, item;
    int32_t number;
    std::string report;
  } cases[] = {
      {5, 0, 0, 0, "【ユーザDB】エラー：存在しないタイプ番号 5 を読みに行っています|" + location + "|"},
      {-1, 0, 0, 0, "【ユーザDB】エラー：存在しないタイプ番号 -1 を読みに行っています|" + location + "|"},
      // A missing data reads as its item's default (item 2: 20).
      {0, 20, 2, 20, "【ユーザDB】エラー：タイプ 0 に存在しないデータ番号 20 を読みに行っています|" + location + "|"},
      {1, 0, 0, 0, "【ユーザDB】エラー：タイプ 1 に存在しないデータ番号 0 を読みに行っています|" + location + "|"},
      // A missing item: the message, then the place in the database, then the location.
      {0, 2, 7, 0,
       "エラー：存在しない内容番号を読みに行っています|【ユーザDB】タイプ 0 データ番号2 項目7(Max3種)|" + location},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // Every failing read sets the flag to 1, so it is cleared before the number read and again
    // before the text read. Both reads must produce the same single report.
    gDatabaseReadFault = 0;
    EXPECT_EQ(gUserDatabase.GetNumber(c.type, c.data, c.item), c.number);
    // Reports() hands over the reports recorded so far. The second read's check therefore sees
    // only its own report.
    EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
    EXPECT_EQ(gDatabaseReadFault, 1);
    gDatabaseReadFault = 0;
    EXPECT_EQ(gUserDatabase.GetString(c.type, c.data, c.item), "<<ERROR>>");
    EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
    EXPECT_EQ(gDatabaseReadFault, 1);
  }
}

TEST_F(DatabaseAccess, ReportsNameTheDatabaseByKind) {
  for (const auto& [kind, name] : std::vector<std::pair<int32_t, std::string>>{
           {DB_KIND_USER, "ユーザDB"}, {DB_KIND_VARIABLE, "可変DB"}, {DB_KIND_SYSTEM, "システムDB"}, {7, "Error DB"}}) {
    gUserDatabase.kind = kind;
    gUserDatabase.GetNumber(9, 0, 0);
    EXPECT_EQ(Reports(),
              std::vector<std::string>{"【" + name + "】エラー：存在しないタイプ番号 9 を読みに行っています|" +
                                       NO_EVENT_LOCATION + "|"});
  }
}

TEST_F(DatabaseAccess, ReportLocationNamesTheRunningEvent) {
  gRunningMapEventId = 4;
  gRunningCommonEventId = 12;
  gRunningLine = 3;
  gUserDatabase.GetNumber(9, 0, 0);
  // TakeRecordedErrors returns structured entries, and the location built from the running map
  // event, common event and line is checked on its own.
  const auto reports = TakeRecordedErrors();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location, "処理地点:【マップEv 4 コモンEv 12 行 3 】");
}

TEST_F(DatabaseAccess, DamagedLayoutsNeverReachOutsideTheLists) {
  // Code 1005 names a number slot that no data has; the definition list is
  // shorter than the types.
  AddType(gUserDatabase, "Odd", {1005, 2003}, 1);
  // Cutting the definitions to two leaves type 2 with no definition, so no item default can be
  // found for it.
  gUserDatabase.typeDefs.resize(2);
  EXPECT_EQ(gUserDatabase.GetNumber(2, 0, 0), 0);
  EXPECT_EQ(gUserDatabase.GetString(2, 0, 1), "<<ERROR>>");
  EXPECT_FALSE(gUserDatabase.SetNumber(2, 0, 0, 1));
  EXPECT_FALSE(gUserDatabase.SetString(2, 0, 1, "x"));
  EXPECT_EQ(gUserDatabase.GetNumberCell(2, 0, 0), nullptr);
  // A missing data of a type without a definition reads as 0, not as some item's default.
  EXPECT_EQ(gUserDatabase.GetNumber(2, 5, 0), 0);  // no definition: no default
  EXPECT_FALSE(gUserDatabase.SetNumber(-1, -1, -1, 1));
  // Changing the data count still works for a type that has no definition.
  gUserDatabase.SetDataCount(2, 4);
  EXPECT_EQ(gUserDatabase.GetDataCount(2), 4);
  // The reports are drained and not checked. Only reading and writing inside the lists matters
  // here.
  Reports();
}

TEST_F(DatabaseAccess, SetDataCountGrowsWithDefaultsAndCutsWithNames) {
  gUserDatabase.SetNumber(0, 0, 0, 7);
  gUserDatabase.SetDataCount(0, 5);
  EXPECT_EQ(gUserDatabase.GetDataCount(0), 5);
  // Data names grow along with the data count.
  EXPECT_EQ(gUserDatabase.typeDefs[0].dataNames.size(), 5u);
  EXPECT_EQ(gUserDatabase.GetNumber(0, 0, 0), 7);
  // New data start at the items' defaults (item 0: 0, item 2: 20) with an empty text.
  EXPECT_EQ(gUserDatabase.types[0].data[4].numbers, (std::vector<int32_t>{0, 20}));
  EXPECT_EQ(gUserDatabase.types[0].data[4].texts, (std::vector<std::string>{""}));
  gUserDatabase.SetDataCount(0, 2);
  EXPECT_EQ(gUserDatabase.GetDataCount(0), 2);
  // Shrinking keeps the first names as AddType made them and drops the rest.
  EXPECT_EQ(gUserDatabase.typeDefs[0].dataNames, (std::vector<std::string>{"Heroes/data0", "Heroes/data1"}));
  gUserDatabase.SetDataCount(0, -3);
  // A negative count removes all data, which GetDataCount then reports as -1.
  EXPECT_EQ(gUserDatabase.GetDataCount(0), -1);
  EXPECT_TRUE(Reports().empty());

  gUserDatabase.SetDataCount(2, 1);
  // Only a type that does not exist is reported, and the message asks whether the wrong database
  // was targeted.
  EXPECT_EQ(Reports(), std::vector<std::string>{"このDBにタイプ2は存在しません、対象DBを間違えていないかご確認下さい|" +
                                                NO_EVENT_LOCATION + "|"});
}

TEST_F(DatabaseAccess, SetTypeCountAppendsFreshTypesWithOneData) {
  gUserDatabase.SetTypeCount(4);
  ASSERT_EQ(gUserDatabase.GetTypeCount(), 4);
  EXPECT_EQ(gUserDatabase.typeDefs.size(), 4u);
  // Each appended type holds one text item and one empty data.
  EXPECT_EQ(gUserDatabase.types[3].itemCodes, std::vector<int32_t>{DB_ITEM_CODE_STRING});
  EXPECT_EQ(gUserDatabase.GetDataCount(3), 1);
  EXPECT_EQ(gUserDatabase.GetString(3, 0, 0), "");
  gUserDatabase.SetTypeCount(1);
  EXPECT_EQ(gUserDatabase.GetTypeCount(), 1);
  // Shrinking trims the types and their definitions together.
  EXPECT_EQ(gUserDatabase.typeDefs.size(), 1u);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DatabaseAccess, ApplyItemLayoutExtendsTypeAndData) {
  // An older layout of two items (number, text) gets a number and a text more.
  gUserDatabase.SetNumber(0, 1, 0, 5);
  gUserDatabase.SetString(0, 1, 1, "kept");
  // Item kinds 1, 1, 1 become codes 1000, 1001, 1002, and kinds 2, 2 become 2000, 2001, each
  // numbered in order within its kind. Existing values stay, and the new number item 3 takes its
  // given default of 33.
  gUserDatabase.ApplyItemLayout(0, {1, 2, 1, 1, 2}, 5, {0, 0, 0, 33, 0});
  EXPECT_EQ(gUserDatabase.types[0].itemCodes, (std::vector<int32_t>{1000, 2000, 1001, 1002, 2001}));
  EXPECT_EQ(gUserDatabase.typeDefs[0].itemNames.size(), 5u);
  EXPECT_EQ(gUserDatabase.types[0].data[1].numbers, (std::vector<int32_t>{5, 0, 33}));
  EXPECT_EQ(gUserDatabase.types[0].data[1].texts, (std::vector<std::string>{"kept", ""}));
  EXPECT_EQ(gUserDatabase.GetNumber(0, 1, 3), 33);
  EXPECT_EQ(gUserDatabase.GetString(0, 1, 4), "");
}

TEST_F(DatabaseAccess, ShapeChangesAdvanceTheCellEpoch) {
  const uint32_t before = gNumberCellEpoch;
  gUserDatabase.SetDataCount(0, 4);
  // Growing a type and replacing the whole database each move the epoch. Only the change is
  // checked, not its size.
  EXPECT_NE(gNumberCellEpoch, before);
  const uint32_t afterGrowth = gNumberCellEpoch;
  gUserDatabase = Game_Database();
  EXPECT_NE(gNumberCellEpoch, afterGrowth);
}

}  // namespace

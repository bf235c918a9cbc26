// Resetting, inserting, removing and copying data of the variable database,
// at the edges of a type and of the 10000-data limit.
#include "DatabaseTestSupport.h"

namespace {

// Variable-DB type 0 "Bag": Count (number, default 5), Label (text), Weight
// (number, default 20); ten data numbered by their Count and named "Bag/data<n>".
class VariableDbData : public DatabaseTest {
 protected:
  // Data n gets Count n and label "labeln". Weight keeps the 0 AddType gave it, so data at their
  // defaults show as Count 5 and Weight 20.
  void SetUp() override {
    DatabaseTest::SetUp();
    AddType(gVariableDatabase, "Bag", {1000, 2000, 1001}, 10);
    gVariableDatabase.typeDefs[0].itemDefaults = {5, 0, 20};
    for (int32_t data = 0; data < 10; ++data) {
      gVariableDatabase.SetNumber(0, data, 0, data);
      gVariableDatabase.SetString(0, data, 1, "label" + std::to_string(data));
    }
    // The count at load is given for type 0 only; type 1 has none, so resetting it does nothing.
    gVariableDbDataCounts = {10};
  }
  static int32_t Count(int32_t data) { return gVariableDatabase.GetNumber(0, data, 0); }
  static int32_t Weight(int32_t data) { return gVariableDatabase.GetNumber(0, data, 2); }
  static std::string Label(int32_t data) { return gVariableDatabase.GetString(0, data, 1); }
  static int32_t DataCount() { return gVariableDatabase.GetDataCount(0); }
  static std::vector<std::string> Names() { return gVariableDatabase.typeDefs[0].dataNames.ToVector(); }
};

}  // namespace

// Data 3 returns to its defaults while data 4 is untouched. Of the bad numbers, only a missing
// type and a negative data number are reported, and both reports come from the one call.
TEST_F(VariableDbData, InitSetsOneDataToItsDefaultsAndReportsBadNumbers) {
  InitVariableDbData(0, 3);
  EXPECT_EQ(Count(3), 5);
  EXPECT_EQ(Label(3), "");
  EXPECT_EQ(Weight(3), 20);
  EXPECT_EQ(Count(4), 4);
  InitVariableDbData(0, 10);  // beyond the data: nothing, no report
  InitVariableDbData(-1, 2);  // a negative type: nothing, no report
  EXPECT_TRUE(Reports().empty());
  InitVariableDbData(1, -2);
  EXPECT_EQ(Reports(), (std::vector<std::string>{
                           "DB初期化:初期化しようとしたタイプ番号1がありません|" + NO_EVENT_LOCATION + "|",
                           "DB初期化:初期化しようとしたデータ番号 -2 はマイナスです|" + NO_EVENT_LOCATION + "|"}));
}

// Data 1 returns to its default of 5, not the 1 it was set up with.
TEST_F(VariableDbData, ResetGoesBackToTheCountAtLoad) {
  gVariableDatabase.SetDataCount(0, 30);
  gVariableDatabase.SetNumber(0, 1, 0, 77);
  ResetVariableDbType(0);
  EXPECT_EQ(DataCount(), 10);
  EXPECT_EQ(Count(1), 5);
  ResetVariableDbType(1);  // no count at load: nothing
  EXPECT_TRUE(Reports().empty());
}

// Old data 2 ends up at 5, and the new data carry defaults and empty names. The insert at 15 first
// grows the 13 data to 15, then adds 2.
TEST_F(VariableDbData, InsertMovesDataAndNamesUpAndGrowsToTheInsertionPoint) {
  ASSERT_TRUE(InsertVariableDbData(0, 2, 3));
  EXPECT_EQ(DataCount(), 13);
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(Count(2), 5);
  EXPECT_EQ(Weight(4), 20);
  EXPECT_EQ(Label(4), "");
  EXPECT_EQ(Count(5), 2);
  EXPECT_EQ(Names()[2], "");
  EXPECT_EQ(Names()[5], "Bag/data2");
  ASSERT_TRUE(InsertVariableDbData(0, 15, 2));
  EXPECT_EQ(DataCount(), 17);
  EXPECT_EQ(Count(16), 5);
}

// Growth counts toward the limit: position 9995 grows the type first, so 9995 + 10 = 10005. 9990 +
// 10 is exactly 10000.
TEST_F(VariableDbData, InsertStaysWithinTenThousandDataCountingTheGrowth) {
  EXPECT_FALSE(InsertVariableDbData(0, 0, 9991));
  EXPECT_FALSE(InsertVariableDbData(0, 9995, 10));  // growth to 9995, then 10 more
  EXPECT_FALSE(InsertVariableDbData(0, -1, 1));
  EXPECT_FALSE(InsertVariableDbData(0, 1, -1));
  EXPECT_FALSE(InsertVariableDbData(3, 0, 1));
  EXPECT_EQ(DataCount(), 10);
  EXPECT_TRUE(InsertVariableDbData(0, 9990, 10));
  EXPECT_EQ(DataCount(), 10000);
}

// Old data 5 slides down to 2 while the names stay where they were. A count running past the end
// stops at the end, leaving 5 data.
TEST_F(VariableDbData, RemoveMovesDataDownAndLeavesNames) {
  ASSERT_TRUE(RemoveVariableDbData(0, 2, 3));
  EXPECT_EQ(DataCount(), 7);
  EXPECT_EQ(Count(2), 5);
  EXPECT_EQ(Label(2), "label5");
  EXPECT_EQ(Names()[2], "Bag/data2");
  ASSERT_TRUE(RemoveVariableDbData(0, 5, 100));  // up to the end
  EXPECT_EQ(DataCount(), 5);
  EXPECT_FALSE(RemoveVariableDbData(0, 5, 1));
  EXPECT_FALSE(RemoveVariableDbData(0, -1, 1));
  EXPECT_FALSE(RemoveVariableDbData(2, 0, 1));
}

// The second argument is the destination and the third is the source. Copying to 14 grows the type
// to 15, so source 15 is then out of range.
TEST_F(VariableDbData, CopyCopiesValuesNotNamesAndGrowsToTheDestination) {
  ASSERT_TRUE(CopyVariableDbData(0, 1, 7));
  EXPECT_EQ(Count(1), 7);
  EXPECT_EQ(Label(1), "label7");
  EXPECT_EQ(Names()[1], "Bag/data1");
  ASSERT_TRUE(CopyVariableDbData(0, 14, 2));
  EXPECT_EQ(DataCount(), 15);
  EXPECT_EQ(Count(14), 2);
  EXPECT_FALSE(CopyVariableDbData(0, 10000, 0));
  EXPECT_FALSE(CopyVariableDbData(0, 0, 15));
  EXPECT_FALSE(CopyVariableDbData(0, -1, 0));
  EXPECT_FALSE(CopyVariableDbData(0, 0, -1));
  EXPECT_FALSE(CopyVariableDbData(4, 0, 0));
}

// The variable-ID space, range by range and at every edge: numbers and
// strings, read and write, with the exact report texts of the bad IDs.
#include "core/Random.h"
#include "data/databases/DatabaseTestSupport.h"

namespace {

// A game with 3 common events, 100 normal variables, 5 variables in spare
// set 1 (System DB types 14 and 15), and one type of a number and a text
// with 2 data in each database.
class VariableIds : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gCommonEvents.Resize(3);
    for (int type = 0; type < 16; ++type) {
      AddType(gSystemDatabase, "S" + std::to_string(type), {1000, 2000}, type == 14 ? 100 : type == 15 ? 5 : 2);
    }
    AddType(gUserDatabase, "U", {1000, 2000}, 2);
    AddType(gVariableDatabase, "V", {1000, 2000}, 2);
    gVariables = Game_Variables();
    Game_Variables& v = gVariables;
    v.variableSets[0][0] = 10;
    v.variableSets[0][99] = 99;
    v.variableSets[1][4] = 14;
    v.stringVariables = {"s0", "s1"};
    v.commonSelfNumbers[0][0] = 500;
    v.commonSelfNumbers[2][99] = 299;
    v.commonSelfStrings[0][0] = "ce0 slot5";
    v.commonSelfStrings[0][4] = "ce0 slot9";
    gUserDatabase.SetNumber(0, 0, 0, 1000);
    gUserDatabase.SetString(0, 1, 1, "user text");
    gVariableDatabase.SetNumber(0, 0, 0, 1100);
    gSystemDatabase.SetNumber(0, 0, 0, 1300);
    gSystemDatabase.SetString(0, 0, 1, "system text");
  }

  static std::string Report(const std::string& message, const std::string& location, const std::string& detail) {
    return message + "|" + location + "|" + detail;
  }
  static std::string At(const std::string& message, const std::string& detail = "") {
    return Report(message, NO_EVENT_LOCATION, detail);
  }
};

using Reported = std::vector<std::string>;

TEST_F(VariableIds, ReadNumbers) {
  const std::string oldRange = At("読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません");
  const auto badString = [](int32_t id) {
    return At("「変数」呼び出し時の呼び出しIDが不適切です => ID " + std::to_string(id));
  };
  const auto noType = [](const std::string& database, int32_t type) {
    return At("【" + database + "】エラー：存在しないタイプ番号 " + std::to_string(type) + " を読みに行っています");
  };
  const struct {
    int32_t id;
    int32_t value;
    Reported reports;
  } cases[] = {
      {-5, -5, {}},
      {INT32_MIN, INT32_MIN, {}},
      {0, 0, {}},
      {999999, 999999, {}},
      {1000000, 0, {}},  // no map: self variables read 0
      {1499999, 0, {}},
      {1500000, 0, {oldRange}},
      {1599999, 0, {oldRange}},
      {1600000, 0, {}},  // the relative form reaching the store
      {1699999, 0, {}},
      {1999999, 0, {}},
      {2000000, 10, {}},
      {2000099, 99, {}},
      {2000100, 0, {}},  // beyond the 100 normal variables
      {2099999, 0, {}},
      {2100004, 14, {}},
      {2100005, 0, {}},
      {2999999, 0, {}},  // set 9 has no variables
      {3000000, -1, {badString(3000000)}},
      {3999999, -1, {badString(3999999)}},
      {4000000, 0, {}},
      {7999999, 0, {}},
      {8000000, 0, {}},
      {9180010, -1, {}},  // a party member beyond the followers
      {9190000, 0, {}},
      {9899999, 0, {}},
      {9900000, 0, {}},
      {9999999, 0, {}},
      {14999999, 0, {}},
      {15000000, 500, {}},
      {15000005, 0, {}},  // a string slot
      {15000009, 0, {}},
      {15000299, 299, {}},
      {15000300, 0, {}},  // common event 3 does not exist
      {15999999, 0, {}},
      {16000000, 0, {}},
      {999999999, 0, {}},
      {1000000000, 1000, {}},
      {1000000101, 0, {}},  // a text item read as a number
      {1099999999, 0, {noType("ユーザDB", 99)}},
      {1100000000, 1100, {}},
      {1200000000, 0, {}},
      {1299999999, 0, {}},
      {1300000000, 1300, {}},
      {1399999999, 0, {noType("システムDB", 99)}},
      {1400000000, 0, {}},
      {INT32_MAX, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(gVariables.GetNumber(c.id), c.value);
    EXPECT_EQ(Reports(), c.reports);
  }
}

TEST_F(VariableIds, ReadStrings) {
  const struct {
    int32_t id;
    std::string text;
    Reported reports;
  } cases[] = {
      {-5, "<<ERROR>>", {}},
      {0, "<<ERROR>>", {}},
      {999999, "<<ERROR>>", {}},
      {1000000, "<<ERROR>>", {}},
      {1500000, "<<ERROR>>", {At("読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません")}},
      {1600005, "<<ERROR>>", {}},
      {2000000, "<<ERROR>>", {}},
      {2999999, "<<ERROR>>", {}},
      {3000000, "s0", {}},
      {3000001, "s1", {}},
      {3000002, "", {}},  // beyond the list
      {3999999, "", {}},
      {4000000, "<<ERROR>>", {}},
      {8000005, "<<ERROR>>", {}},
      {9000000, "<<ERROR>>", {}},
      {9100009, "<<ERROR>>", {}},  // the graphic of an event that is not on the map
      {9189999, "<<ERROR>>", {}},
      {9900000, "", {}},
      {9999999, "", {}},
      {15000004, "<<ERROR>>", {}},
      {15000005, "ce0 slot5", {}},
      {15000009, "ce0 slot9", {}},
      {15000010, "<<ERROR>>", {}},
      {15000305, "", {}},  // common event 3 does not exist
      {15999999, "<<ERROR>>", {}},
      {16000000, "<<ERROR>>", {}},
      {1000000101, "user text", {}},
      {1000000000, "<<ERROR>>", {}},  // a number item read as a text
      {1200000001, "<<ERROR>>", {}},
      {1300000001, "system text", {}},
      {1400000000, "<<ERROR>>", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(gVariables.GetString(c.id), c.text);
    EXPECT_EQ(Reports(), c.reports);
  }
}

TEST_F(VariableIds, WriteNumbers) {
  const auto tooSmall = [](const std::string& message, int32_t id) {
    return Report(NO_EVENT_LOCATION, message, std::to_string(id));
  };
  const auto refused = [](int32_t id, int32_t value) {
    return At("格納先 " + std::to_string(id) + " 代入値 " + std::to_string(value) +
              "  変数処理:エラー、代入できません");
  };
  const struct {
    int32_t id;
    int32_t value;
    int32_t readBack;  // GetNumber afterwards
    bool stored;       // SetNumber's answer
    Reported reports;
  } cases[] = {
      {-5, 1, -5, false, {}},
      {999999, 1, 999999, false, {}},
      {1000000, 1, 0, false, {}},  // no map to store it in
      {1500000, 1, 0, false, {}},  // refused silently when written
      {1600000, 1, 0, false, {}},
      {2000000, 7, 7, true, {}},
      {2000099, 8, 8, true, {}},
      {2000100,
       9,
       0,
       false,
       {tooSmall("エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを101個に増やしてください",
                 2000100)}},
      {2100004, 5, 5, true, {}},
      {2100005,
       5,
       0,
       false,
       {tooSmall("エラー：以下の変数の保存領域が確保されていません、予備変数1のサイズを6個に増やしてください",
                 2100005)}},
      {2999999,
       5,
       0,
       false,
       {tooSmall("エラー：以下の変数の保存領域が確保されていません、予備変数9のサイズを100000個に増やしてください",
                 2999999)}},
      {3000000, 5, -1, false, {}},
      {8000000, 5, 0, false, {}},
      {9000021, 3, 3, true, {}},
      {9000142, 3, -1, false, {}},  // past the system values that can be written
      {9999999, 5, 0, false, {}},
      {15000001, 6, 6, true, {}},
      {15000005, 6, 0, false, {At("整数をコモンセルフの文字列域に代入しようとしました", "15000005")}},
      {15000299, 6, 6, true, {}},
      {15000300, 6, 0, false, {}},  // beyond the common events: nothing happens
      {16000000, 6, 0, false, {}},
      {1000000000, 4, 4, true, {}},
      {1000000101,
       4,
       0,
       false,
       {At("ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました", "格納先 1000000101")}},
      {1100000101,
       4,
       0,
       false,
       {At("可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました", "格納先 1100000101")}},
      {1300000101,
       4,
       0,
       false,
       {At("システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました", "格納先 1300000101")}},
      {1200000000, 7, 0, false, {refused(1200000000, 7)}},
      {1400000000, -7, 0, false, {refused(1400000000, -7)}},
      {INT32_MAX, 0, 0, false, {refused(INT32_MAX, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(gVariables.SetNumber(c.id, c.value), c.stored);
    EXPECT_EQ(Reports(), c.reports);
    EXPECT_EQ(gVariables.GetNumber(c.id), c.readBack);
    Reports();
  }
}

TEST_F(VariableIds, WriteStrings) {
  const auto wrongPlace = [](int32_t id) {
    return At("格納先 " + std::to_string(id) +
              " 代入値「t」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました");
  };
  const struct {
    int32_t id;
    std::string readBack;  // GetString afterwards
    Reported reports;
  } cases[] = {
      {-5, "<<ERROR>>", {wrongPlace(-5)}},
      {999999, "<<ERROR>>", {wrongPlace(999999)}},
      {1000000, "<<ERROR>>", {wrongPlace(1000000)}},
      {1499999, "<<ERROR>>", {wrongPlace(1499999)}},
      {1500000,
       "<<ERROR>>",
       {At("格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"),
        At("読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません")}},
      {1600005, "<<ERROR>>", {wrongPlace(1600005)}},
      {2999999, "<<ERROR>>", {wrongPlace(2999999)}},
      {3000000, "t", {}},
      {3000007, "t", {}},
      {3999999, "t", {}},
      {4000000, "<<ERROR>>", {wrongPlace(4000000)}},
      {9000000, "<<ERROR>>", {wrongPlace(9000000)}},
      {9100000, "<<ERROR>>", {}},  // information fields other than the graphic take no text
      {9100009, "<<ERROR>>", {}},  // no such event: nothing happens
      {9189999, "<<ERROR>>", {}},
      {9190009, "<<ERROR>>", {wrongPlace(9190009)}},
      {9899999, "<<ERROR>>", {wrongPlace(9899999)}},
      {14999999, "<<ERROR>>", {wrongPlace(14999999)}},
      {15000010, "<<ERROR>>", {At("文字列をコモンセルフの整数域に代入しようとしました", "格納先 15000010")}},
      {15000009, "t", {}},
      {15000505, "t", {}},  // beyond the common events: the text list grows
      {16000000, "<<ERROR>>", {wrongPlace(16000000)}},
      {1000000101, "t", {}},
      {1000000000,
       "<<ERROR>>",
       {At("ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました", "格納先 1000000000")}},
      {1100000000,
       "<<ERROR>>",
       {At("可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました", "格納先 1100000000")}},
      {1300000000,
       "<<ERROR>>",
       {At("システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました", "格納先 1300000000")}},
      {1200000000, "<<ERROR>>", {wrongPlace(1200000000)}},
      {1400000000, "<<ERROR>>", {wrongPlace(1400000000)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    gVariables.SetString(c.id, nullptr, "t");
    const std::string readBack = gVariables.GetString(c.id);
    EXPECT_EQ(Reports(), c.reports);
    EXPECT_EQ(readBack, c.readBack);
  }
  EXPECT_EQ(gVariables.stringVariables.size(), 1000000u);
  EXPECT_EQ(gVariables.commonSelfStrings.size(), 6u);
  EXPECT_EQ(gVariables.commonSelfNumbers.size(), 3u);  // only the text lists grow
}

// Every place a text is written holds at most STRING_SENSIBLE_BYTES: a
// longer text is not stored, the place keeps what it held, and the write
// makes one report naming the size. A text of the bound itself is stored.
TEST_F(VariableIds, NoStringTakesATextPastTheBound) {
  const size_t bound = static_cast<size_t>(STRING_SENSIBLE_BYTES);
  const std::string tooLong(bound + 1, 'x');
  const std::string refused =
      At("エラー：文字列が大きくなりすぎるため、代入を行いませんでした", std::to_string(bound + 1));
  // A string variable, a common event's text slot, cells of the user and the
  // system database, and a system string.
  for (const int32_t id : {3000001, 15000005, 1000000101, 1300000001, 9900051}) {
    SCOPED_TRACE(id);
    gVariables.SetString(id, nullptr, "kept");
    gVariables.SetString(id, nullptr, tooLong);
    EXPECT_EQ(gVariables.GetString(id), "kept");
    EXPECT_EQ(Reports(), Reported{refused});
  }
  gVariables.SetString(3000001, nullptr, std::string(bound, 'y'));
  EXPECT_EQ(gVariables.stringVariables[1].size(), bound);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VariableIds, NumberOrString) {
  const struct {
    int32_t id;
    bool number;
  } cases[] = {
      {-5, true},         {999999, true},      {1000009, true},     {1600004, true},     {1600005, false},
      {1600009, false},   {1600010, true},     {1600105, true},     {2999999, true},     {3000000, false},
      {3999999, false},   {4000000, true},     {9100009, false},    {9100008, true},     {9189999, false},
      {9199999, false},   {9199998, true},     {9200009, true},     {9900000, false},    {9999999, false},
      {15000004, true},   {15000005, false},   {15000009, false},   {15000010, true},    {16000000, true},
      {1000000000, true}, {1000000001, false}, {1000000002, false}, {1100000001, false}, {1300000000, true},
      {1200000000, true}, {1400000000, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumberVariableId(c.id), c.number) << c.id;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VariableIds, NumberCells) {
  int32_t* normal = gVariables.GetNumberCell(2000099, -1);
  ASSERT_NE(normal, nullptr);
  *normal = 123;
  EXPECT_EQ(gVariables.GetNumber(2000099), 123);
  EXPECT_EQ(gVariables.GetNumberCell(2000100, -1), nullptr);
  ASSERT_NE(gVariables.GetNumberCell(1000000000, -1), nullptr);
  EXPECT_EQ(*gVariables.GetNumberCell(1000000000, -1), 1000);
  EXPECT_EQ(gVariables.GetNumberCell(1000000001, -1), nullptr);  // a text item
  EXPECT_EQ(gVariables.GetNumberCell(1100000500, -1), nullptr);  // no growth
  // Common-event cells need a running common event.
  EXPECT_EQ(gVariables.GetNumberCell(15000000, -1), nullptr);
  EXPECT_EQ(gVariables.GetNumberCell(15000000, 2), &gVariables.commonSelfNumbers[0][0]);
  EXPECT_EQ(gVariables.GetNumberCell(1600099, 2), &gVariables.commonSelfNumbers[2][99]);
  EXPECT_EQ(gVariables.GetNumberCell(1600005, 2), nullptr);
  EXPECT_EQ(gVariables.GetNumberCell(1600100, 2), nullptr);
  EXPECT_EQ(gVariables.GetNumberCell(1600000, 3), nullptr);
  for (int32_t id : {999, 1000005, 3000000, 8000009, 9000000, 9100000, 9900000}) {
    EXPECT_EQ(gVariables.GetNumberCell(id, 0), nullptr) << id;
  }
}

TEST_F(VariableIds, MapArgumentNamesTheMapOfSelfVariables) {
  // Writing self variable 4 of event 37 on map 3 creates the lists up to it.
  const int32_t selfVariable = 1000000 + 37 * 10 + 4;
  gVariables.SetNumber(selfVariable, 42, 3);
  ASSERT_EQ(gVariables.mapSelfVariables.size(), 4u);
  EXPECT_EQ(gVariables.mapSelfVariables[3].size(), 38u);
  EXPECT_EQ(gVariables.mapSelfVariables[3][37].size(), 5u);
  EXPECT_EQ(gVariables.GetNumber(selfVariable, 3), 42);
  EXPECT_EQ(gVariables.GetNumber(1000000 + 37 * 10 + 9, 3), 0);
  // Without a map the current map (none yet) is used.
  EXPECT_EQ(gVariables.GetNumber(selfVariable), 0);
  EXPECT_EQ(gVariables.GetNumber(selfVariable, VARIABLE_CURRENT_MAP), 0);
  // Literals and database IDs ignore the map.
  for (int32_t id : {-5, 999999}) EXPECT_EQ(gVariables.GetNumber(id, 3), id);
  gVariables.SetNumber(1000000000, 1, 3);
  EXPECT_EQ(gVariables.GetNumber(1000000000, 3), gVariables.GetNumber(1000000000));
}

TEST_F(VariableIds, RandomNumbersDrawOnceEach) {
  Random(RANDOM_SET_SEED, 12345);
  EXPECT_EQ(gVariables.GetNumber(8000000), 0);
  const int32_t afterOne = Random(RANDOM_GET_SEED);
  Random(RANDOM_SET_SEED, 12345);
  EXPECT_EQ(Random(RANDOM_NEXT), afterOne);  // the read drew exactly once

  for (int draw = 0; draw < 20; ++draw) {
    const int32_t seed = Random(RANDOM_GET_SEED);
    const int32_t value = gVariables.GetNumber(8000009);
    Random(RANDOM_SET_SEED, seed);
    EXPECT_EQ(value, static_cast<int32_t>(static_cast<uint32_t>(Random(RANDOM_NEXT)) % 10u));
  }
  // The widest range cannot overflow.
  const int32_t wide = gVariables.GetNumber(8999999);
  EXPECT_GE(wide, 0);
  EXPECT_LE(wide, 999999);
}

TEST_F(VariableIds, VariableDbGrowsOnReadUnlessOverridden) {
  // Data 50 of type 0 with 2 data: the type grows to 51 data first.
  EXPECT_EQ(gVariables.GetNumber(1100000000 + 50 * 100 + 0), 0);
  EXPECT_EQ(gVariableDatabase.GetDataCount(0), 51);
  EXPECT_EQ(gVariables.GetString(1100000000 + 60 * 100 + 1), "");
  EXPECT_EQ(gVariableDatabase.GetDataCount(0), 61);
  // User and System DB reads do not grow; writes grow all three.
  gVariables.GetNumber(1000000000 + 5 * 100);
  EXPECT_EQ(gUserDatabase.GetDataCount(0), 2);
  Reports();
  gVariables.SetNumber(1300000000 + 7 * 100, 3);
  EXPECT_EQ(gSystemDatabase.GetDataCount(0), 8);
  EXPECT_EQ(gVariables.GetNumber(1300000000 + 7 * 100), 3);

  // A save slot's variable DB stands in for the live one, without growth on read.
  Game_Database slot;
  AddType(slot, "V", {1000, 2000}, 1);
  slot.SetNumber(0, 0, 0, 77);
  EXPECT_EQ(gVariables.GetNumber(1100000000, &slot), 77);
  EXPECT_EQ(gVariables.GetNumber(1100000000 + 3 * 100, &slot), 0);
  EXPECT_EQ(slot.GetDataCount(0), 1);
  Reports();
  gVariables.SetNumber(1100000000 + 3 * 100, 8, &slot);
  EXPECT_EQ(slot.GetDataCount(0), 4);
  EXPECT_EQ(slot.GetNumber(0, 3, 0), 8);
  gVariables.SetString(1100000000 + 1, &slot, "slot text");
  EXPECT_EQ(gVariables.GetString(1100000000 + 1, &slot), "slot text");
  // The override does not reach the other databases.
  EXPECT_EQ(gVariables.GetNumber(1000000000, &slot), 1000);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(VariableIds, ResetSizesTheSetsFromTheSystemDatabase) {
  EXPECT_EQ(gVariables.variableSets.size(), 10u);
  EXPECT_EQ(gVariables.variableSets[0].size(), 100u);
  EXPECT_EQ(gVariables.variableSets[1].size(), 5u);
  EXPECT_EQ(gVariables.variableSets[2].size(), 0u);  // type 16 is missing
  EXPECT_EQ(gVariables.commonSelfNumbers.size(), 3u);
  EXPECT_EQ(gVariables.commonSelfNumbers[1].size(), 100u);
  EXPECT_EQ(gVariables.commonSelfStrings[1].size(), 5u);
  // With fewer than 16 System DB types every set stays empty.
  gSystemDatabase.SetTypeCount(15);
  gVariables.Reset();
  for (const auto& set : gVariables.variableSets) EXPECT_TRUE(set.empty());
  const uint32_t epoch = gNumberCellEpoch;
  gVariables = Game_Variables();
  EXPECT_NE(gNumberCellEpoch, epoch);
  EXPECT_EQ(gVariables.system, &gSystem);
}

}  // namespace

// The variable store's save section: the documented size of a fresh store,
// byte-exact round trips, older saves and damaged sections.
#include "core/Random.h"
#include "data/SaveStream.h"
#include "data/databases/DatabaseTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

class VariablesSave : public DatabaseTest {
 protected:
  bool Load(Game_Variables& variables, const Bytes& bytes, bool restoreSeed = false,
            int16_t version = SAVE_FORMAT_VERSION) {
    stream_.StartReading(bytes, 0, version);
    return variables.LoadState(stream_, restoreSeed);
  }
  SaveStream stream_;
};

TEST_F(VariablesSave, FreshStoreWithOneCommonEventTakes491Bytes) {
  gCommonEvents.Resize(1);
  const Game_Variables fresh;
  Random(RANDOM_SET_SEED, 4242);
  const Bytes bytes = SaveSection(fresh);
  // Seed 4; no maps 4; ten empty sets 4 + 10 x 4; no strings 4; one common
  // event of 100 numbers 4 + 1 + 400; and of 5 empty texts 4 + 1 + 5 x 5.
  ASSERT_EQ(bytes.size(), 491u);
  EXPECT_EQ(Int32At(bytes, 0), 4242);
  EXPECT_EQ(Int32At(bytes, 4), 0);
  EXPECT_EQ(Int32At(bytes, 8), 10);
  EXPECT_EQ(Int32At(bytes, 52), 0);
  EXPECT_EQ(Int32At(bytes, 56), 1);
  EXPECT_EQ(bytes[60], 100);
  EXPECT_EQ(Int32At(bytes, 461), 1);
  EXPECT_EQ(bytes[465], 5);
  EXPECT_EQ(Int32At(bytes, 466), 1);  // an empty text: its NUL
}

TEST_F(VariablesSave, RoundTripIsByteExact) {
  gCommonEvents.Resize(2);
  for (int type = 0; type < 16; ++type) AddType(gSystemDatabase, "S", {1000}, type == 14 ? 20 : 3);
  Game_Variables store;
  store.SetNumber(1000000 + 5 * 10 + 9, -9, 2);
  store.SetNumber(2000019, 19);
  store.SetNumber(2100002, 2);
  store.SetString(3000003, nullptr,
                  "勇者\x01\x03"
                  "abc");
  // Longer than 32000 bytes: written whole.
  store.SetString(3000004, nullptr, std::string(40000, 'y'));
  store.SetNumber(15000199, 199);
  store.SetString(15000109, nullptr, "ce1 slot9");
  Random(RANDOM_SET_SEED, 777);
  const Bytes saved = SaveSection(store);

  Random(RANDOM_SET_SEED, 1);
  Game_Variables loaded;
  ASSERT_TRUE(Load(loaded, saved, true));
  EXPECT_EQ(stream_.Position(), stream_.End());
  EXPECT_EQ(Random(RANDOM_GET_SEED), 777);
  EXPECT_EQ(SaveSection(loaded), saved);
  EXPECT_EQ(loaded.GetString(3000004).size(), 40000u);
  EXPECT_EQ(loaded.GetNumber(1000059, 2), -9);
  EXPECT_EQ(loaded.GetNumber(15000199), 199);

  // Without the flag the seed stays.
  Random(RANDOM_SET_SEED, 5);
  ASSERT_TRUE(Load(loaded, saved, false));
  EXPECT_EQ(Random(RANDOM_GET_SEED), 5);
}

TEST_F(VariablesSave, ListsOfTheGameStayWhenTheSaveHoldsFewer) {
  gCommonEvents.Resize(3);
  for (int type = 0; type < 16; ++type) AddType(gSystemDatabase, "S", {1000}, type == 14 ? 100 : 1);
  // A save of a smaller game: 5 normal variables, 3 strings, one common event.
  gCommonEvents.Resize(1);
  gSystemDatabase.types[14].data.resize(5);
  Game_Variables small;
  small.SetNumber(2000004, 4);
  for (int index = 0; index < 3; ++index) small.SetString(3000000 + index, nullptr, "saved");
  small.SetNumber(15000000, 1);
  const Bytes saved = SaveSection(small);

  gCommonEvents.Resize(3);
  gSystemDatabase.types[14].data.resize(100);
  Game_Variables live;
  live.SetNumber(2000050, 50);
  for (int index = 0; index < 10; ++index) live.SetString(3000000 + index, nullptr, "live");
  ASSERT_TRUE(Load(live, saved));
  EXPECT_EQ(live.variableSets[0].size(), 100u);
  EXPECT_EQ(live.GetNumber(2000004), 4);
  EXPECT_EQ(live.GetNumber(2000050), 0);  // entries after the saved ones are cleared
  ASSERT_EQ(live.stringVariables.size(), 10u);
  EXPECT_EQ(live.stringVariables[2], "saved");
  EXPECT_EQ(live.stringVariables[3], "");
  EXPECT_EQ(live.stringVariables[9], "");
  ASSERT_EQ(live.commonSelfNumbers.size(), 3u);
  EXPECT_EQ(live.commonSelfNumbers[2].size(), 100u);
  EXPECT_EQ(live.commonSelfStrings.size(), 3u);
}

TEST_F(VariablesSave, SavesBeforeVersion111HaveShortTextLengths) {
  SaveStream old;
  old.StartWriting(64);
  old.WriteInt32(1);  // seed
  old.WriteInt32(0);  // maps
  old.WriteInt32(0);  // sets
  old.WriteInt32(1);  // strings
  old.WriteString16("old");
  old.WriteInt32(1);  // common events: one with 2 numbers
  old.WriteByte(2);
  old.WriteInt32(7);
  old.WriteInt32(8);
  old.WriteInt32(1);  // and one text
  old.WriteByte(1);
  old.WriteString16("t");
  const size_t size = static_cast<size_t>(old.Position());
  Bytes bytes = old.TakeBuffer();
  bytes.resize(size);

  Game_Variables loaded;
  ASSERT_TRUE(Load(loaded, bytes, false, 110));
  EXPECT_EQ(loaded.GetString(3000000), "old");
  // Short common-event lists are made whole, so that every slot an ID names exists.
  ASSERT_EQ(loaded.commonSelfNumbers.size(), 1u);
  EXPECT_EQ(loaded.commonSelfNumbers[0].size(), 100u);
  EXPECT_EQ(loaded.GetNumber(15000001), 8);
  EXPECT_EQ(loaded.GetNumber(15000099), 0);
  EXPECT_EQ(loaded.GetString(15000005), "t");
  EXPECT_EQ(loaded.GetString(15000009), "");
}

TEST_F(VariablesSave, DamagedSections) {
  gCommonEvents.Resize(1);
  Game_Variables store;
  store.SetString(3000001, nullptr, "text");
  store.SetNumber(15000000, 3);
  const Bytes saved = SaveSection(store);
  // Every cut ends with the overrun flag set, and nothing is read past the end.
  for (size_t cut = 0; cut < saved.size(); ++cut) {
    Game_Variables loaded;
    EXPECT_FALSE(Load(loaded, Bytes(saved.begin(), saved.begin() + static_cast<long>(cut)))) << cut;
    EXPECT_TRUE(stream_.HasOverrun()) << cut;
  }
  const auto withCounts = [](std::vector<int32_t> values) {
    Bytes bytes;
    for (int32_t value : values) {
      for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    }
    return bytes;
  };
  const struct {
    const char* name;
    Bytes bytes;
    bool overrun;
  } cases[] = {
      {"maps beyond the data", withCounts({0, 0x7FFFFFFF}), true},
      {"events beyond the data", withCounts({0, 1, 0x7FFFFFFF}), true},
      {"negative map count ends the section", withCounts({0, -1}), false},
      {"set count over 9999 ends the section", withCounts({0, 0, 10000}), false},
      {"set size beyond the data", withCounts({0, 0, 1, 0x40000000}), true},
      {"strings beyond the data", withCounts({0, 0, 0, 0x7FFFFFFF}), true},
      {"common events over 10000 end the section", withCounts({0, 0, 0, 0, 10001}), false},
      {"negative common events end the section", withCounts({0, 0, 0, 0, -1}), false},
      {"negative text lists are damage", withCounts({0, 0, 0, 0, 0, -1}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game_Variables loaded;
    EXPECT_FALSE(Load(loaded, c.bytes));
    EXPECT_EQ(stream_.HasOverrun(), c.overrun);
  }
}

}  // namespace

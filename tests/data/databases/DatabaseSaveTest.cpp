// The variable database's save section: its exact bytes, byte-exact round
// trips, older saves extended to the game's layout, and damaged sections.
#include "DatabaseTestSupport.h"
#include "data/SaveStream.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

class DatabaseSave : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    gDataFolderName = folder_.Path() + "/Data/";
    // The game's variable DB: type 0 with a number, a text and a number
    // (default 20); type 1 with one text.
    game_ = Game_Database();
    AddType(game_, "Vars", {1000, 2000, 1001}, 2);
    AddType(game_, "Names", {2000}, 1);
    InstallGameFiles(fixture::DataFileOptions());
  }
  // Writes the game's CDataBase files and loads them as start-up does.
  void InstallGameFiles(const fixture::DataFileOptions& options) {
    ASSERT_TRUE(fixture::WriteDatabaseFolder(folder_.Path(), "CDataBase", game_, options));
    ASSERT_TRUE(fixture::WriteDatabaseFolder(folder_.Path(), "DataBase", Game_Database()));
    ASSERT_TRUE(fixture::WriteDatabaseFolder(folder_.Path(), "SysDataBase", Game_Database()));
    LoadDatabases(false);
    Reports();
  }
  bool LoadSection(Game_Database& database, const fixture::Bytes& bytes, SaveStream& stream) {
    stream.StartReading(bytes, 0, SAVE_FORMAT_VERSION);
    return database.LoadState(stream);
  }

  fixture::TempFolder folder_{"database_save_test"};
  Game_Database game_;
};

TEST_F(DatabaseSave, SectionBytes) {
  Game_Database database;
  AddType(database, "T", {2000, 1000}, 1);
  database.types[0].dataNameSource = 30001;
  database.types[0].recordMarker = -1;
  database.types[0].data[0].texts = {"ab"};
  database.types[0].data[0].numbers = {-2};
  const fixture::Bytes expected = {
      0x6F,                                // section mark
      1,    0,    0,    0,                 // types
      0xFE, 0xFF, 0xFF, 0xFF,              // marker -2
      0x31, 0x75, 0,    0,                 // name source 30001
      2,    0,    0,    0,                 // items
      0xD0, 0x07, 0,    0,                 // 2000
      0xE8, 0x03, 0,    0,                 // 1000
      1,    0,    0,    0,                 // data
      0xFE, 0xFF, 0xFF, 0xFF,              // the number -2
      3,    0,    0,    0,    'a', 'b', 0  // the text
  };
  EXPECT_EQ(SaveSection(database), expected);
  // The type keeps the marker it was saved with.
  EXPECT_EQ(database.types[0].recordMarker, -2);
}

TEST_F(DatabaseSave, RoundTripIsByteExact) {
  gVariableDatabase.SetNumber(0, 1, 2, -77);
  gVariableDatabase.SetString(0, 1, 1,
                              "勇者\x01\x03"
                              "abc");
  gVariableDatabase.SetDataCount(1, 40);
  gVariableDatabase.SetString(1, 39, 0, std::string(40000, 'x'));
  const fixture::Bytes saved = SaveSection(gVariableDatabase);

  Game_Database loaded;
  SaveStream stream;
  ASSERT_TRUE(LoadSection(loaded, saved, stream));
  EXPECT_EQ(stream.Position(), stream.End());
  EXPECT_EQ(SaveSection(loaded), saved);
  EXPECT_EQ(loaded.GetNumber(0, 1, 2), -77);
  EXPECT_EQ(loaded.GetString(1, 39, 0).size(), 40000u);
  // The definitions come from the game's files.
  EXPECT_EQ(loaded.typeDefs.size(), 2u);
  EXPECT_EQ(loaded.GetTypeName(1), "Names");
}

TEST_F(DatabaseSave, OlderSaveGetsTheGameTypesAndItems) {
  // A save made when the game had one type of two items (number, text).
  Game_Database old;
  AddType(old, "Vars", {1000, 2000}, 3);
  old.SetNumber(0, 2, 0, 5);
  old.SetString(0, 2, 1, "kept");
  Game_Database loaded;
  SaveStream stream;
  ASSERT_TRUE(LoadSection(loaded, SaveSection(old), stream));
  ASSERT_EQ(loaded.GetTypeCount(), 2);
  EXPECT_EQ(loaded.types[0].itemCodes, (std::vector<int32_t>{1000, 2000, 1001}));
  EXPECT_EQ(loaded.GetNumber(0, 2, 0), 5);
  EXPECT_EQ(loaded.GetString(0, 2, 1), "kept");
  EXPECT_EQ(loaded.GetNumber(0, 2, 2), 20);  // the new item at its default
  EXPECT_EQ(loaded.GetDataCount(1), 1);      // the new type is fresh
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DatabaseSave, DefinitionsAreReadAsTheGameFilesAreStored) {
  // The game's CDataBase is Form B with seed 5; the User DB is plain (seed 0).
  InstallGameFiles(fixture::DataFileOptions::FormB(1, 2, 3, {5}));
  Game_Database loaded;
  SaveStream stream;
  ASSERT_TRUE(LoadSection(loaded, SaveSection(gVariableDatabase), stream));
  EXPECT_EQ(loaded.GetTypeName(0), "Vars");
  EXPECT_EQ(loaded.typeDefs[0].itemDefaults, (std::vector<int32_t>{0, 10, 20}));
}

TEST_F(DatabaseSave, DamagedSectionsSetTheOverrunFlag) {
  const fixture::Bytes saved = SaveSection(gVariableDatabase);
  for (size_t cut = 0; cut < saved.size(); ++cut) {
    Game_Database loaded;
    SaveStream stream;
    EXPECT_FALSE(LoadSection(loaded, fixture::Bytes(saved.begin(), saved.begin() + static_cast<long>(cut)), stream))
        << cut;
    EXPECT_TRUE(stream.HasOverrun()) << cut;
  }
  // Counts that the section cannot hold are not used to size anything.
  const std::vector<fixture::Bytes> hostile = {
      {0x6F, 0xFF, 0xFF, 0xFF, 0x7F},              // types
      {0x6F, 0xFF, 0xFF, 0xFF, 0xFF},              // negative types
      {0x6F, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},  // items
      {0x6F, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
      {0x6F, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},  // data of an item-less type
      {0x6F, 1, 0, 0, 0, 1, 0, 0, 0, 0xE8, 3, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
  };
  for (const fixture::Bytes& bytes : hostile) {
    Game_Database loaded;
    SaveStream stream;
    EXPECT_FALSE(LoadSection(loaded, bytes, stream));
    EXPECT_TRUE(stream.HasOverrun());
  }
}

}  // namespace

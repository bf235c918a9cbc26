// The database files through the fixture writer and back, in every header
// form, and damaged files: wrong bytes, broken-off files and counts that no
// file could hold.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DatabaseTestSupport.h"
#include "core/text/CharsetTable.h"
#include "data/DataFileReader.h"
#include "data/DataMessages.h"
#include "data/Game_DatabaseFile.h"
#include "tools/fixture/DatabaseWriter.h"
#include "tools/fixture/TempFolder.h"

namespace {

// A database that uses every field of both files.
Game_Database SampleDatabase() {
  // Three types with item codes 1000 and 1001 for numbers and 2000 for texts, and three, two and
  // zero data, so that the writer has both value kinds and an empty type to encode.
  Game_Database database;
  AddType(database, "勇者", {1000, 2000, 1001}, 3);
  AddType(database, "Items", {2000}, 2);
  AddType(database, "NoData", {1000, 1001}, 0);
  // A negative number and the largest int32 check the sign and the full 32-bit range through the
  // writer and the reader.
  database.types[0].data[1].numbers = {-5, 2147483647};
  // Text outside ASCII, so the UTF-8 and Shift-JIS forms each have to encode it and decode it
  // back.
  database.types[0].data[2].texts = {"剣／ハロー"};
  database.types[1].data[0].texts = {"potion"};
  database.types[1].dataNameSource = 1;
  // Type 2 has no data, and this checks that its record marker still survives the round trip.
  database.types[2].recordMarker = -1;  // the marker form without a name source
  database.typeDefs[0].memo = "memo of 勇者";
  // Indexes 0 and 99 fill the two ends of the setting bytes. Index 99 is also the last byte that
  // the 120-byte definition test below checks.
  database.typeDefs[0].itemSettingBytes[0] = 3;
  database.typeDefs[0].itemSettingBytes[99] = 250;
  // Each per-item list has one entry for each of type 0's three items, so none of them is cut
  // short when it is read back.
  database.typeDefs[0].itemTexts = {"a", "b", "c"};
  database.typeDefs[0].itemStringLists = {{"x", "y"}, {}, {"z"}};
  database.typeDefs[0].itemValueLists = {{1, 2}, {}, {-3}};
  database.typeDefs[0].itemDefaults = {7, 0, -7};
  return database;
}

// Compares the loaded database with the one handed to the writer field by field, so a failure
// names the type or definition that differs. Pass withItemSettings as false for files that hold no
// per-item settings; then only the defaults are checked, and they must be zeros.
void ExpectSameContent(const Game_Database& read, const Game_Database& written, bool withItemSettings) {
  ASSERT_EQ(read.types.size(), written.types.size());
  for (size_t type = 0; type < written.types.size(); ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    const Game_DatabaseType& a = read.types[type];
    const Game_DatabaseType& b = written.types[type];
    EXPECT_EQ(a.itemCodes, b.itemCodes);
    EXPECT_EQ(a.recordMarker, b.recordMarker);
    EXPECT_EQ(a.dataNameSource, b.dataNameSource);
    ASSERT_EQ(a.data.size(), b.data.size());
    for (size_t data = 0; data < b.data.size(); ++data) {
      EXPECT_EQ(a.data[data].numbers, b.data[data].numbers);
      EXPECT_EQ(a.data[data].texts, b.data[data].texts);
    }
  }
  ASSERT_EQ(read.typeDefs.size(), written.typeDefs.size());
  for (size_t type = 0; type < written.typeDefs.size(); ++type) {
    SCOPED_TRACE("definition " + std::to_string(type));
    const Game_DatabaseTypeDef& a = read.typeDefs[type];
    const Game_DatabaseTypeDef& b = written.typeDefs[type];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.memo, b.memo);
    EXPECT_EQ(a.itemNames, b.itemNames);
    EXPECT_EQ(a.dataNames, b.dataNames);
    // Here the item settings are not compared at all; only the defaults must be one zero per item
    // name.
    if (!withItemSettings) {
      // Files before version 0xC1 end each definition after its memo.
      EXPECT_EQ(a.itemDefaults, std::vector<int32_t>(b.itemNames.size(), 0));
      continue;
    }
    EXPECT_EQ(a.itemSettingBytes, b.itemSettingBytes);
    EXPECT_EQ(a.itemTexts, b.itemTexts);
    EXPECT_EQ(a.itemStringLists, b.itemStringLists);
    EXPECT_EQ(a.itemValueLists, b.itemValueLists);
    EXPECT_EQ(a.itemDefaults, b.itemDefaults);
  }
}

// One parameter of the form test: a printable name that becomes the test name, the writer's header
// options, and the version byte of the file.
struct FileForm {
  const char* name;
  fixture::DataFileOptions options;
  uint8_t version;
};

// Builds the nine forms: plain, scrambled and form B, each in UTF-8 and Shift-JIS, plus form B
// without a seed block and the two older versions.
std::vector<FileForm> AllForms() {
  std::vector<FileForm> forms;
  // Every form uses charset 1, which matches what SetUp stores in gDataCharset. The version is
  // 0xC2 unless a case gives another one.
  auto add = [&](const char* name, fixture::DataFileOptions options, bool utf8, uint8_t version = 0xC2) {
    options.utf8 = utf8;
    options.charset = 1;
    forms.push_back({name, options, version});
  };
  for (const bool utf8 : {true, false}) {
    add(utf8 ? "plain utf-8" : "plain shift-jis", {}, utf8);
    add(utf8 ? "scrambled utf-8" : "scrambled shift-jis", fixture::DataFileOptions::Scrambled(0x11, 0x22, 0x33), utf8);
    // The seed byte 0xF0 is -16: the definitions are scrambled from srand(-16).
    add(utf8 ? "form B utf-8" : "form B shift-jis", fixture::DataFileOptions::FormB(0x5A, 0, 0xC3, {0xF0, 9}), utf8);
  }
  // With an empty block there is no seed byte, so RoundTripThroughTheWriter expects projectSeed 0
  // for this form.
  add("form B without a block (seed 0)", fixture::DataFileOptions::FormB(1, 2, 3, {}), true);
  // Version 0xC0 files carry no item settings, so ExpectSameContent only checks their defaults.
  add("version 0xC0", {}, true, 0xC0);
  add("version 0xC1", fixture::DataFileOptions::Scrambled(0, 0, 9), true, 0xC1);
  return forms;
}

class DatabaseFile : public DatabaseTest {
 protected:
  // Points the data folder at the temporary folder, so Load("BasicData/DataBase") reads
  // <temp>/Data/BasicData/DataBase.dat and DataBase.project.
  void SetUp() override {
    DatabaseTest::SetUp();
    gDataCharset = 1;
    gDataFolderName = folder_.Path() + "/Data/";
  }
  // Writes the values as .dat and the definitions as .project, the pair that one Load call reads.
  void WriteFiles(const std::string& baseName, const fixture::Bytes& values, const fixture::Bytes& definitions) {
    ASSERT_TRUE(fixture::WriteFixtureFile(folder_.Path(), "Data/BasicData/" + baseName + ".dat", values));
    ASSERT_TRUE(fixture::WriteFixtureFile(folder_.Path(), "Data/BasicData/" + baseName + ".project", definitions));
  }

  fixture::TempFolder folder_{"database_file_test"};
};

class DatabaseFileForms : public DatabaseFile, public testing::WithParamInterface<FileForm> {};

// Writes the sample with one form, loads it back, and checks both the content and the header form
// that the reader recorded.
TEST_P(DatabaseFileForms, RoundTripThroughTheWriter) {
  const Game_Database written = SampleDatabase();
  const fixture::DatabaseFiles files = fixture::WriteDatabaseFiles(written, GetParam().options, GetParam().version);
  WriteFiles("DataBase", files.values, files.definitions);
  Game_Database read;
  ASSERT_TRUE(read.Load("BasicData/DataBase"));
  // Item settings are compared only from version 0xC1 on. For 0xC0 the defaults must read as
  // zeros.
  ExpectSameContent(read, written, GetParam().version >= 0xC1);
  const bool formB = GetParam().options.form == DataHeaderForm::DATA_HEADER_FORM_B;
  EXPECT_EQ(read.fileForm.projectScrambled, formB);
  // Only form B scrambles the definitions. Its seed is the signed first block byte (0xF0 gives
  // -16), or 0 when the block is empty.
  EXPECT_EQ(read.fileForm.projectSeed, formB && !GetParam().options.formBBlock.empty() ? -16 : 0);
  EXPECT_EQ(read.fileForm.version, GetParam().version);
  EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(AllForms, DatabaseFileForms, testing::ValuesIn(AllForms()),
                         [](const testing::TestParamInfo<FileForm>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so "form B
                           // utf-8" becomes "form_B_utf_8".
                           for (const char c : std::string(info.param.name)) name += std::isalnum(c) ? c : '_';
                           return name;
                         });

// Unscrambles six zero bytes with each seed and expects the listed draws back byte for byte.
TEST(DatabaseProjectScramble, FollowsTheRuntimeGeneratorFromTheSignedSeed) {
  // Low bytes of the first draws after srand(0), srand(1) and srand(-16).
  const struct {
    // The seed is int8_t, so the byte 0xF0 reaches UnscrambleProjectBytes as -16 and not as 240.
    int8_t seed;
    std::vector<uint8_t> stream;
  } cases[] = {{0, {0x26, 0x27, 0xF6, 0x85, 0x97, 0x15}},
               {1, {0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C}},
               {-16, {0xF2, 0x61, 0x73, 0x90, 0xEE, 0xA9}}};
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(6, 0);
    UnscrambleProjectBytes(bytes, c.seed);
    // The int cast prints the seed as a number rather than as a character.
    EXPECT_EQ(bytes, c.stream) << int(c.seed);
  }
}

TEST_F(DatabaseFile, RecordForms) {
  // A type record starting with -1 has no name source; one with -5 has the next
  // value as its source; one starting with the item count has neither.
  Game_Database written;
  AddType(written, "a", {1000}, 1);
  AddType(written, "b", {1000}, 1);
  AddType(written, "c", {1000}, 1);
  // Writes each of the three record forms once: marker -1, marker -5 followed by a name source,
  // and marker 0, which makes the writer put the item count first.
  written.types[0].recordMarker = -1;
  written.types[1].recordMarker = -5;
  written.types[1].dataNameSource = 20003;
  written.types[2].recordMarker = 0;
  written.types[2].dataNameSource = 0;
  WriteFiles("DataBase", fixture::WriteDatabaseValues(written, {}), fixture::WriteDatabaseDefinitions(written, {}));
  Game_Database read;
  ASSERT_TRUE(read.Load("BasicData/DataBase"));
  EXPECT_EQ(read.types[0].recordMarker, -1);
  EXPECT_EQ(read.types[0].dataNameSource, 0);
  EXPECT_EQ(read.types[1].recordMarker, -5);
  EXPECT_EQ(read.types[1].dataNameSource, 20003);
  // The item codes must still be read correctly after a record without a marker.
  EXPECT_EQ(read.types[2].recordMarker, -2);  // the default: the record carried no marker
  EXPECT_EQ(read.types[2].itemCodes, std::vector<int32_t>{1000});
}

// Values written with 0xC3 as the opening version byte: Load fails before reading any type, and it
// prints nothing.
TEST_F(DatabaseFile, WrongVersionLeavesTheDatabaseEmptyAndSilent) {
  const Game_Database written = SampleDatabase();
  WriteFiles("DataBase", fixture::WriteDatabaseValues(written, {}, 0xC3, 0xC2),
             fixture::WriteDatabaseDefinitions(written, {}));
  Game_Database read;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(read.Load("BasicData/DataBase"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(read.types.empty());
  EXPECT_TRUE(read.typeDefs.empty());
}

// Only the closing byte is wrong. The types read before it stay loaded, the definitions are never
// read, and the damage message box goes to stderr.
TEST_F(DatabaseFile, WrongClosingByteKeepsTheTypesWithoutDefinitions) {
  const Game_Database written = SampleDatabase();
  WriteFiles("DataBase", fixture::WriteDatabaseValues(written, {}, 0xC2, 0x00),
             fixture::WriteDatabaseDefinitions(written, {}));
  Game_Database read;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(read.Load("BasicData/DataBase"));
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "MessageBox: MsgBox\nデータベースファイル\nBasicData/DataBaseが\n破損しているか、バージョンが古い可能性があります。\n");
  EXPECT_EQ(read.types.size(), written.types.size());
  EXPECT_TRUE(read.typeDefs.empty());
}

// Cuts both files at many lengths. Load must fail every time, and anything it kept must be whole.
TEST_F(DatabaseFile, BrokenOffFilesKeepWhatWasReadWholly) {
  const Game_Database written = SampleDatabase();
  const fixture::DatabaseFiles files = fixture::WriteDatabaseFiles(written, {});
  // Every cut of the values file, and of the definitions file, loads without
  // reading past the end; types are whole or absent.
  for (size_t cut = 11; cut < files.values.size(); cut += 3) {
    WriteFiles("DataBase", fixture::Bytes(files.values.begin(), files.values.begin() + static_cast<long>(cut)),
               files.definitions);
    Game_Database read;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read.Load("BasicData/DataBase")) << cut;
    // Ends the capture started above and throws the output away; each CaptureStderr needs this
    // matching call.
    testing::internal::GetCapturedStderr();
    for (const Game_DatabaseType& type : read.types) {
      for (const Game_DatabaseData& data : type.data) {
        EXPECT_EQ(data.numbers.size(), static_cast<size_t>(type.CountItemsOfKind(DB_ITEM_KIND_NUMBER)));
      }
    }
  }
  // The values file is whole here, so all types stay loaded however little of the definitions file
  // remains, even at cut 0.
  for (size_t cut = 0; cut < files.definitions.size(); cut += 5) {
    WriteFiles("DataBase", files.values,
               fixture::Bytes(files.definitions.begin(), files.definitions.begin() + static_cast<long>(cut)));
    Game_Database read;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read.Load("BasicData/DataBase")) << cut;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.types.size(), written.types.size());
  }
}

// A file whose counts claim far more than it holds: nothing is sized from them.
TEST_F(DatabaseFile, CountsBeyondTheFileAreDamage) {
  // Each body starts with the type count. For example, "data count" reads as one type, one item,
  // code 1000, then 0x7FFFFFFF data. Load must report damage rather than reserve space for that
  // many entries.
  struct {
    const char* name;
    std::vector<int32_t> body;  // after the version byte
  } cases[] = {
      {"type count", {0x7FFFFFFF}},
      {"item count", {1, 0x7FFFFFFF}},
      {"marked item count", {1, -2, 0, 0x40000000}},
      {"negative item count", {1, -2, 0, -4}},
      {"data count", {1, 1, 1000, 0x7FFFFFFF}},
      {"data count of an item-less type", {1, 0, 0x7FFFFFFF}},
      {"string length", {1, 1, 2000, 1, 0x7FFFFFF0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The values file is built by hand: the version byte, then the body, then a closing 0xC2.
    fixture::DataFileWriter writer(fixture::DataFileLayout::DATA_LAYOUT_TEN_BYTE, 'M', {});
    writer.WriteByte(0xC2);
    for (int32_t value : c.body) writer.WriteInt32(value);
    writer.WriteByte(0xC2);
    // The definitions come from an empty database, so the values body alone decides the outcome.
    WriteFiles("DataBase", writer.Finish(), fixture::WriteDatabaseDefinitions(Game_Database(), {}));
    Game_Database read;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read.Load("BasicData/DataBase"));
    // The report must contain the same damage word as the closing-byte message above.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("破損"), std::string::npos);
    EXPECT_TRUE(read.types.empty());
  }
}

TEST_F(DatabaseFile, DefinitionCountsBeyondTheItemsAreReadButNotKept) {
  // One type of two items whose definition carries 120 setting bytes and
  // three of every per-item list.
  Game_Database written;
  AddType(written, "T", {1000, 2000}, 1);
  // The fields are written in the order the reader expects: type count, type name, item names,
  // data names, memo, setting bytes, texts, string lists, value lists, defaults.
  fixture::DataFileWriter definitions(fixture::DataFileLayout::DATA_LAYOUT_NONE, 0, {});
  definitions.WriteInt32(1);
  definitions.WriteString("T");
  definitions.WriteInt32(2);
  definitions.WriteString("i0");
  definitions.WriteString("i1");
  definitions.WriteInt32(1);
  definitions.WriteString("d0");
  definitions.WriteString("memo");
  definitions.WriteInt32(120);
  // Byte i is written as i, so reading 99 at index 99 shows the bytes are kept in their order.
  for (int i = 0; i < 120; ++i) definitions.WriteByte(static_cast<uint8_t>(i));
  definitions.WriteInt32(3);
  for (const char* text : {"t0", "t1", "t2"}) definitions.WriteString(text);
  definitions.WriteInt32(3);
  for (int i = 0; i < 3; ++i) {
    definitions.WriteInt32(1);
    definitions.WriteString("s" + std::to_string(i));
  }
  definitions.WriteInt32(3);
  for (int i = 0; i < 3; ++i) {
    definitions.WriteInt32(1);
    definitions.WriteInt32(i);
  }
  definitions.WriteInt32(3);
  for (int i = 0; i < 3; ++i) definitions.WriteInt32(100 + i);
  WriteFiles("DataBase", fixture::WriteDatabaseValues(written, {}), definitions.Finish());
  Game_Database read;
  ASSERT_TRUE(read.Load("BasicData/DataBase"));
  const Game_DatabaseTypeDef& def = read.typeDefs[0];
  EXPECT_EQ(def.itemSettingBytes[99], 99);
  // The definition lists three entries but the type has only two items. All three are read so the
  // following fields stay aligned, but only two are kept.
  EXPECT_EQ(def.itemTexts, (std::vector<std::string>{"t0", "t1"}));
  EXPECT_EQ(def.itemStringLists, (std::vector<std::vector<std::string>>{{"s0"}, {"s1"}}));
  EXPECT_EQ(def.itemValueLists, (std::vector<std::vector<int32_t>>{{0}, {1}}));
  EXPECT_EQ(def.itemDefaults, (std::vector<int32_t>{100, 101}));
}

// The System DB has music data, background-sound types without data, and no sound-effect type. The
// variable DB is written in form B with seed 7.
TEST_F(DatabaseFile, LoadDatabasesAddsSoundSlotsAndRecordsTheVariableDb) {
  Game_Database system;
  AddType(system, "Maps", {2000}, 2);
  AddType(system, "BGM", {2000}, 4);
  AddType(system, "BGS", {2000}, 0);
  const fixture::DatabaseFiles systemFiles = fixture::WriteDatabaseFiles(system, {});
  WriteFiles("SysDataBase", systemFiles.values, systemFiles.definitions);
  const fixture::DatabaseFiles userFiles = fixture::WriteDatabaseFiles(SampleDatabase(), {});
  WriteFiles("DataBase", userFiles.values, userFiles.definitions);
  Game_Database variable = SampleDatabase();
  const fixture::DatabaseFiles variableFiles =
      fixture::WriteDatabaseFiles(variable, fixture::DataFileOptions::FormB(4, 5, 6, {7}));
  WriteFiles("CDataBase", variableFiles.values, variableFiles.definitions);

  // False reloads all three databases, and the variable DB comes from CDataBase.
  LoadDatabases(false);
  EXPECT_EQ(gSystemDatabase.kind, DB_KIND_SYSTEM);
  EXPECT_EQ(gUserDatabase.kind, DB_KIND_USER);
  EXPECT_EQ(gVariableDatabase.kind, DB_KIND_VARIABLE);
  // Ten data more for music and background sound; a type without data gets
  // nine (its count reads -1); the missing sound-effect type stays missing.
  EXPECT_EQ(gSystemDatabase.GetDataCount(DB_SYSTEM_TYPE_BGM), 14);
  EXPECT_EQ(gSystemDatabase.GetDataCount(DB_SYSTEM_TYPE_BGS), 9);
  EXPECT_EQ(gSystemDatabase.GetTypeCount(), 3);
  // The only report is the one about the missing sound-effect type 3; the type count stays 3.
  EXPECT_EQ(Reports(), std::vector<std::string>{"このDBにタイプ3は存在しません、対象DBを間違えていないかご確認下さい|" +
                                                NO_EVENT_LOCATION + "|"});
  // Item kinds, defaults and data counts are recorded for each type of the variable DB. Type 2 has
  // no data, so its count is -1.
  EXPECT_EQ(gVariableDbItemKinds, (std::vector<std::vector<int32_t>>{{1, 2, 1}, {2}, {1, 1}}));
  EXPECT_EQ(gVariableDbItemDefaults, (std::vector<std::vector<int32_t>>{{7, 0, -7}, {0}, {0, 10}}));
  EXPECT_EQ(gVariableDbDataCounts, (std::vector<int32_t>{3, 2, -1}));
  EXPECT_TRUE(gVariableDbFileForm.projectScrambled);
  EXPECT_EQ(gVariableDbFileForm.projectSeed, 7);
  EXPECT_EQ(gVariableDatabase.GetString(0, 2, 1), "剣／ハロー");

  // Keeping the variable DB leaves it as the game changed it.
  gVariableDatabase.SetNumber(0, 0, 0, 99);
  LoadDatabases(true);
  EXPECT_EQ(gVariableDatabase.GetNumber(0, 0, 0), 99);
  // Collects the reports of the second load without checking them.
  Reports();
}

TEST_F(DatabaseFile, FixtureToolWritesDatabasesFromADescription) {
  // Writes the description next to the data folder and runs the fixture binary with stderr thrown
  // away. It returns system()'s status, which is 0 only when the tool succeeds.
  const auto runTool = [this](const std::string& text) {
    const std::string description = folder_.Path() + "/game.fixture";
    std::ofstream(description) << text;
    const std::string command =
        std::string(MAKE_FIXTURE_BINARY) + " '" + description + "' '" + folder_.Path() + "' 2>/dev/null";
    return std::system(command.c_str());
  };
  ASSERT_EQ(runTool("# System DB: a map file name and a start position\n"
                    "database SysDataBase\n"
                    "  form scrambled 1 2 3\n"
                    "  cell 0 2 0 \"Map002.mps\"\n"
                    "  cell 7 0 2 -12\n"
                    "  typename 0 \"Maps\"\n"
                    "  dataname 0 2 \"Second map\"\n"
                    "end\n"
                    "database CDataBase\n"
                    "end\n"),
            0);
  Game_Database system;
  ASSERT_TRUE(system.Load("BasicData/SysDataBase"));
  // The cell in type 7 creates types 0 to 7. Type 3 got no cells, so its data count reads -1.
  EXPECT_EQ(system.GetTypeCount(), 8);
  EXPECT_EQ(system.GetString(0, 2, 0), "Map002.mps");
  EXPECT_EQ(system.GetNumber(7, 0, 2), -12);
  // The tool gives an item its kind from the value: -12 makes item 0 of type 7 a number item.
  EXPECT_EQ(system.GetItemKind(7, 0), DB_ITEM_KIND_NUMBER);
  EXPECT_EQ(system.GetDataCount(3), -1);
  EXPECT_EQ(system.GetTypeName(0), "Maps");
  EXPECT_EQ(system.GetDataName(0, 2), "Second map");
  Game_Database variable;
  ASSERT_TRUE(variable.Load("BasicData/CDataBase"));
  EXPECT_EQ(variable.GetTypeCount(), 0);

  // Each of these must make the tool fail: a database without a name, one cell given a number and
  // then a text, an index that is not a number, a type name for a type that has no cells, and a
  // missing end.
  for (const char* bad : {"database\nend\n", "database DataBase\n  cell 0 0 0 1\n  cell 0 0 0 \"text\"\nend\n",
                          "database DataBase\n  cell 0 0 x 1\nend\n", "database DataBase\n  typename 3 \"T\"\nend\n",
                          "database DataBase\n  cell 0 0 0 1\n"}) {
    EXPECT_NE(runTool(bad), 0) << bad;
  }
  EXPECT_TRUE(Reports().empty());
}

using DatabaseFileDeathTest = DatabaseFile;

TEST_F(DatabaseFileDeathTest, MissingFileEndsTheProgram) {
  // The load runs in a child process that must exit with code 1 and print the read-failure
  // message.
  EXPECT_EXIT(
      {
        Game_Database read;
        read.Load("BasicData/DataBase");
      },
      testing::ExitedWithCode(1), "データベースファイル読み込みに失敗");
}

}  // namespace

namespace {

TEST_F(DatabaseFileDeathTest, ScrambledFileFailingItsSumIsRenamedAndEndsTheProgram) {
  Game_Database written;
  AddType(written, "T", {2000}, 1);
  written.types[0].data[0].texts = {"abc"};
  fixture::DatabaseFiles files = fixture::WriteDatabaseFiles(written, fixture::DataFileOptions::Scrambled(3, 4, 5));
  // A changed letter of the last text: the file still parses, but its sum is wrong.
  files.values[files.values.size() - 3] ^= 0x01;
  WriteFiles("DataBase", files.values, files.definitions);
  // The empty pattern accepts any output; only the exit code is checked.
  EXPECT_EXIT(
      {
        Game_Database read;
        read.Load("BasicData/DataBase");
      },
      testing::ExitedWithCode(1), "");
  // The child renamed the file before it exited, so the parent sees DataBase.dat.broken on disk.
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() + "/Data/BasicData/DataBase.dat.broken"));
}

}  // namespace

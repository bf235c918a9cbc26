// Database types as comma-separated text: the exact bytes written, round
// trips of awkward texts, what the reader accepts beyond what is written,
// line counts, and files it cannot read.
#include <climits>
#include <filesystem>

#include "DatabaseTestSupport.h"
#include "core/text/CharsetTable.h"
#include "tests/support/HeldFile.h"
#include "tools/fixture/TempFolder.h"

namespace {

const std::string MARK = "\xEF\xBB\xBF";

// A User DB type "Hero" with items HP (number), Name (text), MP (number).
class DatabaseCsv : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    AddType(gUserDatabase, "Hero", {1000, 2000, 1001}, 2);
    gUserDatabase.typeDefs[0].itemNames = {"HP", "Name", "MP"};
    previousFolder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
    gGameFolder = folder_.Path() + "/";
  }
  void TearDown() override {
    std::filesystem::current_path(previousFolder_);
    DatabaseTest::TearDown();
  }

  // Imports text into data first... of type 0: the rows counted, then stored.
  static int32_t Import(const std::string& text, int32_t first, int32_t count) {
    const int32_t counted = gUserDatabase.ImportCsv(text, 0, first, count, false);
    const int32_t stored = gUserDatabase.ImportCsv(text, 0, first, count, true);
    EXPECT_EQ(counted, stored) << text;
    return stored;
  }
  static std::string Name(int32_t data) { return gUserDatabase.GetString(0, data, 1); }
  static int32_t Hp(int32_t data) { return gUserDatabase.GetNumber(0, data, 0); }
  static int32_t Mp(int32_t data) { return gUserDatabase.GetNumber(0, data, 2); }

  fixture::TempFolder folder_{"database_csv"};
  std::filesystem::path previousFolder_;
};

}  // namespace

TEST_F(DatabaseCsv, ExportWritesTheMarkTheQuotedNamesAndOneLinePerData) {
  gUserDatabase.SetNumber(0, 0, 0, 10);
  gUserDatabase.SetString(0, 0, 1, "a");
  gUserDatabase.SetNumber(0, 1, 0, 20);
  gUserDatabase.SetString(0, 1, 1, "b");
  gUserDatabase.SetNumber(0, 1, 2, -3);
  const std::string expected = MARK + "\"HP\",\"Name\",\"MP\",\r\n10,\"a\",0,\r\n20,\"b\",-3,\r\n";
  EXPECT_EQ(gUserDatabase.BuildCsvText(0, 0, 2), expected);
  std::filesystem::create_directories(folder_ / "out");
  ASSERT_TRUE(gUserDatabase.ExportCsv("out\\hero.csv", 0, 0, 2));
  std::string text;
  ASSERT_TRUE(ReadCsvFile("out/hero.csv", text));
  EXPECT_EQ(text, expected);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DatabaseCsv, ExportRefusesPathsOutsideTheGameFolderAndReportsFailedWrites) {
  EXPECT_FALSE(gUserDatabase.ExportCsv("../escaped.csv", 0, 0, 1));
  EXPECT_FALSE(gUserDatabase.ExportCsv("/tmp/escaped.csv", 0, 0, 1));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "/../escaped.csv"));
  // A folder that does not exist: nothing written, false.
  EXPECT_FALSE(gUserDatabase.ExportCsv("missing/hero.csv", 0, 0, 1));
}

// An export replaces the file by a whole new one: a reader of the old file
// keeps its text, and a temporary file a killed run left goes. A file marked
// read-only is kept, whoever runs the program.
TEST_F(DatabaseCsv, ExportMovesAWholeNewFileIntoPlaceAndKeepsAReadOnlyFile) {
  gUserDatabase.SetNumber(0, 0, 0, 10);
  folder_.Write("hero.csv", "old export");
  folder_.Write("hero.csv.tmp", "left by a killed run");
  const HeldFile held(folder_ / "hero.csv");
  ASSERT_TRUE(gUserDatabase.ExportCsv("hero.csv", 0, 0, 1));
  std::string text;
  ASSERT_TRUE(ReadCsvFile("hero.csv", text));
  EXPECT_EQ(text, gUserDatabase.BuildCsvText(0, 0, 1));
  EXPECT_EQ(held.Text(), "old export");
  EXPECT_FALSE(held.IsAt(folder_ / "hero.csv"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "hero.csv.tmp"));

  folder_.Write("kept.csv", "kept");
  std::filesystem::permissions(folder_ / "kept.csv", std::filesystem::perms::owner_read);
  EXPECT_FALSE(gUserDatabase.ExportCsv("kept.csv", 0, 0, 1));
  ASSERT_TRUE(ReadCsvFile("kept.csv", text));
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "kept.csv.tmp"));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DatabaseCsv, AwkwardTextsComeBackAsTheyWere) {
  const std::string texts[] = {
      "say \"hi\"",                               // quotes
      "a,b",                                      // a comma
      "line 1\r\nline 2",                         // a line break
      std::string("x\x01\x05\x03\x2C\x22\x0Ey"),  // a code sequence holding a comma and a quote
      "",                                         // nothing
      "\"",                                       // a lone quote
  };
  for (const std::string& text : texts) {
    gUserDatabase.SetString(0, 1, 1, text);
    gUserDatabase.SetNumber(0, 1, 0, INT_MIN);
    const std::string csv = gUserDatabase.BuildCsvText(0, 1, 1);
    gUserDatabase.SetString(0, 1, 1, "changed");
    gUserDatabase.SetNumber(0, 1, 0, 0);
    EXPECT_EQ(Import(csv, 1, 1), 1) << text;
    EXPECT_EQ(Name(1), text);
    EXPECT_EQ(Hp(1), INT_MIN) << text;
  }
}

TEST_F(DatabaseCsv, ReaderTakesBareAndQuotedFieldsAndMissingOrExtraOnes) {
  gUserDatabase.SetNumber(0, 1, 2, 99);
  const std::string csv = MARK + "HP,Name,MP\r\n" +
                          "  12abc,\"say \"\"hi\"\"\",7,extra,\"more\"\r\n" +  // atoi-style number, doubled quotes
                          "5,bare text\r\n";                                   // fewer fields: MP stays
  EXPECT_EQ(Import(csv, 0, 10), 2);
  EXPECT_EQ(Hp(0), 12);
  EXPECT_EQ(Name(0), "say \"hi\"");
  EXPECT_EQ(Mp(0), 7);
  EXPECT_EQ(Hp(1), 5);
  EXPECT_EQ(Name(1), "bare text");
  EXPECT_EQ(Mp(1), 99);
}

TEST_F(DatabaseCsv, FieldBytesBetweenTheMarks) {
  const struct {
    const char* name;
    const char* line;
    const char* expected;
  } cases[] = {
      {"quotes inside a bare field are plain bytes", "1,ab\"c\"d,\n", "ab\"c\"d"},
      {"a carriage return is dropped even in quotes", "1,\"a\rb\",\n", "ab"},
      {"bytes after the closing quote are dropped", "1,\"x,y\"z,\n", "x,y"},
      {"blanks of a bare field are kept", "1, padded ,\n", " padded "},
      {"a long bare field", "1,abcdefghijklmnopqrstuvwxyz0123456789\n", "abcdefghijklmnopqrstuvwxyz0123456789"},
  };
  for (const auto& c : cases) {
    gUserDatabase.SetString(0, 0, 1, "old");
    EXPECT_EQ(Import(std::string("h\n") + c.line, 0, 1), 1) << c.name;
    EXPECT_EQ(Name(0), c.expected) << c.name;
  }
}

TEST_F(DatabaseCsv, EmptyFieldsStoreZeroAndEmptyTextNumbersAreClamped) {
  gUserDatabase.SetString(0, 0, 1, "old");
  gUserDatabase.SetNumber(0, 0, 0, 4);
  EXPECT_EQ(Import("h\n,,99999999999\n-99999999999,", 0, 5), 2);
  EXPECT_EQ(Hp(0), 0);
  EXPECT_EQ(Name(0), "");
  EXPECT_EQ(Mp(0), INT_MAX);
  EXPECT_EQ(Hp(1), INT_MIN);
}

// Lines counted (the pass that only counts) and lines read while storing.
// The counting pass leaves a field start as it is on plain bytes, so the two
// differ where a line starts with plain bytes and nothing closes them, or a
// quote follows them.
TEST_F(DatabaseCsv, LineCounts) {
  struct {
    const char* name;
    std::string text;
    int32_t count;
    int32_t counted;
    int32_t stored;
  } cases[] = {
      {"three lines ended", "h\r\n1,\r\n2,\r\n3,\r\n", 10, 3, 3},
      {"three lines, the last without a line feed", "h\r\n1,\r\n2,\r\n3,", 10, 3, 3},
      {"the header and its line end only", "h,\r\n", 10, 0, 0},
      {"the header alone", "\"HP\",\"Name\",", 10, 0, 0},
      {"stops at the count", "h\n1\n2\n3\n", 2, 2, 2},
      {"a line break inside quotes is no line end", "h\n1,\"a\nb\",\n2,\n", 10, 2, 2},
      {"the text ends at a 0 byte",
       std::string("h\n1,\n\0"
                   "2,\n",
                   9),
       10, 1, 1},
      {"a lead byte without room for its sequence", "h\n1,\x01", 10, 1, 1},
      {"a lead byte with a length of 128 or more is a plain byte", "h\n1,\x01\x80,\n", 10, 1, 1},
      {"a last line of one bare field", "h\r\n1,\r\n2", 10, 1, 2},
      {"a last line of one code sequence", "h\n1,\n\x01\x02\x03", 10, 1, 2},
      {"a quote after plain bytes at a field start", "h\n1,a\"b\n2,\n", 10, 1, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gUserDatabase.ImportCsv(c.text, 0, 0, c.count, false), c.counted) << c.name;
    EXPECT_EQ(gUserDatabase.ImportCsv(c.text, 0, 0, c.count, true), c.stored) << c.name;
  }
}

TEST_F(DatabaseCsv, AFieldThatNothingClosedIsNotStored) {
  gUserDatabase.SetString(0, 0, 1, "kept");
  EXPECT_EQ(Import("h\n7,8", 0, 5), 1);
  EXPECT_EQ(Hp(0), 7);
  EXPECT_EQ(Name(0), "kept");
}

TEST_F(DatabaseCsv, ALineFeedWhereAFieldWouldStartLeavesThatItemAsItWas) {
  struct {
    const char* line;
    int32_t hp;
    const char* name;
    int32_t mp;
  } cases[] = {
      {"5,\n", 5, "kept", 9},    // after a comma
      {"\n", 1, "kept", 9},      // an empty line
      {",,\n", 0, "", 9},        // empty fields closed by commas are stored
      {"5,\"a\"\n", 5, "a", 9},  // after a closing quote
      {"5,a\n", 5, "a", 9},      // a bare field is stored before the line ends
  };
  for (const auto& c : cases) {
    gUserDatabase.SetNumber(0, 0, 0, 1);
    gUserDatabase.SetString(0, 0, 1, "kept");
    gUserDatabase.SetNumber(0, 0, 2, 9);
    EXPECT_EQ(Import(std::string("h\n") + c.line, 0, 5), 1) << c.line;
    EXPECT_EQ(Hp(0), c.hp) << c.line;
    EXPECT_EQ(Name(0), c.name) << c.line;
    EXPECT_EQ(Mp(0), c.mp) << c.line;
  }
}

TEST_F(DatabaseCsv, TextItemsInAnyOrderOfTheirCells) {
  // Items name their text cells out of order, or one cell twice (the later
  // field wins); texts of other lengths and of the same length as before.
  const struct {
    std::vector<int32_t> codes;
    std::vector<std::string> expected;
  } cases[] = {
      {{2001, 2000, 2002}, {"b", "long text a", "c"}},
      {{2000, 2000, 2001}, {"long text a", "long text a", "c"}},
      {{2000, 2001, 2002}, {"b", "long text a", "c"}},
  };
  for (const auto& c : cases) {
    gUserDatabase.types.clear();
    gUserDatabase.typeDefs.clear();
    AddType(gUserDatabase, "Order", c.codes, 1);
    gUserDatabase.SetString(0, 0, 2, "x");
    EXPECT_EQ(Import("h\n\"b\",\"long text a\",c\n", 0, 1), 1);
    for (int32_t item = 0; item < 3; ++item) {
      EXPECT_EQ(gUserDatabase.GetString(0, 0, item), c.expected[static_cast<size_t>(item)]) << item;
    }
  }
}

TEST_F(DatabaseCsv, FilesWithoutTheMarkInUtf8OrTheDataCodePage) {
  gDataCharset = 1;
  EXPECT_EQ(Import("h\n1,\"\xE3\x81\x82\",\n", 0, 1), 1);  // valid UTF-8
  EXPECT_EQ(Name(0), "\xE3\x81\x82");
  EXPECT_EQ(Import("h\n1,\"\x82\xA0\",\n", 0, 1), 1);  // the same character in the Japanese code page
  EXPECT_EQ(Name(0), "\xE3\x81\x82");
}

// A text field larger than a string holds once converted is refused with the
// store's report, and its cell keeps its text; the rest of the line is read.
// A field in the data's code page is held to the bound as converted:
// half-width katakana take one byte there and three once converted, so a
// third of the bound in them and two letters make a byte too many, though the
// field as read is well within the bound; letters past a third of the bound
// stay within it.
TEST_F(DatabaseCsv, ATextFieldLargerThanAStringHoldsOnceConvertedIsRefused) {
  const size_t bound = static_cast<size_t>(STRING_SENSIBLE_BYTES);
  gDataCharset = 1;
  const struct {
    const char* name;
    std::string mark;
    size_t count;  // of fill bytes, then "ab"
    char fill;
    size_t reported;  // 0: stored
  } cases[] = {
      // ｱ...ｱab: bound + 1 bytes converted.
      {"code page, past the bound converted", "", bound / 3, '\xB1', bound + 1},
      {"code page, past the bound as read", "", bound - 1, 'a', bound + 1},
      {"code page, within the bound converted", "", bound / 3 + 1, 'a', 0},
      {"UTF-8", MARK, bound - 1, 'a', bound + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Planted: a check of the field's size as read takes the katakana field.
    if (c.fill == '\xB1') EXPECT_TRUE(AcceptStringWrite(c.count + 2));
    // Made once: copies of a text this large would cost more than the import.
    std::string text = c.mark + "h\n7,\"";
    text.reserve(text.size() + c.count + 5);
    text.append(c.count, c.fill);
    text += "ab\",\n";
    gUserDatabase.SetString(0, 0, 1, "kept");
    EXPECT_EQ(Import(text, 0, 1), 1);
    EXPECT_EQ(Hp(0), 7);
    if (c.reported == 0) {
      EXPECT_EQ(Name(0).size(), c.count + 2);
      EXPECT_TRUE(Reports().empty());
      continue;
    }
    EXPECT_EQ(Name(0), "kept");
    EXPECT_EQ(Reports(), std::vector<std::string>{"エラー：文字列が大きくなりすぎるため、代入を行いませんでした|" +
                                                  NO_EVENT_LOCATION + "|" + std::to_string(c.reported)});
  }
}

TEST_F(DatabaseCsv, MissingOrRefusedFilesAreReported) {
  std::string text;
  EXPECT_FALSE(ReadCsvFile("none.csv", text));
  EXPECT_FALSE(ReadCsvFile("../none.csv", text));
  const std::string report = "読み込みエラー|データファイル none.csv がありません|" + NO_EVENT_LOCATION;
  EXPECT_EQ(Reports(), (std::vector<std::string>{
                           report, "読み込みエラー|データファイル ../none.csv がありません|" + NO_EVENT_LOCATION}));
}

TEST_F(DatabaseCsv, ImportIntoAMissingTypeOrDataStoresNothing) {
  EXPECT_EQ(gUserDatabase.ImportCsv("h\n1,\"a\",\n", 5, 0, 1, true), 1);
  EXPECT_EQ(gUserDatabase.ImportCsv("h\n1,\"a\",\n", 0, 9, 1, true), 1);
  EXPECT_EQ(gUserDatabase.GetDataCount(0), 2);
  EXPECT_TRUE(Reports().empty());
}

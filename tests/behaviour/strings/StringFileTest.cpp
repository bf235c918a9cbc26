// The string operation's file forms run in-process in a temporary game
// folder: text files written and read, names refused before any file is
// touched, Base64 reads, folder lists and the queries.
#include <sys/stat.h>

#include <filesystem>

#include "behaviour/strings/StringOperationSupport.h"
#include "core/text/CharsetTable.h"
#include "data/Game_BasicData.h"
#include "platform/PlatformSound.h"
#include "presentation/Game_Pictures.h"
#include "tests/support/CraftedMidi.h"
#include "tests/support/HeldFile.h"
#include "tools/fixture/SoundWriter.h"

namespace {

const std::string OUTSIDE = "エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
const std::string TEST_ONLY_OUTSIDE = "[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";

class StringFileTest : public StringOperationTest {
 protected:
  void Write(const std::string& name, const std::string& text, std::optional<int32_t> encoding = {}) {
    SetText(1, text);
    Run(StringLine(STRING_VARIABLE + 1, FROM_TEXT | WRITE_FILE, 0, {name}, encoding));
  }
  std::string Read(const std::string& name, std::optional<int32_t> encoding = {}) {
    SetText(3, "unchanged");
    Run(StringLine(STRING_VARIABLE + 3, FROM_TEXT | READ_FILE, 0, {name}, encoding));
    return Text(3);
  }
};

TEST_F(StringFileTest, WrittenTextHasCrLfLineEndsAndAnOptionalMark) {
  Write("out.txt", "a\nb", 1);
  EXPECT_EQ(Hex(ReadGameFile("out.txt").value_or("")), Hex("\xEF\xBB\xBF"
                                                           "a\r\nb"));
  // Line ends already written as pairs are not doubled; lone carriage returns stay.
  Write("pairs.txt", "a\r\nb\n\nc\rd");
  EXPECT_EQ(Hex(ReadGameFile("pairs.txt").value_or("")), Hex("a\r\nb\r\n\r\nc\rd"));
  // The text goes out as escape text: backslash codes as backslashes.
  Write("codes.txt", Bytes({1, 2, 5, 1, 2, 1}) + "x");
  EXPECT_EQ(ReadGameFile("codes.txt"), "\\E\\x");
  // Encoding 0 and a text that has its mark already get no second one.
  Write("marked.txt",
        "\xEF\xBB\xBF"
        "m",
        1);
  EXPECT_EQ(Hex(ReadGameFile("marked.txt").value_or("")), Hex("\xEF\xBB\xBF"
                                                              "m"));
  EXPECT_TRUE(Reports().empty());
  // The destination holds the written text; it is not changed.
  EXPECT_EQ(Hex(Text(1)), Hex("\xEF\xBB\xBF"
                              "m"));
}

TEST_F(StringFileTest, GamesWhoseDataIsNotUtf8WriteInTheirCodePage) {
  const int32_t saved = gBasicData.textIsUtf8;
  gBasicData.textIsUtf8 = 0;
  gDataCharset = 1;
  Write("sjis.txt", "あ\n", 1);
  gBasicData.textIsUtf8 = saved;
  // The mark is UTF-8's all the same: it is what the line asks for.
  EXPECT_EQ(Hex(ReadGameFile("sjis.txt").value_or("")), Hex("\xEF\xBB\xBF\x82\xA0\r\n"));
}

TEST_F(StringFileTest, WritesMakeFoldersAndFollowTheLetterCaseOnDisk) {
  std::filesystem::create_directories(folder_ / "Save");
  Write("SAVE\\sub/x.txt", "1");
  EXPECT_EQ(ReadGameFile("Save/sub/x.txt"), "1");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "SAVE"));
}

TEST_F(StringFileTest, RefusedNamesWriteNothing) {
  const struct {
    const char* name;
    bool testPlay;
    std::vector<std::string> reports;
  } cases[] = {
      {"/tmp/abs.txt", false, {OUTSIDE + "|/tmp/abs.txt|" + NO_EVENT_LOCATION}},
      {"./here.txt", false, {OUTSIDE + "|./here.txt|" + NO_EVENT_LOCATION}},
      {"%HOME%x.txt", false, {OUTSIDE + "|%HOME%x.txt|" + NO_EVENT_LOCATION}},
      {"../up.txt", false, {}},
      {"C:\\x.txt", false, {}},
      {"../up.txt", true, {TEST_ONLY_OUTSIDE + "|" + OUTSIDE + "|" + NO_EVENT_LOCATION}},
      {"",
       true,
       {"[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。|" + NO_EVENT_LOCATION + "|"}},
      {"Data\\BasicData\\Game.dat",
       false,
       {"【文字列操作】Basicdataと名の付くフォルダ内に.datや.projectファイルを出力することはできません。|"
        "Data/BasicData/Game.dat|" +
        NO_EVENT_LOCATION}},
  };
  for (const auto& c : cases) {
    gTestPlay = c.testPlay ? 1 : 0;
    Write(c.name, "secret");
    EXPECT_EQ(Reports(), c.reports) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Data/BasicData/Game.dat"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_.Path()).parent_path() / "up.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "here.txt"));
}

TEST_F(StringFileTest, AFileThatCannotBeWrittenIsReported) {
  std::filesystem::create_directories(folder_ / "taken");
  Write("taken", "x");
  EXPECT_EQ(Reports(),
            std::vector<std::string>{"【テキスト出力】 ファイルを出力できませんでした。|"
                                     "フォルダが存在しないか、アクセス制限されている可能性があります|taken"});
}

// The file is replaced by a whole new one: a reader of the old file keeps
// its text, and a temporary file a killed run left goes.
TEST_F(StringFileTest, ARewriteMovesAWholeNewFileIntoPlace) {
  folder_.Write("Save/progress.txt", "old progress");
  folder_.Write("Save/progress.txt.tmp", "left by a killed run");
  const HeldFile held(folder_ / "Save/progress.txt");
  Write("Save/progress.txt", "new\nprogress");
  EXPECT_EQ(ReadGameFile("Save/progress.txt"), "new\r\nprogress");
  EXPECT_EQ(held.Text(), "old progress");
  EXPECT_FALSE(held.IsAt(folder_ / "Save/progress.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Save/progress.txt.tmp"));
  EXPECT_TRUE(Reports().empty());
}

// A file marked read-only, a link and a pipe in the file's place are kept as
// they are with the write's report; nothing is written through them and
// nothing stays beside them.
TEST_F(StringFileTest, APlaceThatMayNotBeReplacedIsKeptAndReported) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    void (*plant)(const fs::path& place);
  } cases[] = {
      {"read-only file",
       [](const fs::path& place) {
         std::ofstream(place) << "kept";
         fs::permissions(place, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      {"link to a file inside", [](const fs::path& place) { fs::create_symlink("inside.txt", place); }},
      {"pipe", [](const fs::path& place) { ASSERT_EQ(mkfifo(place.c_str(), 0644), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ / "place.txt");
    folder_.Write("inside.txt", "kept");
    c.plant(folder_ / "place.txt");
    const fs::file_status before = fs::symlink_status(folder_ / "place.txt");
    Write("place.txt", "overwritten");
    EXPECT_EQ(Reports(), std::vector<std::string>{"【テキスト出力】 ファイルを出力できませんでした。|"
                                                  "フォルダが存在しないか、アクセス制限されている可能性があります|"
                                                  "place.txt"});
    const fs::file_status after = fs::symlink_status(folder_ / "place.txt");
    EXPECT_EQ(after.type(), before.type());
    EXPECT_EQ(after.permissions(), before.permissions());
    EXPECT_EQ(ReadGameFile("inside.txt"), "kept");
    if (fs::is_regular_file(after)) {
      EXPECT_EQ(ReadGameFile("place.txt"), "kept");
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "place.txt.tmp")));
  }
}

TEST_F(StringFileTest, ReadTextIsUtf8WithoutItsMarkAndCompiled) {
  folder_.Write("bom.txt",
                "\xEF\xBB\xBF"
                "text");
  EXPECT_EQ(Read("bom.txt"), "text");
  folder_.Write("codes.txt", "<C>a\r\nb");
  EXPECT_EQ(Hex(Read("codes.txt")), Hex(Bytes({1, 2, 20}) + "a\nb"));
  EXPECT_EQ(Read("missing.txt"), "<NoFile>");
  // Bytes that are no UTF-8, or a line asking for it, are read in the data's code page.
  gDataCharset = 1;
  folder_.Write("sjis.txt", "\x82\xA0");
  EXPECT_EQ(Read("sjis.txt"), "あ");
  folder_.Write("ascii.txt", "plain");
  EXPECT_EQ(Read("ascii.txt", 1), "plain");
  // A file name in letters of another case finds the file.
  EXPECT_EQ(Read("BOM.TXT"), "text");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(StringFileTest, RefusedReadsStoreNothing) {
  folder_.Write("ok.txt", "ok");
  for (const char* name : {"../ok.txt", "/etc/hostname", "C:ok.txt", "./ok.txt"}) {
    EXPECT_EQ(Read(name), "unchanged") << name;
  }
  EXPECT_TRUE(Reports().empty());
  gTestPlay = 1;
  EXPECT_EQ(Read("/etc/hostname"), "unchanged");
  EXPECT_EQ(Reports(), std::vector<std::string>{TEST_ONLY_OUTSIDE + "|" + OUTSIDE + "|" + NO_EVENT_LOCATION});
}

TEST_F(StringFileTest, Base64ReadsTheWholeFile) {
  folder_.Write("bin.dat", std::string("\x00\xFF"
                                       "ab",
                                       4));
  Run(StringLine(STRING_VARIABLE + 4, FROM_TEXT | READ_BASE64, 0, {"bin.dat"}));
  EXPECT_EQ(Text(4), "AP9hYg==");
  Run(StringLine(STRING_VARIABLE + 4, FROM_TEXT | READ_BASE64, 0, {"none.dat"}));
  EXPECT_EQ(Text(4), "<NoFile>");
  SetText(4, "kept");
  Run(StringLine(STRING_VARIABLE + 4, FROM_TEXT | READ_BASE64, 0, {"/etc/hostname"}));
  EXPECT_EQ(Text(4), "kept");
}

TEST_F(StringFileTest, Queries) {
  folder_.Write("Maps/one.txt", "1");
  const auto asText = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  folder_.Write("Sound/second.wav", asText(fixture::MakeWav(fixture::SineSignal(440.0, 1.5, 0.5))));
  fixture::MidiSong song;
  song.notes.push_back({0, 1920, 60, 100, 0});  // four quarter notes at 120: two seconds
  folder_.Write("Sound/song.mid", asText(fixture::MakeMidi(song)));
  folder_.Write("Sound/long.mid", asText(midi_test::LongSongs().front().bytes));
  folder_.Write("Sound/smpte.mid", asText(midi_test::SmpteSong()));
  for (const midi_test::NamedSong& damaged : midi_test::DamagedPlayableSongs()) {
    folder_.Write("Sound/" + damaged.name + ".mid", asText(damaged.bytes));
  }
  gCommonEventNameIndex = {{"Menu", 3}};
  PictureShowParams square;
  square.kind = PICTURE_SHOW_SHAPE;
  gPictures.ShowImageRange(6, 6, "<SQUARE>FRAME", square);
  const struct {
    const char* query;
    const char* answer;
  } cases[] = {
      {"<<GET_SOUNDTIME>>Sound/second.wav", "1500"},
      {"<<GET_SOUNDTIME>>sound/SONG.mid", "2000"},
      {"<<GET_SOUNDTIME>>Sound/long.mid", "2147483647"},  // held at the largest number
      {"<<GET_SOUNDTIME>>Sound/smpte.mid", "-1"},         // no song the synthesizer plays
      // Damaged songs the synthesizer plays, half a second each.
      {"<<GET_SOUNDTIME>>Sound/running_from_track_before.mid", "500"},
      {"<<GET_SOUNDTIME>>Sound/tracklen_negative_last.mid", "500"},
      {"<<GET_SOUNDTIME>>Maps/one.txt", "-1"},
      {"<<GET_SOUNDTIME>>Sound/none.wav", "-1"},
      {"<<GET_FILE_EXIST>>Maps/one.txt", "1"},
      {"<<GET_FILE_EXIST>>maps/ONE.txt", "1"},
      {"<<GET_FILE_EXIST>>Maps/two.txt", "0"},
      {"<<GET_FILE_EXIST>>/etc/hostname", "0"},  // a name outside the game folder is not looked for
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>Menu", "3"},
      {"<<GET_COMMONEVENT_ID_FROM_NAME>>Nothing", "-1"},
      {"<<GET_FILENAME_FROM_PICTURE>>5", "<<NotFound>>"},
      {"<<GET_FILENAME_FROM_PICTURE>>6", "<SQUARE>FRAME"},
      {"<<GET_STRING_WIDTH_COUNT>>ab漢\\c[3]\\n", "5"},
      // A query name the runtime does not know is a file name.
      {"<<GET_UNKNOWN>>", "<NoFile>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.query), c.answer) << c.query;
  }
  gCommonEventNameIndex.clear();
  gPictures.Reset(true);
  EXPECT_EQ(PlatformCountSounds(), 0);  // the lengths' sounds are let go
}

TEST_F(StringFileTest, FolderLists) {
  folder_.Write("List/b.txt", "");
  folder_.Write("List/A.txt", "");
  folder_.Write("List/Sub/c.txt", "");
  const auto list = [this](const std::string& name) {
    SetText(5, "unchanged");
    Run(StringLine(STRING_VARIABLE + 5, FROM_TEXT | FOLDER_LIST, 0, {name}));
    return Text(5);
  };
  EXPECT_EQ(list("List"), "A.txt\nb.txt\nSub");
  EXPECT_EQ(list("list\\sub"), "c.txt");
  EXPECT_EQ(list("List/b.txt"), "<<ERROR>>");
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(list("Nowhere"), "unchanged");
  EXPECT_EQ(Reports(),
            std::vector<std::string>{"【文字列操作】指定されたフォルダが存在しません。|Nowhere|" + NO_EVENT_LOCATION});
  EXPECT_EQ(list("/etc"), "unchanged");
  EXPECT_EQ(list("../"), "unchanged");
  EXPECT_TRUE(Reports().empty());
}

}  // namespace

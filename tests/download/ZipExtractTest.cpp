// Unpacking archives written here with minizip's writer: what lands where,
// which names are refused, and that a damaged entry or archive never costs
// a file that was there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "download/ZipExtract.h"
#include "tests/support/RuntimeStateTest.h"
#include "tests/support/ZipWriter.h"

namespace {

namespace fs = std::filesystem;
using zip_test::WriteZip;
using zip_test::ZipEntry;

// A file that cannot be opened reads as an empty string, so checks against non-empty text also
// fail when the file was never written.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders first, so a test can place an old file in a destination that does not
// exist yet.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Each test gets its own root holding a "game" folder, which is the base passed to the extractor,
// and an "outside" sibling that the link tests point into and then expect to stay empty.
class ZipExtract : public RuntimeStateTest {
 protected:
  void SetUp() override {
    RuntimeStateTest::SetUp();
    // Process id and test name keep concurrent runs and separate tests apart; the remove_all
    // before creating clears anything left by an earlier run that did not reach TearDown.
    root_ = fs::temp_directory_path() / ("zip_extract_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "game");
    fs::create_directories(root_ / "outside");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Always writes root_/in.zip, so each call replaces the previous archive. EXPECT is used rather
  // than ASSERT because gtest's fatal assertions only work in functions returning void.
  std::string Zip(const std::vector<ZipEntry>& entries) {
    const std::string path = (root_ / "in.zip").string();
    EXPECT_TRUE(WriteZip(path, entries));
    return path;
  }
  // Every call passes this folder with a trailing separator and the destination as a name relative
  // to it.
  std::string GameFolder() const { return (root_ / "game").string() + "/"; }

  fs::path root_;
};

TEST_F(ZipExtract, FoldersAndFilesLandBelowTheDestinationInBothNameCodes) {
  // "表" in code page 932 is 95 5C: its trail byte must not split the name.
  const std::string cp932Name = "\x95\x5C.txt";
  // Six entries, one of them a bare folder, so five files are expected; the backslash name must be
  // split into a folder and a file just as a forward slash would be.
  const std::string path = Zip({{"Pic/", ""},
                                {"Pic/a.png", "png bytes"},
                                {"deep/er/b.txt", "deep"},
                                {"日本語/ファイル.txt", "utf8", true},
                                {cp932Name, "cp932"},
                                {"win\\style.txt", "backslash"}});
  ZipExtractReport report;
  ASSERT_TRUE(ExtractZipToFolder(path, GameFolder(), "Dest", &report));
  EXPECT_TRUE(report.Clean());
  const fs::path dest = root_ / "game" / "Dest";
  EXPECT_TRUE(fs::is_directory(dest / "Pic"));
  EXPECT_EQ(ReadFile(dest / "Pic" / "a.png"), "png bytes");
  EXPECT_EQ(ReadFile(dest / "deep" / "er" / "b.txt"), "deep");
  EXPECT_EQ(ReadFile(dest / "日本語" / "ファイル.txt"), "utf8");
  EXPECT_EQ(ReadFile(dest / "表.txt"), "cp932");
  EXPECT_EQ(ReadFile(dest / "win" / "style.txt"), "backslash");
  EXPECT_EQ(report.filesWritten, 5);
}

TEST_F(ZipExtract, NamesInAnotherLetterCaseLandInTheFoldersThatExist) {
  fs::create_directories(root_ / "game" / "Dest" / "Data" / "Picture");
  // Extraction matches existing folder names regardless of letter case: "data/picture" must reuse
  // "Data/Picture" and must not create a second "data" folder beside it.
  const std::string path = Zip({{"data/picture/new.png", "new"}});
  ASSERT_TRUE(ExtractZipToFolder(path, GameFolder(), "Dest"));
  EXPECT_EQ(ReadFile(root_ / "game" / "Dest" / "Data" / "Picture" / "new.png"), "new");
  EXPECT_FALSE(fs::exists(root_ / "game" / "Dest" / "data"));
}

TEST_F(ZipExtract, UnsafeNamesAndLinksAreRefusedAndNothingIsWrittenOutside) {
  // A folder inside the destination that leads outside through a link.
  fs::create_directories(root_ / "game" / "Dest");
  fs::create_directory_symlink(root_ / "outside", root_ / "game" / "Dest" / "escape");
  // Every entry but the last is meant to be refused: parent steps in either slash form, absolute
  // and drive names, a control character, a path through the link, the "link" entry and an invalid
  // name flagged as UTF-8.
  const std::vector<ZipEntry> entries = {{"../climb.txt", "x"},
                                         {"a/../../climb2.txt", "x"},
                                         {"/absolute.txt", "x"},
                                         {"\\absolute2.txt", "x"},
                                         {"C:/drive.txt", "x"},
                                         {"ctl\x01name.txt", "x"},
                                         {"escape/through.txt", "x"},
                                         {"..\\climb3.txt", "x"},
                                         {"link", "/etc/passwd", false, true},
                                         {"\xFF\xFE bad utf8", "x", true},
                                         {"kept.txt", "good"}};
  ZipExtractReport report;
  ASSERT_TRUE(ExtractZipToFolder(Zip(entries), GameFolder(), "Dest", &report));
  // Ten of the eleven names must be reported as refused, yet the call still returns true and
  // writes the one good file.
  EXPECT_EQ(report.refusedNames.size(), entries.size() - 1);
  EXPECT_EQ(ReadFile(root_ / "game" / "Dest" / "kept.txt"), "good");
  EXPECT_FALSE(fs::exists(root_ / "game" / "Dest" / "link"));
  EXPECT_FALSE(fs::exists(root_ / "game" / "climb.txt"));
  EXPECT_FALSE(fs::exists(root_ / "climb2.txt"));
  EXPECT_FALSE(fs::exists("/absolute.txt"));
  // Nothing may arrive in the folder that the link inside the destination points to.
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
}

TEST_F(ZipExtract, ADamagedEntryKeepsTheFileThatWasThere) {
  WriteFile(root_ / "game" / "Dest" / "keep.txt", "old");
  const std::string payload = "new content that will be damaged";
  // The fifth field marks the entry as stored, which the byte search below relies on.
  const std::string path = Zip({{"keep.txt", payload, false, false, true}, {"other.txt", "fine"}});
  // Stored entries keep their bytes as they are: change one, so the CRC fails.
  std::string bytes = ReadFile(path);
  // The payload appears verbatim only because the entry is stored; flipping bit 0x20 of its fourth
  // byte changes the data without changing its length, so only the CRC check can catch it.
  const size_t at = bytes.find(payload);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 3] ^= 0x20;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

  ZipExtractReport report;
  ASSERT_TRUE(ExtractZipToFolder(path, GameFolder(), "Dest", &report));
  // The old file survives the failed entry, and the intact entry after it is still written, so one
  // failure does not stop the rest.
  EXPECT_EQ(ReadFile(root_ / "game" / "Dest" / "keep.txt"), "old");
  EXPECT_EQ(ReadFile(root_ / "game" / "Dest" / "other.txt"), "fine");
  ASSERT_EQ(report.failedNames.size(), 1u);
  EXPECT_EQ(report.failedNames[0], "keep.txt");
  // No half-written file stays beside it.
  int files = 0;
  // Exactly keep.txt and other.txt may remain; a third name would be a leftover partial or
  // temporary file.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root_ / "game" / "Dest")) ++files;
  EXPECT_EQ(files, 2);
}

TEST_F(ZipExtract, AnArchiveThatCannotBeOpenedFailsAndAnEmptyOneWritesNothing) {
  WriteFile(root_ / "page.zip", "<html>not an archive</html>");
  // A file with a .zip name but other content, and a path that does not exist, both make the call
  // return false.
  EXPECT_FALSE(ExtractZipToFolder((root_ / "page.zip").string(), GameFolder(), "Dest"));
  EXPECT_FALSE(ExtractZipToFolder((root_ / "missing.zip").string(), GameFolder(), "Dest"));
  ZipExtractReport report;
  // An archive with no entries still opens: it returns true with a clean report and no files.
  EXPECT_TRUE(ExtractZipToFolder(Zip({}), GameFolder(), "Dest", &report));
  EXPECT_TRUE(report.Clean());
  EXPECT_EQ(report.filesWritten, 0);
}

// Every file below folder with its bytes, by relative name.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // A missing folder gives an empty map, so two destinations that were never created compare
  // equal.
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Folders get a marker in place of bytes, so an empty folder made on one side only still shows
    // as a difference.
    files[name] = entry.is_directory() ? "(folder)" : ReadFile(entry.path());
  }
  return files;
}

// An archive held in memory unpacks as its file does: the same answer, the
// same report and the same files, whole, damaged, cut or empty.
TEST_F(ZipExtract, FromMemoryUnpacksAsFromItsFile) {
  // Five entries: one folder, one refused climb and three files, so the whole archive writes 3 and
  // the damaged copy, whose stored entry fails its CRC, writes 2.
  const std::string whole = ReadFile(Zip({{"Pic/", ""},
                                          {"Pic/a.png", "png bytes"},
                                          {"stored.txt", "kept as it is", false, false, true},
                                          {"../climb.txt", "x"},
                                          {"deep/er/b.txt", std::string(3000, 'b')}}));
  std::string damaged = whole;
  damaged[damaged.find("kept as it is") + 2] ^= 0x20;
  const std::string empty = ReadFile(Zip({}));
  // The cut and non-archive cases fix only the file count; whether each one opens is taken from
  // the file run, and the memory run must match it.
  const struct {
    const char* name;
    std::string bytes;
    int32_t filesWritten;
  } cases[] = {
      {"whole", whole, 3},
      {"damaged entry", damaged, 2},
      {"cut in half", whole.substr(0, whole.size() / 2), 0},
      {"end record cut off", whole.substr(0, whole.size() - 10), 0},
      {"empty", empty, 0},
      {"empty with a byte more", empty + "x", 0},
      {"no archive", "<html>not an archive</html>", 0},
      {"nothing", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = root_ / "case.zip";
    // One path is rewritten with trunc for every case, so a shorter case never keeps bytes of a
    // longer one.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    ZipExtractReport fromFile;
    ZipExtractReport fromMemory;
    const bool fileOpened = ExtractZipToFolder(path.string(), GameFolder(), "File", &fromFile);
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    // The answer from the file run is the reference that the memory run must equal.
    EXPECT_EQ(ExtractZipBytesToFolder(bytes, c.bytes.size(), GameFolder(), "Memory", &fromMemory), fileOpened);
    EXPECT_EQ(fromMemory.filesWritten, c.filesWritten);
    EXPECT_EQ(fromFile.filesWritten, c.filesWritten);
    EXPECT_EQ(fromMemory.foldersMade, fromFile.foldersMade);
    EXPECT_EQ(fromMemory.refusedNames, fromFile.refusedNames);
    EXPECT_EQ(fromMemory.failedNames, fromFile.failedNames);
    EXPECT_EQ(FilesBelow(root_ / "game" / "Memory"), FilesBelow(root_ / "game" / "File"));
    // Both destinations are removed so the next case compares only what it wrote itself.
    fs::remove_all(root_ / "game" / "File");
    fs::remove_all(root_ / "game" / "Memory");
  }
}

TEST_F(ZipExtract, TheTotalUnpackedSizeIsBounded) {
  // With a limit of 100 bytes, small.txt (5) fits and big.txt (1000) would pass it; after.txt
  // would still fit at 6 bytes in total but must not be written, so extraction stops at the limit
  // instead of skipping the big entry.
  const std::string path = Zip({{"small.txt", "12345"}, {"big.txt", std::string(1000, 'z')}, {"after.txt", "x"}});
  ZipExtractReport report;
  ASSERT_TRUE(ExtractZipToFolder(path, GameFolder(), "Dest", &report, ZipLimits{100}));
  EXPECT_TRUE(report.sizeLimitReached);
  EXPECT_EQ(ReadFile(root_ / "game" / "Dest" / "small.txt"), "12345");
  EXPECT_FALSE(fs::exists(root_ / "game" / "Dest" / "big.txt"));
  EXPECT_FALSE(fs::exists(root_ / "game" / "Dest" / "after.txt"));
}

TEST_F(ZipExtract, ADestinationThatIsALinkIsRefusedWhole) {
  // Three destinations reach outside through a link: the destination itself, a folder below that
  // link, and a link under a real folder.
  fs::create_directory_symlink(root_ / "outside", root_ / "game" / "Dest");
  fs::create_directories(root_ / "game" / "Deep");
  fs::create_directory_symlink(root_ / "outside", root_ / "game" / "Deep" / "Link");
  for (const char* destination : {"Dest", "Dest/Sub", "Deep/Link"}) {
    SCOPED_TRACE(destination);
    ZipExtractReport report;
    // Zip rewrites in.zip on each pass. The refusal is reported once under the destination name,
    // not per entry, and no file is written.
    ASSERT_TRUE(ExtractZipToFolder(Zip({{"a.txt", "x"}, {"Sub/b.txt", "y"}}), GameFolder(), destination, &report));
    ASSERT_EQ(report.refusedNames.size(), 1u);
    EXPECT_EQ(report.refusedNames[0], destination);
    EXPECT_EQ(report.filesWritten, 0);
    EXPECT_TRUE(fs::is_empty(root_ / "outside"));
  }
}

}  // namespace

// Finding the game's data: plain folder, single archive, split archives, key
// files, and the messages of a start that cannot go on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArchiveTestSupport.h"
#include "core/ArchivePreload.h"
#include "core/DataLocation.h"
#include "core/Globals.h"
#include "core/archive/BuiltInKeys.h"
#include "platform/PlatformTest.h"
#include "support/RestoreGlobals.h"
#include "tools/fixture/ScrambleWriter.h"

using fixture::ArchiveCoding;
using fixture::ArchiveWriterOptions;

namespace {

// Each test runs in its own temporary game folder with the data folder "Data/" and the extension
// ".kivo". The archive layer is reset before and after each test, so an archive installed by one
// check does not serve reads in the next. restore_ is a member, so it is built before SetUp
// overwrites the five globals it is given.
class DataLocation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Overwrites any video driver already set, since Check relies on the message boxes of a
    // headless run landing on standard error.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ResetArchiveLayer();
    // The trailing "/" lets gDataPath be formed by plain concatenation, for example
    // "<temp>/Data/".
    gGameFolder = folder_.Path() + "/";
    gDataFolderName = "Data/";
    gDataPath = gGameFolder + gDataFolderName;
    gArchiveExtension = ".kivo";
    // Cleared so that a test expecting 1 shows that CheckDataSource set it.
    gDataFromArchive = 0;
  }
  void TearDown() override { ResetArchiveLayer(); }

  // Runs the check; the message boxes' text (headless: standard error).
  std::string Check(bool expected) {
    // EXPECT rather than ASSERT, so a wrong result does not skip taking the captured text and
    // leave capture running.
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckDataSource(), expected);
    return testing::internal::GetCapturedStderr();
  }

  // Writes one archive under the temporary folder. It holds a single LzHuffman entry, by default
  // BasicData/Game.dat, whose bytes are the archive's own name, so GameDat tells which archive
  // served a read. ASSERT_TRUE here only leaves this helper, which is why the loop below wraps the
  // call in ASSERT_NO_FATAL_FAILURE.
  void WriteArchive(const std::string& name, uint16_t keyKind, const std::string& keyString, uint16_t version = 8,
                    const std::string& inside = "BasicData/Game.dat") {
    ArchiveWriterOptions options;
    options.keyKind = keyKind;
    options.keyString = keyString;
    options.version = version;
    ASSERT_TRUE(
        fixture::WriteArchiveFile(folder_.Path(), name, {{inside, BytesOf(name), ArchiveCoding::LzHuffman}}, options));
  }

  // extensionIndex picks the extension the key file names: in these tests 2 gives ".pak", 3
  // ".bin", 6 ".res" and 7 ".resource". A check value other than the default 0x5A, such as 0x00,
  // makes FindGameData reject the file.
  void WriteKeyFile(const std::string& name, const std::string& key, int extensionIndex = 0, uint8_t check = 0x5A) {
    fixture::ArchiveKeyFileOptions options;
    options.key = key;
    options.extensionIndex = extensionIndex;
    options.checkValue = check;
    ASSERT_TRUE(fixture::WriteFixtureFile(folder_.Path(), name, fixture::MakeArchiveKeyFile(options)));
  }

  std::string GameDat() { return ReadThroughTable(gDataPath + "BasicData/Game.dat"); }

  const RestoreGlobals<std::string, std::string, std::string, std::string, int32_t> restore_{
      gGameFolder, gDataFolderName, gDataPath, gArchiveExtension, gDataFromArchive};
  fixture::TempFolder folder_{"data_location"};
};

}  // namespace

// Each path is classified on its own. A 2-byte file and 64 bytes of text are no archives, version
// 7 is old, and the key kind with its key picks the archive kind. A path with no such file is a
// data folder when the name without its extension is a folder. "K0.KIVO" and "data.kivo" show that
// names match in any case.
TEST_F(DataLocation, DetectDataSourceClassifiesFilesAndFolders) {
  folder_.Write("short.kivo", "DX");
  folder_.Write("text.kivo", std::string(64, 'x'));
  // Makes the folder My.Game/Data that the two "Data.kivo" cases point at.
  folder_.Write("My.Game/Data/x", "");
  WriteArchive("v7.kivo", 0, "", 7);
  WriteArchive("k0.kivo", 0, std::string(BuiltInArchiveKeyA()));
  WriteArchive("k300.kivo", 300, std::string(BuiltInArchiveKeyB()));
  WriteArchive("own.kivo", 1000, "own");
  WriteArchive("odd.kivo", 5, "");
  const struct {
    const char* path;
    int32_t kind;
  } cases[] = {
      {"short.kivo", DATA_SOURCE_NOT_ARCHIVE},   {"text.kivo", DATA_SOURCE_NOT_ARCHIVE},
      {"v7.kivo", DATA_SOURCE_OLD_ARCHIVE},      {"K0.KIVO", DATA_SOURCE_ARCHIVE_STANDARD},
      {"k300.kivo", DATA_SOURCE_ARCHIVE_KEY300}, {"own.kivo", DATA_SOURCE_ARCHIVE_OWN_KEY},
      {"odd.kivo", DATA_SOURCE_UNKNOWN_KEY},     {"My.Game/Data.kivo", DATA_SOURCE_FOLDER},
      {"My.Game/data.kivo", DATA_SOURCE_FOLDER}, {"Nothing.kivo", DATA_SOURCE_MISSING},
      {"My.Game/Other", DATA_SOURCE_MISSING},  // cut at the last ".", which lies in the folder name
  };
  for (const auto& c : cases) EXPECT_EQ(DetectDataSource(folder_ / c.path), c.kind) << c.path;
}

// The first argument chooses where to look: the data folder's LIST.res is found with 0 but not
// with -1 or 1. On a match the key is returned and extension is set from the file. On the bad
// check below, the key is empty and extension keeps its value.
TEST_F(DataLocation, KeyFilesAreFoundAndChecked) {
  std::string extension = ".kivo";
  EXPECT_EQ(FindGameData(-1, extension), "");
  WriteKeyFile("Data/LIST.res", "data-folder-key", 6);
  EXPECT_EQ(FindGameData(-1, extension), "");
  EXPECT_EQ(FindGameData(0, extension), "data-folder-key");
  EXPECT_EQ(extension, ".res");
  EXPECT_EQ(FindGameData(1, extension), "");

  extension = ".kivo";
  WriteKeyFile("Game.data", "bad check", 2, 0x00);
  EXPECT_EQ(FindGameData(-1, extension), "");  // the first file found decides
  EXPECT_EQ(extension, ".kivo");
  WriteKeyFile("Game.kivo", std::string(127, 'k'), 7);
  // Game.kivo is taken although Game.data, with its bad check, still lies in the folder; a
  // 127-byte key comes back whole.
  EXPECT_EQ(FindGameData(-1, extension), std::string(127, 'k'));
  EXPECT_EQ(extension, ".resource");
  WriteKeyFile("Game.kivo", "", 1);
  // An empty key gives an empty result, as does a 256-byte file that is no key file.
  EXPECT_EQ(FindGameData(-1, extension), "");
  folder_.Write("Game.kivo", std::string(255, 'x') + "Z");
  EXPECT_EQ(FindGameData(-1, extension), "");
}

// "bASICdATA2.KIVO" with index 3 is found by 0 and sets ".bin".
TEST_F(DataLocation, KeyFileNamesAreFoundInAnyCaseAndAFolderOfTheNameStopsTheSearch) {
  std::string extension = ".kivo";
  WriteKeyFile("Data/bASICdATA2.KIVO", "last-name-key", 3);
  EXPECT_EQ(FindGameData(0, extension), "last-name-key");
  EXPECT_EQ(extension, ".bin");
  // The folder gamefile.RES is reached before bASICdATA2.KIVO, which still lies in Data, and ends
  // the search empty.
  folder_.Write("Data/gamefile.RES/x", "");
  EXPECT_EQ(FindGameData(0, extension), "");  // a name found decides, even a folder's
}

// A plain data folder passes without a message, and reads come from the folder rather than an
// archive.
TEST_F(DataLocation, PlainDataFolder) {
  folder_.Write("Data/BasicData/Game.dat", "plain");
  EXPECT_EQ(Check(true), "");
  EXPECT_EQ(gDataFromArchive, 0);
  EXPECT_EQ(GameDat(), "plain");
}

// Three single Data.kivo archives are checked in turn, one per key kind. ResetArchiveLayer between
// them drops the table of the archive checked before, and each WriteArchive overwrites Data.kivo.
TEST_F(DataLocation, SingleArchivesWithBuiltInAndOwnKeys) {
  WriteArchive("Data.kivo", 0, std::string(BuiltInArchiveKeyA()));
  EXPECT_EQ(Check(true), "");
  EXPECT_EQ(gDataFromArchive, 1);
  EXPECT_EQ(GameDat(), "Data.kivo");

  ResetArchiveLayer();
  WriteArchive("Data.kivo", 300, std::string(BuiltInArchiveKeyB()));
  EXPECT_EQ(Check(true), "");
  EXPECT_EQ(GameDat(), "Data.kivo");

  ResetArchiveLayer();
  WriteArchive("Data.kivo", 1000, "the game's own key");
  WriteKeyFile("Data/Game.kivo", "the game's own key");  // found by the second search
  EXPECT_EQ(Check(true), "");
  EXPECT_EQ(GameDat(), "Data.kivo");

  ResetArchiveLayer();
  std::filesystem::remove(folder_ / "Data/Game.kivo");
  const std::string message = Check(false);  // no key for the game's own key kind
  // The error box names the archive by its full path.
  EXPECT_NE(message.find("MessageBox: Error!"), std::string::npos);
  EXPECT_NE(message.find(folder_ / "Data.kivo"), std::string::npos);
}

// The key file in the game folder names ".pak" (index 2), so Data.pak is found and
// gArchiveExtension follows it.
TEST_F(DataLocation, KeyFileNamesTheExtension) {
  WriteKeyFile("BasicData2.bin", "pak key", 2);
  WriteArchive("Data.pak", 1000, "pak key");
  EXPECT_EQ(Check(true), "");
  EXPECT_EQ(gArchiveExtension, ".pak");
  EXPECT_EQ(GameDat(), "Data.pak");
}

// Archives inside Data act as folders of their names: Game.dat in BasicData.kivo is read as
// Data/BasicData/Game.dat. A key file and a non-archive with the same extension lie beside them
// without failing the check.
TEST_F(DataLocation, SplitArchivesOfOneKindAreUsed) {
  WriteArchive("Data/BasicData.kivo", 0, std::string(BuiltInArchiveKeyA()), 8, "Game.dat");
  WriteArchive("Data/Picture.kivo", 0, std::string(BuiltInArchiveKeyA()), 8, "a.png");
  WriteKeyFile("Data/Game.kivo", "unused");  // carries the extension but is no archive
  folder_.Write("Data/Zzz.kivo", "not an archive, listed last");
  EXPECT_EQ(Check(true), "");
  EXPECT_EQ(gDataFromArchive, 1);
  EXPECT_EQ(GameDat(), "Data/BasicData.kivo");
}

// A key file alone does not make the data folder an archive source.
TEST_F(DataLocation, DataFolderWithOnlyAKeyFileIsAPlainFolder) {
  folder_.Write("Data/BasicData/Game.dat", "plain");
  WriteKeyFile("Data/Game.kivo", "k");
  EXPECT_EQ(Check(true), "");
  EXPECT_EQ(gDataFromArchive, 0);
  EXPECT_EQ(GameDat(), "plain");
}

// Each failing layout is checked for the name its message gives. In turn these are the missing
// data folder, archives of two key kinds, an old split archive and an unknown key kind. Then a
// single old Data.kivo and a single non-archive Data.kivo are each named by their full path.
TEST_F(DataLocation, StartStopsWithItsMessages) {
  const std::string missing = Check(false);
  EXPECT_NE(missing.find(gGameFolder + "Data/"), std::string::npos) << missing;

  WriteArchive("Data/A.kivo", 0, "");
  WriteArchive("Data/B.kivo", 300, "");
  const std::string mismatch = Check(false);
  // Archives of mixed kinds are listed one after the other, with a blank CRLF line between them.
  EXPECT_NE(mismatch.find(" A.kivo\r\n\r\n B.kivo"), std::string::npos) << mismatch;

  std::filesystem::remove(folder_ / "Data/B.kivo");
  WriteArchive("Data/Old.kivo", 0, "", 7);
  const std::string old = Check(false);
  EXPECT_NE(old.find(" Old.kivo"), std::string::npos) << old;

  std::filesystem::remove(folder_ / "Data/Old.kivo");
  WriteArchive("Data/Odd.kivo", 77, "");
  const std::string odd = Check(false);
  EXPECT_NE(odd.find(" Odd.kivo"), std::string::npos) << odd;

  std::filesystem::remove_all(folder_ / "Data");
  WriteArchive("Data.kivo", 0, "", 7);
  const std::string tooOld = Check(false);
  EXPECT_NE(tooOld.find(folder_ / "Data.kivo"), std::string::npos) << tooOld;

  folder_.Write("Data.kivo", std::string(100, 'x'));
  EXPECT_NE(Check(false).find(folder_ / "Data.kivo"), std::string::npos);
}

// The download tree replaces matching files and adds new ones, and the download folder is gone
// afterwards.
TEST_F(DataLocation, DownloadedDataMovesIntoPlace) {
  folder_.Write("Data/BasicData/Game.dat", "old");
  folder_.Write("Data/_NetDownloadData/BasicData/Game.dat", "new");
  folder_.Write("Data/_NetDownloadData/Picture/new.png", "png");
  ApplyDownloadedData();
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/BasicData/Game.dat"), "new");
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/Picture/new.png"), "png");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Data/_NetDownloadData"));
  ApplyDownloadedData();  // nothing left: nothing happens
  EXPECT_EQ(ReadThroughTable(folder_ / "Data/BasicData/Game.dat"), "new");
}

// Data/_NetDownloadData as a folder or as a link: its tree moves into the
// data folder while it lies inside the game folder, replacing a link in a
// file's place as itself; through a link that leads out nothing is listed,
// made or moved, and standard error names the link.
TEST_F(DataLocation, DownloadedDataMovesOnlyFromInsideTheGameFolder) {
  namespace fs = std::filesystem;
  const fixture::TempFolder outside("data_location_outside");
  const fs::path game = folder_.Path();
  // The last case links from Data to the outside tree by a relative path, so only resolving the
  // link shows that it leaves the game folder. The link text is used as written, whether relative
  // to Data, absolute, or leading out.
  const struct {
    const char* name;
    std::string link;  // "": a folder of its own
    bool moves;
  } cases[] = {
      {"a folder", "", true},
      {"a link inside", "../Store/Dl", true},
      {"a link inside named from the system's root", (game / "Store/Dl").string(), true},
      {"a link that leads out", fs::relative(fs::path(outside / "tree"), game / "Data").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty Data and Store.
    fs::remove_all(game / "Data");
    fs::remove_all(game / "Store");
    const fs::path tree = c.link.empty() ? game / "Data/_NetDownloadData" : game / "Store/Dl";
    // The same tree is also built outside the game folder. Each file.txt holds the name of its own
    // folder: "_NetDownloadData", "Dl" or "tree".
    for (const fs::path& root : {tree, fs::path(outside / "tree")}) {
      fs::create_directories(root / "Alpha/Beta/Gamma");
      fs::create_directories(root / "Delta");
      std::ofstream(root / "file.txt") << root.filename().string();
    }
    fs::create_directories(game / "Data");
    // Data/file.txt is a link to the outside file. A move replaces the link itself, so the outside
    // file keeps "tree" in every case.
    fs::create_symlink(outside / "tree/file.txt", game / "Data/file.txt");
    if (!c.link.empty()) fs::create_directory_symlink(c.link, game / "Data/_NetDownloadData");
    testing::internal::CaptureStderr();
    ApplyDownloadedData();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::is_directory(game / "Data/Alpha/Beta/Gamma"), c.moves);
    EXPECT_EQ(fs::is_directory(game / "Data/Delta"), c.moves);
    EXPECT_EQ(fs::is_symlink(game / "Data/file.txt"), !c.moves);
    EXPECT_EQ(fs::exists(tree / "file.txt"), !c.moves);
    EXPECT_EQ(said, c.moves ? ""
                            : "Game: Data/_NetDownloadData is a link that leads outside the game folder; it is not "
                              "followed.\n");
    // The outside tree is left unchanged whichever case ran.
    EXPECT_TRUE(fs::is_directory(outside / "tree/Alpha/Beta/Gamma"));
    EXPECT_TRUE(fs::is_directory(outside / "tree/Delta"));
    EXPECT_EQ(ReadThroughTable(outside / "tree/file.txt"), "tree");
  }
}

namespace {

// Holds every path the platform opens for reading while the hook is set; it is cleared before each
// case.
std::vector<std::string> gReadOpens;

void RecordReadOpen(const std::string& path) { gReadOpens.push_back(path); }

}  // namespace

// The data folder's split archives as a folder, through a link to a folder
// inside the game folder and through a link that leads out: the first two
// are pre-loaded; beyond the last none is listed, so none is even opened,
// and the link is named.
TEST_F(DataLocation, SplitArchivesArePreloadedOnlyFromInsideTheGameFolder) {
  namespace fs = std::filesystem;
  // Given gPreloadedArchives, which PreloadArchives fills, alongside the fixture's restore_.
  const RestoreGlobals restore(gPreloadedArchives);
  const fixture::TempFolder outside("data_location_preload_outside");
  const fs::path game = folder_.Path();
  // A name of its own: the link is named once per process.
  gDataFolderName = "Split/";
  gDataPath = gGameFolder + gDataFolderName;
  const fs::path data = game / "Split";
  const struct {
    const char* name;
    fs::path archives;  // where the data folder's archives lie; the data folder links there unless it is that
    bool preloaded;
  } cases[] = {
      {"a folder", data, true},
      {"a link inside", game / "Store", true},
      {"a link that leads out", fs::path(outside.Path()) / "Store", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    // ASSERT_NO_FATAL_FAILURE ends the test here if the helper's own assertion failed.
    ASSERT_NO_FATAL_FAILURE(WriteArchive("Split/Picture.kivo", 0, ""));
    if (c.archives != data) {
      // The archives move to c.archives, and Split becomes an absolute link to them.
      fs::copy(data, c.archives, fs::copy_options::recursive);
      fs::remove_all(data);
      fs::create_directory_symlink(c.archives, data);
    }
    gReadOpens.clear();
    // The hook is set only around PreloadArchives and cleared before the checks, so only its opens
    // are recorded.
    PlatformSetReadOpenHook(RecordReadOpen);
    testing::internal::CaptureStderr();
    PreloadArchives();
    const std::string said = testing::internal::GetCapturedStderr();
    PlatformSetReadOpenHook(nullptr);
    // The preloaded name is formed from gDataPath, the link's own path, not from where the link
    // leads.
    EXPECT_EQ(gPreloadedArchives,
              c.preloaded ? std::vector<std::string>{gDataPath + "Picture.kivo"} : std::vector<std::string>{});
    EXPECT_EQ(gReadOpens.empty(), !c.preloaded);
    EXPECT_EQ(said,
              c.preloaded ? "" : "Game: Split is a link that leads outside the game folder; it is not followed.\n");
    // Released before the next case. In the folder case, removing c.archives removes Split itself.
    ReleasePreloadedArchives();
    fs::remove_all(c.archives);
  }
}

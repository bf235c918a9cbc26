/*
 * Checks the path helpers that keep game file access inside the game folder: the relative-path
 * test, event file resolution against gGameFolder and gDataPath, movie name detection, folder
 * creation below a base, text file writing, folder tree moves and the executable folder. Tests
 * that change the two globals hold a RestoreGlobals, so later tests see the old values again.
 * Tests that touch the disk work in a fixture::TempFolder, one per case where a table is run, so
 * each case starts from an empty folder. The two small helpers read and write whole files in
 * binary mode, so line endings are compared byte for byte.
 */
#include "core/FilesAndPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/Globals.h"
#include "support/RestoreGlobals.h"
#include "tools/fixture/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A folder path with a trailing "/", as game folders are written.
std::string Base(const fs::path& folder) { return folder.string() + "/"; }

// Reads the whole file in binary mode so the carriage returns written by WriteTextFile survive; a
// file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// code under test looks at them.
void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every path must get the same answer with the second argument 0 and 1, so the table holds only
// rules both modes share: a "." or ".." component, a drive letter, an environment variable, or a
// double or single leading separator is refused with either slash, and "a..b" is refused even
// though it is no parent step. The empty path is accepted.
TEST(SafeRelativePath, RefusesPathsThatLeaveTheGameFolder) {
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"Save/a.sav", true},
      {"Save\\a.sav", true},
      {"", true},
      {".hidden", true},
      {"a.b/c", true},
      {"Data/BasicData/x.dat", true},
      {"../a", false},
      {"..\\a", false},
      {"a/../b", false},
      {"a\\..\\b", false},
      {"a/..", false},
      {"a..b", false},
      {"C:/a", false},
      {"%TEMP%/a", false},
      {"//server/a", false},
      {"\\\\server\\a", false},
      {"./a", false},
      {"a/./b", false},
      {".\\a", false},
      // absolute paths and ".." alone would also leave the game folder
      {"/etc/passwd", false},
      {"\\etc\\passwd", false},
      {"..", false},
  };
  for (const Case& c : cases) {
    for (int strict : {0, 1}) {
      EXPECT_EQ(IsSafeRelativePath(c.path, strict), c.safe) << c.path << " strict " << strict;
    }
  }
}

// gGameFolder stays fixed while gDataPath changes per case, first to a data folder inside the game
// folder, then to one outside it. Backslashes, "./" and doubled slashes are normalised, ".." may
// climb only as far as a root, and the empty name gives the data folder without its trailing
// slash.
TEST(EventFilePath, JoinedToTheDataFolderAndKeptInsideTheGameFolderOrADataFolderGivenOutsideIt) {
  const RestoreGlobals restore(gGameFolder, gDataPath);
  gGameFolder = "/games/one/";
  // An empty expected path means the name is refused.
  struct Case {
    const char* dataPath;
    const char* name;
    const char* path;  // empty: refused
  } cases[] = {
      {"/games/one/Data/", "Picture/a.png", "/games/one/Data/Picture/a.png"},
      {"/games/one/Data/", "Picture\\a.png", "/games/one/Data/Picture/a.png"},
      {"/games/one/Data/", "./Picture//a.png", "/games/one/Data/Picture/a.png"},
      {"/games/one/Data/", "../shot.png", "/games/one/shot.png"},         // screenshots beside the data folder
      {"/games/one/Data/", "/etc/passwd", "/games/one/Data/etc/passwd"},  // joined as text, never from the root
      {"/games/one/Data/", "../../two/a.png", ""},
      {"/games/one/Data/", "Picture/../../../one2/a.png", ""},
      {"/games/one/Data/", "..\\..\\two\\a.png", ""},
      {"/games/one/Data/", "..", ""},  // the game folder itself is no file
      {"/games/one/Data/", "", "/games/one/Data"},
      // A data folder given outside the game folder ("-f" with an absolute
      // folder) is a root of its own.
      {"/disk/kept/Data/", "Picture/a.png", "/disk/kept/Data/Picture/a.png"},
      {"/disk/kept/Data/", "BGM\\theme.mid", "/disk/kept/Data/BGM/theme.mid"},
      {"/disk/kept/Data/", "../a.png", ""},  // beside that data folder lies neither root
      {"/disk/kept/Data/", "../../../games/one/a.png", "/games/one/a.png"},
      {"/disk/kept/Data/", "", ""},
  };
  // gDataPath is set before each resolve; the RestoreGlobals object puts both globals back when
  // the test ends.
  for (const Case& c : cases) {
    gDataPath = c.dataPath;
    EXPECT_EQ(ResolveEventFilePath(c.name), c.path) << c.dataPath << " " << c.name;
  }
}

// Builds a real game folder whose Data folder holds a link "Out" and whose game folder holds a
// link "Escape", both pointing at a sibling folder. Names through either link are refused although
// their text stays inside a root, also when written in other letter case and with backslashes,
// while a plain name still resolves.
TEST(EventFilePath, ANameThroughASymbolicLinkIsRefused) {
  const fixture::TempFolder temp("event_file_link");
  const fs::path folder = temp.Path();
  fs::create_directories(folder / "game" / "Data" / "Picture");
  fs::create_directories(folder / "outside");
  fs::create_directory_symlink(folder / "outside", folder / "game" / "Data" / "Out");
  fs::create_directory_symlink(folder / "outside", folder / "game" / "Escape");
  const RestoreGlobals restore(gGameFolder, gDataPath);
  // The globals take the temporary paths with the trailing "/" the other cases use.
  gGameFolder = (folder / "game").string() + "/";
  gDataPath = gGameFolder + "Data/";
  EXPECT_EQ(ResolveEventFilePath("Picture/a.png"), gDataPath + "Picture/a.png");
  EXPECT_EQ(ResolveEventFilePath("Out/a.png"), "");
  EXPECT_EQ(ResolveEventFilePath("OUT\\a.png"), "");
  EXPECT_EQ(ResolveEventFilePath("../Escape/a.png"), "");
}

// Only the ending after the last dot counts, and it must be mp4, mpg, avi or ogv in any letter
// case. A five-letter ending, a movie ending followed by another one, and a name with no dot are
// not movies, but a bare ".avi" is.
TEST(MovieFileName, FourLetterEndingsInAnyCase) {
  struct Case {
    const char* name;
    bool movie;
  } cases[] = {
      {"op.MP4", true},     {"op.mpg", true}, {"a/b.Avi", true}, {"x.oGv", true}, {".avi", true},   {"op.mpeg", false},
      {"x.avi.png", false}, {"avi", false},   {"xavi", false},   {"", false},     {"a.ogg", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMovieFileName(c.name), c.movie) << c.name;
  }
}

// Each case runs in a fresh temporary folder. The result is the file name left after the folders,
// and the folders made below the base must be exactly those listed. For example, "a..b/c" makes
// "ab" and returns "c", because the ".." inside the component is dropped.
TEST(MakeFoldersForPath, MakesEachLevelBelowTheBase) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* folders;  // made below the base, separated by spaces
  } cases[] = {
      {"Save\\SaveData01.sav", "SaveData01.sav", "Save"},
      {"a/b/", "", "a a/b"},
      {"x.txt", "x.txt", ""},
      {"a..b/c", "c", "ab"},
      {"../../up/f.txt", "f.txt", "up"},  // ".." is removed: nothing above the base
      {"..../f.txt", "f.txt", ""},
      {"/root/f", "f", "root"},  // a leading "/" stays below the base
      {"d", "d", ""},
      {"", "", ""},
  };
  // The current directory is checked again at the end, because making folders must not change it.
  const fs::path before = fs::current_path();
  for (const Case& c : cases) {
    const fixture::TempFolder temp("make_folders");
    const fs::path base = temp.Path();
    EXPECT_EQ(MakeFoldersForPath(c.path, Base(base)), c.fileName) << c.path;
    std::istringstream folders(c.folders);
    int expectedCount = 0;
    // The folder list is read one word at a time, and each word is counted while its folder is
    // checked.
    for (std::string folder; folders >> folder; ++expectedCount) {
      EXPECT_TRUE(fs::is_directory(base / folder)) << c.path << ": " << folder;
    }
    int madeCount = 0;
    // (base / "") adds a trailing separator. Every entry in the tree is counted, files too, so any
    // extra folder or stray file breaks the count.
    for (auto it = fs::recursive_directory_iterator(base / ""); it != fs::recursive_directory_iterator(); ++it) {
      ++madeCount;
    }
    EXPECT_EQ(madeCount, expectedCount) << c.path;
    // A climb out of the base for "../../up" would have left an "up" folder here.
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "up")) << c.path;
  }
  EXPECT_EQ(fs::current_path(), before);
}

// Both a base ending in two slashes and one with no slash still get the folder made inside them.
TEST(MakeFoldersForPath, ToleratesABaseWithDoubledOrMissingSlashes) {
  const fixture::TempFolder temp("make_folders");
  const fs::path base = temp.Path();
  const std::string doubled = Base(base) + "/";
  EXPECT_EQ(MakeFoldersForPath("one/f", doubled), "f");
  // (base / "") ends in a separator; cutting its last character gives the base without one.
  const std::string bare = (base / "").string();
  EXPECT_EQ(MakeFoldersForPath("two/f", bare.substr(0, bare.size() - 1)), "f");
  EXPECT_TRUE(fs::is_directory(base / "one"));
  EXPECT_TRUE(fs::is_directory(base / "two"));
}

// Each "\n" is written as "\r\n", and a second write to the same path replaces the content rather
// than appending to it.
TEST(WriteTextFile, WritesLineFeedsAsCarriageReturnLineFeed) {
  const fixture::TempFolder temp("files_and_paths");
  const fs::path folder = temp.Path();
  const std::string path = (folder / "log.txt").string();
  ASSERT_TRUE(WriteTextFile("first\nsecond\n", path.c_str()));
  EXPECT_EQ(ReadFile(path), "first\r\nsecond\r\n");
  ASSERT_TRUE(WriteTextFile("x", path.c_str()));  // replaces the file
  EXPECT_EQ(ReadFile(path), "x");
}

// The backslash in the path must act as a folder separator, so the file lands in sub.
TEST(WriteTextFile, BackslashesSeparateFolders) {
  const fixture::TempFolder temp("files_and_paths");
  const fs::path folder = temp.Path();
  fs::create_directory(folder / "sub");
  const std::string path = Base(folder) + "sub\\log.txt";
  ASSERT_TRUE(WriteTextFile("a", path.c_str()));
  EXPECT_EQ(ReadFile(folder / "sub" / "log.txt"), "a");
}

// The parent folder is never made, so the open fails and the call returns false. The message box
// text, captured from standard error, names the path and puts "\r\n" between its two lines.
TEST(WriteTextFile, AFileThatCannotBeOpenedIsReportedInAMessageBox) {
  // The last argument 0 keeps any video driver the environment already names; otherwise SDL's
  // dummy driver is used, so no display is needed.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const fixture::TempFolder temp("files_and_paths");
  const fs::path folder = temp.Path();
  const std::string path = (folder / "missing" / "log.txt").string();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(WriteTextFile("a", path.c_str()));
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "MessageBox: Writing Error\nUnable to write to " + path + "\r\nPlease check access permissions.\n");
}

// Files overwrite their namesakes in the destination, folders merge with existing ones, and files
// found only in the destination stay. Entries whose names start with a dot stay behind in the
// source, while the folders that were moved are gone from it.
TEST(MoveFolderTree, MovesEverythingButDotEntriesAndMerges) {
  const fixture::TempFolder temp("files_and_paths");
  const fs::path folder = temp.Path();
  fs::create_directories(folder / "from" / "sub" / "deeper");
  fs::create_directories(folder / "to" / "sub");
  WriteFile(folder / "from" / "a.txt", "new a");
  WriteFile(folder / "from" / "sub" / "b.txt", "new b");
  WriteFile(folder / "from" / "sub" / "deeper" / "c.txt", "c");
  WriteFile(folder / "from" / ".keep", "dot file");
  WriteFile(folder / "to" / "sub" / "b.txt", "old b");
  WriteFile(folder / "to" / "old.txt", "stays");

  // The destination ends in a backslash, which must be taken as a separator.
  ASSERT_TRUE(MoveFolderTree((folder / "from").c_str(), (Base(folder) + "to\\").c_str()));

  EXPECT_EQ(ReadFile(folder / "to" / "a.txt"), "new a");
  EXPECT_EQ(ReadFile(folder / "to" / "sub" / "b.txt"), "new b");
  EXPECT_EQ(ReadFile(folder / "to" / "sub" / "deeper" / "c.txt"), "c");
  EXPECT_EQ(ReadFile(folder / "to" / "old.txt"), "stays");
  EXPECT_FALSE(fs::exists(folder / "to" / ".keep"));
  // the source stays with what was skipped
  EXPECT_TRUE(fs::exists(folder / "from" / ".keep"));
  EXPECT_FALSE(fs::exists(folder / "from" / "a.txt"));
  EXPECT_FALSE(fs::exists(folder / "from" / "sub"));
}

// Every refused move must leave Data/a.txt where it was. The cases reach the same folder through a
// trailing slash, through other letter case and through a ".." detour, and also cover a
// destination inside the source, a missing source and a file given as the source.
TEST(MoveFolderTree, RefusesWhatCannotBeMoved) {
  const fixture::TempFolder temp("files_and_paths");
  const fs::path folder = temp.Path();
  fs::create_directories(folder / "Data" / "inner");
  WriteFile(folder / "Data" / "a.txt", "a");
  const std::string data = (folder / "Data").string();
  struct Case {
    const char* name;
    std::string source;
    std::string destination;
  } cases[] = {
      {"same folder", data, data + "/"},
      {"same folder in other case", data, Base(folder) + "DATA"},
      {"same folder by another path", data, (folder / "Data" / "inner" / "..").string()},
      {"destination inside the source", data, data + "/inner/target"},
      {"missing source", Base(folder) + "none", Base(folder) + "to"},
      {"source is a file", data + "/a.txt", Base(folder) + "to"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(MoveFolderTree(c.source.c_str(), c.destination.c_str())) << c.name;
    EXPECT_EQ(ReadFile(folder / "Data" / "a.txt"), "a") << c.name;
  }
  // The refused move into the source must not have made the target folder.
  EXPECT_FALSE(fs::exists(folder / "Data" / "inner" / "target"));
  // A null source or a null destination also gives false.
  EXPECT_FALSE(MoveFolderTree(nullptr, data.c_str()));
  EXPECT_FALSE(MoveFolderTree(data.c_str(), nullptr));
}

// The destination has a non-empty folder named clash where the source has a file of that name. The
// move fails, and the source file stays with its content.
TEST(MoveFolderTree, StopsAtAnEntryThatCannotBeMoved) {
  const fixture::TempFolder temp("files_and_paths");
  const fs::path folder = temp.Path();
  fs::create_directories(folder / "from");
  fs::create_directories(folder / "to" / "clash");  // a folder where a file should go
  fs::create_directories(folder / "to" / "clash" / "full");
  WriteFile(folder / "from" / "clash", "file");
  EXPECT_FALSE(MoveFolderTree((folder / "from").c_str(), (folder / "to").c_str()));
  EXPECT_EQ(ReadFile(folder / "from" / "clash"), "file");
}

// Names are matched against what exists without regard to letter case. "FROM" finds "from", "To"
// uses the existing "to" instead of making a new folder, and a.txt replaces A.TXT, so one file
// keeps the source's spelling.
TEST(MoveFolderTree, ResolvesLetterCaseLikeEveryRead) {
  const fixture::TempFolder temp("files_and_paths");
  const fs::path folder = temp.Path();
  fs::create_directories(folder / "from");
  fs::create_directories(folder / "to");
  WriteFile(folder / "from" / "a.txt", "new a");
  WriteFile(folder / "to" / "A.TXT", "old a");

  ASSERT_TRUE(MoveFolderTree((Base(folder) + "FROM").c_str(), (Base(folder) + "To").c_str()));

  EXPECT_FALSE(fs::exists(folder / "To")) << "the existing folder takes the files";
  EXPECT_FALSE(fs::exists(folder / "to" / "A.TXT")) << "one file for one name, whatever its case";
  EXPECT_EQ(ReadFile(folder / "to" / "a.txt"), "new a");
}

// A link to a folder and a link to a file are moved as links, and their targets are left
// untouched.
TEST(MoveFolderTree, MovesSymbolicLinksAsLinks) {
  const fixture::TempFolder temp("files_and_paths");
  const fs::path folder = temp.Path();
  fs::create_directories(folder / "outside" / "inner");
  WriteFile(folder / "outside" / "inner" / "kept.txt", "kept");
  WriteFile(folder / "outside" / "file.txt", "target");
  fs::create_directories(folder / "from");
  fs::create_directories(folder / "to");
  fs::create_directory_symlink(folder / "outside" / "inner", folder / "from" / "folderLink");
  fs::create_symlink(folder / "outside" / "file.txt", folder / "from" / "fileLink");
  fs::create_symlink(folder / "outside" / "file.txt", folder / "to" / "taken");
  // A regular file moved onto an existing link must replace the link itself, not write through it
  // into the file it points at.
  WriteFile(folder / "from" / "taken", "replaces the link, not its target");

  ASSERT_TRUE(MoveFolderTree((folder / "from").c_str(), (folder / "to").c_str()));

  EXPECT_TRUE(fs::is_symlink(folder / "to" / "folderLink"));
  EXPECT_TRUE(fs::is_symlink(folder / "to" / "fileLink"));
  EXPECT_EQ(ReadFile(folder / "outside" / "inner" / "kept.txt"), "kept") << "nothing moved out of the link's target";
  EXPECT_EQ(ReadFile(folder / "outside" / "file.txt"), "target");
  EXPECT_FALSE(fs::is_symlink(folder / "to" / "taken"));
  EXPECT_EQ(ReadFile(folder / "to" / "taken"), "replaces the link, not its target");
}

// The UTF-8 folder must exist and end in "/".
TEST(ExeFolder, EndsInASlash) {
  const std::string folder = GetExeFolderUtf8();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(fs::is_directory(folder));
  // GetExeFolder must give a result of the same length as the UTF-8 form.
  EXPECT_EQ(GetExeFolder().size(), folder.size());
}

}  // namespace

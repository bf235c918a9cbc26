/*
 * Checks that paths given in any letter case, or with backslashes, reach the existing files. It
 * also checks that writes, deletes and folder calls land on the existing spelling and that cached
 * folder listings notice files added or removed by other means. Full paths are built from the text
 * alone. Each test works in a temporary folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/PlatformFile.h"
#include "tools/fixture/TempFolder.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!PlatformReadWholeFile(path, bytes)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(PathResolve, FindsFilesInAnyLetterCaseAndWithBackslashes) {
  fixture::TempFolder folder("path_resolve");
  folder.Write("Data/BasicData/Game.dat", "game");
  folder.Write("Data/Picture/a.png", "lower");
  // a.png and A.png sit side by side, so the cases can show which file wins when a name matches
  // both once case is ignored.
  folder.Write("Data/Picture/A.png", "upper");
  const struct {
    const char* relative;
    const char* content;
  } cases[] = {
      {"Data/BasicData/Game.dat", "game"},   {"DATA/basicdata/GAME.DAT", "game"},
      {"data\\BasicData\\game.DAT", "game"}, {"Data/Picture/a.png", "lower"},  // exact match first
      {"Data/Picture/A.png", "upper"},       {"Data/PICTURE/a.PNG", "upper"},  // folded: the first name in byte order
      {"Data/Missing/Game.dat", "<none>"},   {"Data/BasicData/Game.dat/x", "<none>"},
      {"data/Picture/a.png", "lower"},  // under a folder resolved for case the exact name still comes first
  };
  // Where no name matches exactly, the first in byte order wins: 'A' is 0x41 and 'a' is 0x61, so
  // "Data/PICTURE/a.PNG" reads "upper". "Game.dat/x" fails because a file holds no names below it.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(folder / c.relative), c.content) << c.relative;
  }
  // Each existing part takes its stored spelling and the rest stays as given: in
  // "DATA/nothing/x.txt" only DATA becomes Data. A trailing slash is kept.
  EXPECT_EQ(PlatformResolvePath(folder / "DATA/basicdata/GAME.DAT"), folder / "Data/BasicData/Game.dat");
  EXPECT_EQ(PlatformResolvePath(folder / "DATA/nothing/x.txt"), folder / "Data/nothing/x.txt");
  EXPECT_EQ(PlatformResolvePath(folder / "data/PICTURE/"), folder / "Data/Picture/");
}

TEST(PathResolve, WritesLandOnTheExistingCaseAndCacheFollowsOurChanges) {
  fixture::TempFolder folder("path_write");
  folder.Write("Save/Old.sav", "old");
  ASSERT_TRUE(PlatformWriteWholeFile(folder / "SAVE/old.SAV", "new", 3));
  EXPECT_EQ(ReadAll(folder / "Save/Old.sav"), "new");
  // The write went through the existing Save/Old.sav instead of creating a second folder named
  // SAVE beside it.
  EXPECT_FALSE(std::filesystem::exists(folder / "SAVE"));

  // A new file keeps its own name but lands in the existing folder Save, and the later folded read
  // must find it there.
  ASSERT_TRUE(PlatformWriteWholeFile(folder / "save/Fresh.sav", "f", 1));
  EXPECT_TRUE(std::filesystem::exists(folder / "Save/Fresh.sav"));
  EXPECT_EQ(ReadAll(folder / "SAVE/FRESH.SAV"), "f");
  ASSERT_TRUE(PlatformDeleteFile(folder / "save/fresh.sav"));
  EXPECT_FALSE(PlatformFileExists(folder / "Save/FRESH.sav"));
  EXPECT_TRUE(PlatformMakeFolder(folder / "SAVE"));  // the existing folder "Save"
  EXPECT_TRUE(PlatformIsFolder(folder / "save"));
}

TEST(PathResolve, CachedListingsFollowChangesMadeByOthers) {
  fixture::TempFolder folder("path_cache");
  folder.Write("Data/Old.txt", "old");
  EXPECT_EQ(ReadAll(folder / "data/OLD.TXT"), "old");  // the listing of the folder is cached now
  folder.Write("Data/New.txt", "new");                 // written behind our back
  EXPECT_EQ(ReadAll(folder / "data/NEW.TXT"), "new");
  // Removing a file by other means must also drop it from folded lookups, so no stale cached entry
  // answers.
  std::filesystem::remove(folder / "Data/Old.txt");
  EXPECT_EQ(ReadAll(folder / "data/OLD.TXT"), "<none>");
}

TEST(PathResolve, FullPathIsLexical) {
  const struct {
    const char* path;
    const char* full;
  } cases[] = {
      {"/a/b/../c", "/a/c"}, {"/a/./b//c", "/a/b/c"}, {"\\a\\b\\", "/a/b/"}, {"/..", "/"}, {"/a/b/..", "/a"},
  };
  // Dot and dot-dot parts are removed from the text alone, a dot-dot at the root stays at the
  // root, and backslashes become slashes.
  for (const auto& c : cases) EXPECT_EQ(PlatformGetFullPath(c.path), c.full) << c.path;
  // A relative path is joined to the current directory.
  EXPECT_EQ(PlatformGetFullPath("x/y"), PlatformGetCurrentDirectory() + "/x/y");
}

// Files below a folder: no symbolic link is followed, wherever it points,
// letter case resolves as for reads, and new files never take a name that
// is there already. The game folder itself may be reached through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"
#include "tools/fixture/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// game/ with Data/File.txt, a folder link "Out" and a file link "Secret.txt"
// to outside/, a folder link "Inside" to game/Data, and "Here" reaching the
// game folder itself through a link.
class BelowFolder : public ::testing::Test {
 protected:
  BelowFolder() : folder_("below_folder") {
    folder_.Write("game/Data/File.txt", "data");
    folder_.Write("outside/victim.txt", "outside");
    fs::create_directory_symlink(folder_ / "outside", folder_ / "game/Out");
    fs::create_symlink(folder_ / "outside/victim.txt", folder_ / "game/Secret.txt");
    fs::create_directory_symlink(folder_ / "game/Data", folder_ / "game/Inside");
    fs::create_directory_symlink(folder_ / "game", folder_ / "Here");
  }
  std::string Game() const { return folder_ / "game"; }
  fixture::TempFolder folder_;
};

TEST_F(BelowFolder, EveryLinkOnTheWayIsMetAndMissingNamesAreNot) {
  const struct {
    const char* relative;
    bool throughLink;
  } cases[] = {
      {"Data/File.txt", false},
      {"DATA/file.TXT", false},
      {"Data\\New/x.txt", false},
      {"", false},
      {"Out", true},
      {"Out/victim.txt", true},
      {"OUT/new.txt", true},
      {"Secret.txt", true},
      {"secret.txt", true},
      {"Inside/File.txt", true},
      {"Data/../Out", true},
      {"../game/Data", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformLeadsThroughLink(Game(), c.relative), c.throughLink) << c.relative;
  }
  // The game folder reached through a link is no link below it.
  EXPECT_FALSE(PlatformLeadsThroughLink(folder_ / "Here", "Data/File.txt"));
}

TEST_F(BelowFolder, NoOperationPassesALink) {
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(PlatformReadWholeFileBelow(Game(), "Out/victim.txt", bytes, 100));
  EXPECT_FALSE(PlatformReadWholeFileBelow(Game(), "Secret.txt", bytes, 100));
  EXPECT_EQ(PlatformOpenFileBelow(Game(), "Secret.txt", "wb"), nullptr);
  EXPECT_EQ(PlatformOpenFileBelow(Game(), "Secret.txt", "ab"), nullptr);
  EXPECT_EQ(PlatformOpenFileBelow(Game(), "Out/new.txt", "wb"), nullptr);
  EXPECT_EQ(PlatformCreateNewFileBelow(Game(), "Out/new.txt"), nullptr);
  EXPECT_FALSE(PlatformMakeFolderBelow(Game(), "Out/Made"));
  EXPECT_FALSE(PlatformMakeFoldersBelow(Game(), "Out/a/b"));
  EXPECT_FALSE(PlatformDeleteFileBelow(Game(), "Out/victim.txt"));
  EXPECT_TRUE(PlatformListFolderBelow(Game(), "Out").empty());
  EXPECT_FALSE(PlatformIsFolderBelow(Game(), "Out"));
  EXPECT_FALSE(PlatformCopyFileBelow(Game(), "Secret.txt", "copy.txt"));
  EXPECT_FALSE(PlatformCopyFileBelow(Game(), "Data/File.txt", "Out/copy.txt"));
  EXPECT_FALSE(PlatformMoveFileBelow(Game(), "Data/File.txt", "Out/moved.txt", true));
  EXPECT_FALSE(PlatformMoveFileBelow(Game(), "Inside/File.txt", "moved.txt", true));
  EXPECT_EQ(ReadFile(folder_ / "outside/victim.txt"), "outside");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "outside"), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(folder_ / "game/copy.txt"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "game/Secret.txt"));
  // A link is deleted as itself.
  EXPECT_TRUE(PlatformDeleteFileBelow(Game(), "Secret.txt"));
  EXPECT_FALSE(fs::is_symlink(folder_ / "game/Secret.txt"));
  EXPECT_EQ(ReadFile(folder_ / "outside/victim.txt"), "outside");
}

TEST_F(BelowFolder, WorkBelowTheFolderInAnyLetterCase) {
  const std::string game = folder_ / "Here";
  std::FILE* file = PlatformOpenFileBelow(game, "data/file.txt", "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("rewritten", file);
  std::fclose(file);
  EXPECT_EQ(ReadFile(folder_ / "game/Data/File.txt"), "rewritten");
  EXPECT_EQ(PlatformCreateNewFileBelow(game, "DATA/FILE.TXT"), nullptr);
  ASSERT_TRUE(PlatformMakeFoldersBelow(game, "Save/Deep"));
  EXPECT_TRUE(PlatformMakeFolderBelow(game, "save/deep"));
  ASSERT_TRUE(PlatformCopyFileBelow(game, "Data/File.txt", "SAVE/Deep/copy.txt"));
  EXPECT_EQ(ReadFile(folder_ / "game/Save/Deep/copy.txt"), "rewritten");
  EXPECT_EQ(PlatformListFolderBelow(game, "save\\deep"), std::vector<std::string>{"copy.txt"});
  EXPECT_TRUE(PlatformMoveFileBelow(game, "Save/Deep/copy.txt", "Save/moved.txt", false));
  EXPECT_FALSE(PlatformMoveFileBelow(game, "Data/File.txt", "Save/moved.txt", false));
  EXPECT_TRUE(PlatformMoveFileBelow(game, "Data/File.txt", "Save/moved.txt", true));
  EXPECT_EQ(ReadFile(folder_ / "game/Save/moved.txt"), "rewritten");
  EXPECT_TRUE(PlatformDeleteFileBelow(game, "save/MOVED.txt"));
  EXPECT_FALSE(fs::exists(folder_ / "game/Save/moved.txt"));
}

}  // namespace

// Files below a folder: links are followed while they stay below it, also
// by a target from the system's root through the folder's given or real path,
// and refused where they lead out (".." past the folder, a target elsewhere
// from the system's root, a loop), a write never goes through a link in the file's own
// place, letter case resolves as for reads, and new files never take a name
// that is there already. The game folder itself may be reached through a link.
#include <gtest/gtest.h>

#include <cctype>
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

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// game/ with Data/File.txt, a folder link "Out" and a file link "Secret.txt"
// to outside/, a folder link "Inside" to game/Data named from the system's
// root, and "Here" reaching the game folder itself through a link.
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

TEST_F(BelowFolder, LinksThatLeadOutsideAreMetAndMissingNamesAreNot) {
  const struct {
    const char* relative;
    bool outside;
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
      // A target named from the system's root is outside only where it points out.
      {"Inside/File.txt", false},
      {"Data/../Out", true},
      {"../game/Data", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformLeadsOutside(Game(), c.relative), c.outside) << c.relative;
  }
  // The game folder reached through a link is no link below it.
  EXPECT_FALSE(PlatformLeadsOutside(folder_ / "Here", "Data/File.txt"));
}

// Each kind of link, read through and written through in both the exact and
// another letter case (the kernel's walk and our own): links that stay inside
// lead to their targets, the others to nothing, and nothing outside changes.
TEST_F(BelowFolder, LinksAreFollowedWhileTheyStayInside) {
  folder_.Write("game/Data/Sub/keep.txt", "");
  const fs::path game = folder_ / "game";
  fs::create_directory_symlink("Data", game / "Folder");
  fs::create_symlink("Data/File.txt", game / "Alias.txt");
  fs::create_directory_symlink("Folder", game / "Chain");
  fs::create_directory_symlink("../../Data", game / "Data/Sub/Up");
  fs::create_directory_symlink("data", game / "Lower");
  fs::create_directory_symlink("../../outside", game / "Data/Away");
  fs::create_symlink("../outside/victim.txt", game / "Escape.txt");
  fs::create_directory_symlink(game / "Data", game / "Absolute");
  fs::create_directory_symlink("Loop", game / "Loop");
  const struct {
    const char* name;
    const char* read;     // a file read through the link
    bool readable;        // it reads Data/File.txt
    const char* written;  // a file written through it
    const char* landing;  // where the written file lands; null: refused
    bool outside;         // PlatformLeadsOutside of both
  } cases[] = {
      {"folder link", "Folder/File.txt", true, "Folder/new.txt", "Data/new.txt", false},
      {"chain of two", "Chain/File.txt", true, "Chain/new.txt", "Data/new.txt", false},
      {"\"..\" that stays inside", "Data/Sub/Up/File.txt", true, "Data/Sub/Up/new.txt", "Data/new.txt", false},
      {"target in another case", "Lower/File.txt", true, "Lower/new.txt", "Data/new.txt", false},
      // A write never goes through a link in the file's own place.
      {"file link", "Alias.txt", true, "Alias.txt", nullptr, false},
      {"leaves by \"..\"", "Data/Away/victim.txt", false, "Data/Away/new.txt", nullptr, true},
      {"file link leaving by \"..\"", "Escape.txt", false, "Escape.txt", nullptr, true},
      {"from the system's root, inside", "Absolute/File.txt", true, "Absolute/new.txt", "Data/new.txt", false},
      {"loop", "Loop/File.txt", false, "Loop/new.txt", nullptr, false},
  };
  for (const auto& c : cases) {
    for (const bool folded : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (folded ? ", another case" : ""));
      // Folded: every existing name in another case (a new file keeps its own).
      const std::string read = folded ? Upper(c.read) : c.read;
      const std::string written = c.written;
      const size_t slash = written.rfind('/') + 1;
      const std::string writtenAs = folded ? Upper(written.substr(0, slash)) + written.substr(slash) : written;
      std::vector<uint8_t> bytes;
      EXPECT_EQ(PlatformReadWholeFileBelow(Game(), read, bytes, 100), c.readable);
      if (c.readable) {
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "data");
      }
      EXPECT_EQ(PlatformLeadsOutside(Game(), read), c.outside);
      EXPECT_EQ(PlatformLeadsOutside(Game(), writtenAs), c.outside);
      std::FILE* file = PlatformOpenFileBelow(Game(), writtenAs, "wb");
      EXPECT_EQ(file != nullptr, c.landing != nullptr);
      if (file != nullptr) {
        std::fputs("new", file);
        std::fclose(file);
        EXPECT_EQ(ReadFile(game / c.landing), "new");
        fs::remove(game / c.landing);
      }
      EXPECT_EQ(PlatformWriteFileBelowReplacing(
                    Game(), writtenAs, [](std::FILE*) { return true; }, PLATFORM_REPLACE_FLUSHED),
                c.landing != nullptr);
      if (c.landing != nullptr) fs::remove(game / c.landing);
      EXPECT_EQ(ReadFile(game / "Data/File.txt"), "data");
      EXPECT_EQ(ReadFile(folder_ / "outside/victim.txt"), "outside");
      EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "outside"), fs::directory_iterator()), 1);
    }
  }
  EXPECT_TRUE(fs::is_symlink(game / "Alias.txt"));
  // Folders through links that stay inside are folders, listed and made.
  EXPECT_TRUE(PlatformIsFolderBelow(Game(), "Chain"));
  EXPECT_TRUE(PlatformIsFolderBelow(Game(), "Absolute"));
  EXPECT_FALSE(PlatformIsFolderBelow(Game(), "Out"));
  EXPECT_EQ(PlatformListFolderBelow(Game(), "data/sub/up/SUB"), (std::vector<std::string>{"keep.txt", "Up"}));
  EXPECT_TRUE(PlatformListFolderBelow(Game(), "Data/Away").empty());
  EXPECT_TRUE(PlatformMakeFolderBelow(Game(), "Folder"));
  EXPECT_TRUE(PlatformMakeFoldersBelow(Game(), "Chain/Made/Deeper"));
  EXPECT_TRUE(fs::is_directory(game / "Data/Made/Deeper"));
  EXPECT_FALSE(PlatformMakeFoldersBelow(Game(), "Data/Away/Made"));
}

// Links of each shape, with the folder given through the link "Here": one
// named from the system's root is followed where it lies inside through the
// folder's path as given or its real path, and then goes on from the folder
// itself; the others lead nowhere and nothing outside changes.
TEST_F(BelowFolder, LinksFromTheSystemsRootAreFollowedWhereTheyLeadInside) {
  const fs::path game = folder_ / "game";
  const fs::path here = folder_ / "Here";
  fs::create_directory_symlink("Data", game / "Relative");
  fs::create_directory_symlink("../outside", game / "Up");
  fs::create_directory_symlink(here / "Data", game / "ByGivenPath");
  fs::create_directory_symlink(game / "Data", game / "ByRealPath");
  fs::create_directory_symlink(here, game / "Itself");
  fs::create_directory_symlink(here / "Relative", game / "Chain");
  fs::create_directory_symlink(folder_ / "outside", game / "Elsewhere");
  fs::create_directory_symlink(here / "Data/../../outside", game / "ThroughAndUp");
  const struct {
    const char* name;
    const char* link;
    bool inside;
  } cases[] = {
      {"relative, inside", "Relative", true},
      {"relative, out", "Up", false},
      {"absolute through the given path", "ByGivenPath", true},
      {"absolute through the real path", "ByRealPath", true},
      {"absolute to the folder itself", "Itself/Data", true},
      {"absolute to a relative link", "Chain", true},
      {"absolute, elsewhere", "Elsewhere", false},
      {"absolute through the folder and up out of it", "ThroughAndUp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string link = c.link;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(PlatformReadWholeFileBelow(here, link + "/File.txt", bytes, 100), c.inside);
    EXPECT_EQ(PlatformReadWholeFileBelow(here, link + "/victim.txt", bytes, 100), false);
    EXPECT_EQ(PlatformLeadsOutside(here, link + "/File.txt"), !c.inside);
    EXPECT_EQ(PlatformIsFolderBelow(here, link), c.inside);
    EXPECT_EQ(PlatformListFolderBelow(here, link),
              c.inside ? std::vector<std::string>{"File.txt"} : std::vector<std::string>{});
    EXPECT_EQ(PlatformWriteFileBelowReplacing(
                  here, link + "/new.txt", [](std::FILE*) { return true; }, PLATFORM_REPLACE_FLUSHED),
              c.inside);
    EXPECT_EQ(fs::remove(game / "Data/new.txt"), c.inside);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "outside"), fs::directory_iterator()), 1);
  }
}

TEST_F(BelowFolder, NoOperationPassesALinkThatLeadsOutside) {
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
  EXPECT_FALSE(PlatformCopyFileBelow(Game(), "Secret.txt", "copy.txt", PLATFORM_REPLACE_FLUSHED));
  EXPECT_FALSE(PlatformCopyFileBelow(Game(), "Data/File.txt", "Out/copy.txt", PLATFORM_REPLACE_FLUSHED));
  EXPECT_FALSE(PlatformMoveFileBelow(Game(), "Data/File.txt", "Out/moved.txt", true));
  EXPECT_FALSE(PlatformMoveFileBelow(Game(), "Out/victim.txt", "moved.txt", true));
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
  ASSERT_TRUE(PlatformCopyFileBelow(game, "Data/File.txt", "SAVE/Deep/copy.txt", PLATFORM_REPLACE_FLUSHED));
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

// Writes by a path below the game folder go through the walk however the
// path is spelled: relative from the game folder as the current folder, or
// absolute with the folder in front, through its own path (here a link to it)
// or its real one. A link on the way that leads outside, or one in the file's
// place, never carries a write out of the folder, a pipe under the name holds
// none, and a link that stays inside leads the write to its target. The
// checks, listings and wildcard searches of such a path see nothing beyond a
// link that leads out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CoreTestFolder.h"
#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileBelow.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteThrough(const std::string& path, const char* mode) {
  std::FILE* file = PlatformOpenFileForWriting(path, mode);
  if (file == nullptr) return false;
  std::fputs("x", file);
  return std::fclose(file) == 0;
}

const char* const PATH_SPELLINGS[] = {"relative", "the folder's path", "its real path"};

// game/ with Data/, a source file, "Out" linking to outside/ (named from the
// system's root), "Secret.txt" linking to outside/victim.txt, "Inner"
// linking to Data inside, and a pipe "Pipe.txt"; "Here" is a link to game/,
// the game folder as the program names it.
class GameFolderWrites : public ::testing::Test {
 protected:
  void Plant() {
    fs::current_path(folder_.Path());
    fs::remove_all(game_);
    fs::remove_all(outside_);
    fs::remove(folder_.Path() / "Here");
    fs::create_directories(game_ / "Data");
    fs::create_directories(outside_);
    std::ofstream(game_ / "source.txt") << "x";
    std::ofstream(outside_ / "victim.txt") << "outside";
    fs::create_directory_symlink(outside_, game_ / "Out");
    fs::create_symlink(outside_ / "victim.txt", game_ / "Secret.txt");
    fs::create_directory_symlink("Data", game_ / "Inner");
    ASSERT_EQ(mkfifo((game_ / "Pipe.txt").c_str(), 0644), 0);
    fs::create_directory_symlink(game_, folder_.Path() / "Here");
    gGameFolder = (folder_.Path() / "Here").string() + "/";
    fs::current_path(game_);
  }

  // What goes before a path below the game folder in each of PATH_SPELLINGS.
  std::string PrefixOf(int spelling) const {
    return spelling == 0 ? "" : (spelling == 1 ? gGameFolder : fs::canonical(game_).string() + "/");
  }

  CoreTestFolder folder_{"game_folder_writes"};
  const fs::path game_ = folder_.Path() / "game";
  const fs::path outside_ = folder_.Path() / "outside";
};

TEST_F(GameFolderWrites, NoWriteLeavesTheGameFolderHoweverItsPathIsSpelled) {
  const struct {
    const char* name;
    std::function<bool(const std::string& path, const std::string& source)> write;
  } writers[] = {
      {"open for writing", [](const std::string& path, const std::string&) { return WriteThrough(path, "wb"); }},
      {"open for appending", [](const std::string& path, const std::string&) { return WriteThrough(path, "ab"); }},
      {"whole file", [](const std::string& path, const std::string&) { return PlatformWriteWholeFile(path, "x", 1); }},
      {"replacing write",
       [](const std::string& path, const std::string&) {
         return PlatformWriteFileReplacing(
             path, [](std::FILE* file) { return std::fputs("x", file) >= 0; }, PLATFORM_REPLACE_FLUSHED);
       }},
      {"text file", [](const std::string& path, const std::string&) { return WriteTextFile("x", path.c_str()); }},
      {"copy", [](const std::string& path, const std::string& source) { return PlatformCopyFile(source, path); }},
      {"rename", [](const std::string& path, const std::string& source) { return PlatformRenameFile(source, path); }},
      {"make folder", [](const std::string& path, const std::string&) { return PlatformMakeFolder(path); }},
  };
  const struct {
    const char* relative;
    const char* landing;  // where a write lands below game/; null: refused
  } targets[] = {
      {"Out/new.txt", nullptr}, {"Out/victim.txt", nullptr},       {"Secret.txt", nullptr},
      {"Pipe.txt", nullptr},    {"Inner/new.txt", "Data/new.txt"},
  };
  for (const auto& writer : writers) {
    for (const auto& target : targets) {
      for (const int spelling : {0, 1, 2}) {
        SCOPED_TRACE(std::string(writer.name) + " of " + target.relative + " by " + PATH_SPELLINGS[spelling]);
        ASSERT_NO_FATAL_FAILURE(Plant());
        const std::string prefix = PrefixOf(spelling);
        EXPECT_EQ(writer.write(prefix + target.relative, prefix + "source.txt"), target.landing != nullptr);
        if (target.landing != nullptr) {
          EXPECT_TRUE(fs::exists(game_ / target.landing));
        }
        EXPECT_EQ(ReadFile(outside_ / "victim.txt"), "outside");
        EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator()), 1);
        EXPECT_TRUE(fs::is_symlink(game_ / "Secret.txt"));
        EXPECT_TRUE(fs::is_fifo(game_ / "Pipe.txt"));
      }
    }
  }
}

// The names and sizes a wildcard search of pattern finds, "name:size" each.
std::vector<std::string> Searched(const std::string& pattern) {
  std::vector<std::string> found;
  PlatformFoundFile entry;
  const int search = PlatformFindFirstFile(pattern, &entry);
  if (search == -1) return found;
  do {
    found.push_back(entry.name + ":" + std::to_string(entry.size));
  } while (PlatformFindNextFile(search, &entry) == 0);
  PlatformFindClose(search);
  return found;
}

// Data also holds "leak.txt", a link to outside/victim.txt: its name is the
// folder's own, what it points to is not looked at.
TEST_F(GameFolderWrites, ChecksAndListingsSeeNothingBeyondALinkThatLeadsOut) {
  const struct {
    const char* relative;
    bool exists;
    bool folder;
    bool plainFile;
    bool link;
    std::vector<std::string> listed;
    std::vector<std::string> searched;  // by the wildcard search of its "*.txt"
  } cases[] = {
      {"Out", false, false, false, true, {}, {}},
      {"Out/victim.txt", false, false, false, false, {}, {}},
      {"Secret.txt", false, false, false, true, {}, {}},
      {"source.txt", true, false, true, false, {}, {}},
      {"Inner", true, true, false, true, {"leak.txt", "new.txt"}, {"leak.txt:0", "new.txt:1"}},
  };
  ASSERT_NO_FATAL_FAILURE(Plant());
  std::ofstream(game_ / "Data/new.txt") << "x";
  fs::create_symlink(outside_ / "victim.txt", game_ / "Data/leak.txt");
  for (const auto& c : cases) {
    for (const int spelling : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.relative) + " by " + PATH_SPELLINGS[spelling]);
      const std::string path = PrefixOf(spelling) + c.relative;
      EXPECT_EQ(PlatformFileExists(path), c.exists);
      EXPECT_EQ(PlatformIsFolder(path), c.folder);
      EXPECT_EQ(PlatformIsPlainFile(path), c.plainFile);
      EXPECT_EQ(PlatformIsLink(path), c.link);
      EXPECT_EQ(PlatformListFolder(path), c.listed);
      EXPECT_EQ(Searched(path + "/*.txt"), c.searched);
    }
  }
}

TEST_F(GameFolderWrites, DeletesRemoveALinkItselfAndNothingThroughOne) {
  ASSERT_NO_FATAL_FAILURE(Plant());
  EXPECT_FALSE(PlatformDeleteFile(gGameFolder + "Out/victim.txt"));
  EXPECT_FALSE(PlatformDeleteFile("Pipe.txt"));
  EXPECT_FALSE(PlatformRemoveFolder(gGameFolder + "Out"));
  EXPECT_TRUE(PlatformDeleteFile(gGameFolder + "Secret.txt"));
  EXPECT_EQ(ReadFile(outside_ / "victim.txt"), "outside");
  EXPECT_FALSE(fs::exists(fs::symlink_status(game_ / "Secret.txt")));
  EXPECT_TRUE(fs::is_fifo(game_ / "Pipe.txt"));
}

}  // namespace

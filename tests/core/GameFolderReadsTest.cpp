// Reads of game files keep the descriptor from the check to the read: a link
// planted at any component of a checked path after the check (through the
// platform's hook, between the check and the open) is never followed, and a
// pipe planted there holds no read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/FilesAndPaths.h"
#include "core/Globals.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformTest.h"
#include "support/RestoreGlobals.h"
#include "tools/fixture/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// What the hook plants at its next call: a link to the outside copy of the
// component, or a pipe in place of the file.
struct Planting {
  fs::path component;
  fs::path linkTarget;  // empty: a pipe
};
Planting gPlanting;

void PlantOnce(const std::string& /*path*/) {
  if (gPlanting.component.empty()) return;
  fs::rename(gPlanting.component, gPlanting.component.string() + ".moved");
  if (gPlanting.linkTarget.empty()) {
    mkfifo(gPlanting.component.c_str(), 0644);
  } else {
    fs::create_symlink(gPlanting.linkTarget, gPlanting.component);
  }
  gPlanting = {};
}

// The bytes a reader of the front got, or "-" when it refused.
using Reader = std::function<std::string(const std::string& path)>;

std::string ReadWhole(const std::string& path) {
  std::string text;
  return PlatformReadWholeFile(path, text) ? text : "-";
}

std::string OpenAndRead(const std::string& path) {
  const uint32_t file = PlatformOpenFile(path);
  if (file == 0) return "-";
  std::string text(16, '\0');
  text.resize(static_cast<size_t>(std::max<int64_t>(PlatformReadFile(text.data(), 16, file), 0)));
  PlatformCloseFile(file);
  return text;
}

std::string SizeOf(const std::string& path) {
  const int64_t size = PlatformGetFileSize(path);
  return size < 0 ? "-" : std::string(static_cast<size_t>(size), '?');
}

class GameFolderReads : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = fs::path(temp_.Path()) / "game";
    outside_ = fs::path(temp_.Path()) / "outside";
    gGameFolder = game_.string() + "/";
    gDataPath = gGameFolder + "Data/";
    PlatformSetReadOpenHook(PlantOnce);
  }
  void TearDown() override {
    fs::current_path(start_);
    PlatformSetReadOpenHook(nullptr);
  }

  // Reads the picture text of a fresh game folder (its outside copy holds the
  // same names with other text) after the event check, with what is planted
  // between the check and the open; relative: by its name from the game
  // folder as the current folder, as a run reads.
  std::string ReadChecked(const Reader& read, bool relative, const Planting& planting) {
    fs::current_path(start_);
    fs::remove_all(game_);
    fs::remove_all(outside_);
    temp_.Write("game/Data/Picture/pic.txt", "inside");
    temp_.Write("outside/Data/Picture/pic.txt", "outside!");
    const std::string checked = ResolveEventFilePath("Picture/pic.txt");
    EXPECT_EQ(checked, gDataPath + "Picture/pic.txt");
    if (relative) fs::current_path(game_);
    gPlanting = planting;
    return read(relative ? "Data/Picture/pic.txt" : checked);
  }

  const RestoreGlobals<Planting, std::string, std::string> restore_{gPlanting, gGameFolder, gDataPath};
  fixture::TempFolder temp_{"game_folder_reads"};
  fs::path start_ = fs::current_path();
  fs::path game_;
  fs::path outside_;
};

TEST_F(GameFolderReads, ALinkOrPipePlantedAfterTheCheckIsNeverRead) {
  const struct {
    const char* name;
    Reader read;
    const char* inside;
  } readers[] = {
      {"whole file", ReadWhole, "inside"}, {"open and read", OpenAndRead, "inside"}, {"size", SizeOf, "??????"}};
  const char* const components[] = {"Data", "Data/Picture", "Data/Picture/pic.txt"};
  for (const auto& reader : readers) {
    for (const bool relative : {false, true}) {
      SCOPED_TRACE(std::string(reader.name) + (relative ? ", relative path" : ", absolute path"));
      EXPECT_EQ(ReadChecked(reader.read, relative, {}), reader.inside);
      for (const char* component : components) {
        EXPECT_EQ(ReadChecked(reader.read, relative, {game_ / component, outside_ / component}), "-") << component;
      }
      EXPECT_EQ(ReadChecked(reader.read, relative, {game_ / components[2], {}}), "-") << "pipe";
    }
  }
}

TEST_F(GameFolderReads, LinksOutsideTheGameFolderAreFollowed) {
  // The system's fonts and SoundFonts are often links.
  temp_.Write("system/real.sf2", "font");
  fs::create_symlink(fs::path(temp_.Path()) / "system/real.sf2", fs::path(temp_.Path()) / "system/default.sf2");
  EXPECT_EQ(ReadWhole(temp_ / "system/default.sf2"), "font");
}

}  // namespace

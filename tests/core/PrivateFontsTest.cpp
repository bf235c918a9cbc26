// The game's own font files: found by their extension in the game folder and
// the data folder, usable by name for the run, removed at its end.
#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestFolder.h"
#include "core/Globals.h"
#include "core/PrivateFonts.h"
#include "platform/PlatformFont.h"
#include "support/RestoreGlobals.h"
#include "tools/fixture/TinyFont.h"

namespace {

TEST(PrivateFonts, GameAndDataFolderFontsAreAddedForTheRunAndRemovedAtItsEnd) {
  const RestoreGlobals restore(gPrivateFonts, gDataPath, gDataFolderName);
  CoreTestFolder folder("private_fonts");
  gDataFolderName = "Data/";
  gDataPath = gGameFolder + gDataFolderName;
  const std::filesystem::path data = folder.Path() / "Data";
  std::filesystem::create_directories(data / "folder.ttf");
  ASSERT_TRUE(tiny_font::WriteTinyFont((folder.Path() / "Title.TTF").string(), "Core Private Title"));
  ASSERT_TRUE(tiny_font::WriteTinyFont((data / "menu.ttc").string(), "Core Private Menu"));
  ASSERT_TRUE(tiny_font::WriteTinyFont((data / "other.otf").string(), "Core Private Other"));
  folder.Write("Data/broken.ttf", "no font");
  std::filesystem::current_path(data);

  AddPrivateFonts();
  // A file that is no font is kept in the list, as it was found; removing it
  // later is harmless.
  EXPECT_EQ(gPrivateFonts, (std::vector<std::u16string>{u"Title.TTF", u"Data/broken.ttf", u"Data/menu.ttc"}));
  EXPECT_EQ(std::filesystem::current_path(), folder.Path());
  EXPECT_TRUE(PlatformFontExists("Core Private Title"));
  EXPECT_TRUE(PlatformFontExists("Core Private Menu"));
  EXPECT_FALSE(PlatformFontExists("Core Private Other"));

  RemovePrivateFonts();
  EXPECT_FALSE(PlatformFontExists("Core Private Title"));
  EXPECT_FALSE(PlatformFontExists("Core Private Menu"));
}

}  // namespace

// The game's own font files: found by their extension in the game folder and
// the data folder (never beyond a link that leads out of the game folder),
// usable by name for the run, removed at its end.
#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestFolder.h"
#include "core/Globals.h"
#include "core/PrivateFonts.h"
#include "platform/PlatformFont.h"
#include "support/RestoreGlobals.h"
#include "tools/fixture/TempFolder.h"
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

// The data folder as a folder, a link to a folder inside the game folder and
// a link that leads out: the fonts found through the first two are added,
// nothing beyond the last is listed or added, and the link is named.
TEST(PrivateFonts, DataFolderFontsAreAddedOnlyFromInsideTheGameFolder) {
  namespace fs = std::filesystem;
  const RestoreGlobals restore(gPrivateFonts, gDataPath, gDataFolderName);
  CoreTestFolder folder("private_fonts_links");
  const fixture::TempFolder outside("private_fonts_outside");
  // A name of its own: the link is named once per process.
  gDataFolderName = "FontData/";
  gDataPath = gGameFolder + gDataFolderName;
  const fs::path data = folder.Path() / "FontData";
  const struct {
    const char* name;
    fs::path fonts;  // where the data folder's font lies; the data folder links there unless it is that
    bool added;
  } cases[] = {
      {"a folder", data, true},
      {"a link inside", folder.Path() / "Store/Fonts", true},
      {"a link that leads out", fs::path(outside.Path()), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string family = std::string("Core Private Data ") + c.name;
    fs::remove_all(data);
    fs::create_directories(c.fonts);
    ASSERT_TRUE(tiny_font::WriteTinyFont((c.fonts / "menu.ttf").string(), family));
    if (c.fonts != data) fs::create_directory_symlink(c.fonts, data);

    testing::internal::CaptureStderr();
    AddPrivateFonts();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gPrivateFonts,
              c.added ? std::vector<std::u16string>{u"FontData/menu.ttf"} : std::vector<std::u16string>{});
    EXPECT_EQ(PlatformFontExists(family), c.added);
    EXPECT_EQ(said,
              c.added ? "" : "Game: FontData is a link that leads outside the game folder; it is not followed.\n");
    RemovePrivateFonts();
    EXPECT_FALSE(PlatformFontExists(family));
    fs::remove_all(c.fonts);
  }
}

}  // namespace

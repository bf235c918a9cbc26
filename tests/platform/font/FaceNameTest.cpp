// Face names: our table of Windows faces, what counts as installed, and the
// game's private font files.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>

#include "FontTestSupport.h"
#include "platform/font/FaceNames.h"
#include "platform/font/FontLookup.h"

namespace {

// Opens the face at the file's index with its own FreeType library and returns the family name it
// reports, or an empty string when the face cannot be opened, so a resolve to an unreadable file
// fails the comparison below instead of crashing. Both the face and the library are released
// before returning.
std::string FamilyOfFile(const platform_font::FaceFile& file) {
  FT_Library library = nullptr;
  FT_Init_FreeType(&library);
  FT_Face face = nullptr;
  std::string family;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) == 0) {
    family = face->family_name ? face->family_name : "";
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return family;
}

TEST(FaceNames, WindowsNamesMapToTheirStandIns) {
  // Full-width letters, an ideographic space, lowercase and a doubled space each expect the same
  // entry as the plain spelling. A name that is already an installed family (IPAGothic), an
  // unknown name and an empty string expect no entry at all.
  struct Case {
    const char* windowsName;
    const char* family;  // the table's first choice; null: not in the table
  } cases[] = {
      {"MS Gothic", "IPAGothic"},
      {"ＭＳ ゴシック", "IPAGothic"},
      {"ms  gothic", "IPAGothic"},
      {"ＭＳ　ゴシック", "IPAGothic"},
      {"MS PGothic", "IPAPGothic"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"MS UI Gothic", "IPAPGothic"},
      {"Meiryo", "IPAPGothic"},
      {"メイリオ", "IPAPGothic"},
      {"MS Mincho", "IPAMincho"},
      {"ＭＳ 明朝", "IPAMincho"},
      {"MS PMincho", "IPAPMincho"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"Malgun Gothic", "Noto Sans CJK KR"},
      {"Batang", "Noto Serif CJK KR"},
      {"Microsoft JhengHei", "Noto Sans CJK TC"},
      {"PMingLiU", "AR PL UMing TW"},
      {"Microsoft YaHei", "Noto Sans CJK SC"},
      {"SimSun", "AR PL UMing CN"},
      {"KaiTi", "AR PL UKai CN"},
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Segoe UI", "DejaVu Sans"},
      {"IPAGothic", nullptr},
      {"No Such Face", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowsName);
    const platform_font::FaceSubstitute* substitute = platform_font::FindFaceSubstitute(c.windowsName);
    // With no entry expected, only the null result is checked and the resolve check is skipped.
    if (!c.family) {
      EXPECT_EQ(substitute, nullptr);
      continue;
    }
    ASSERT_NE(substitute, nullptr);
    ASSERT_FALSE(substitute->families.empty());
    // Only the first family in the list is compared, so the order of later choices is not tested
    // here.
    EXPECT_STREQ(substitute->families[0], c.family);
    // Where the stand-in is installed, the name resolves to it.
    if (PlatformFontExists(c.family)) {
      // This runs only where the first choice is installed, so the test still passes on machines
      // that lack some of these fonts. The family is read back from the chosen file itself, so a
      // lookup that lands on another file fails even if the table is right.
      const auto file = platform_font::ResolveFace(c.windowsName, false);
      ASSERT_TRUE(file.has_value());
      EXPECT_EQ(FamilyOfFile(*file), c.family);
    }
  }
}

// Names with no table entry, the empty one included, still resolve to a file and still yield a
// positive handle. The fonts are deleted at the end so later tests start without them.
TEST(FaceNames, NamesWithoutStandInStillResolveToSomeFace) {
  for (const char* name : {"No Such Face", "", "Gulim"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(platform_font::ResolveFace(name, false).has_value());
    EXPECT_GT(PlatformCreateFont(name, 16, 5, FONT_TYPE_NORMAL), 0);
  }
  PlatformDeleteAllFonts();
}

TEST(FaceNames, BoldPicksTheFamilysBoldStyle) {
  const auto regular = platform_font::ResolveFace("Arial", false);
  const auto bold = platform_font::ResolveFace("Arial", true);
  ASSERT_TRUE(regular && bold);
  EXPECT_FALSE(regular->bold);
  EXPECT_TRUE(bold->bold);
  // Different paths show that bold picks a separate file rather than flagging the regular one.
  EXPECT_NE(regular->path, bold->path);
}

// Only installed families count as existing: table names such as MS Gothic or Arial, and
// sans-serif, are absent even though they resolve. A family's Japanese name and a lowercase
// spelling count as present.
TEST(FontExists, OnlyRealFamiliesExist) {
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"IPAGothic", true},  {"IPAゴシック", true}, {"ipagothic", true},      {"Liberation Sans", true},
      {"IPAPMincho", true}, {"MS Gothic", false},  {"ＭＳ ゴシック", false}, {"Arial", false},
      {"Meiryo", false},    {"sans-serif", false}, {"No Such Face", false},  {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlatformFontExists(c.name, 7), c.exists);
  }
}

TEST(PrivateFonts, AddedFileExistsUntilRemovedFromAnyPath) {
  // The process id in the folder name keeps concurrent test programs from sharing a folder.
  const auto folder = std::filesystem::temp_directory_path() / ("private_fonts_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "Data");
  const std::string family = "Private Test Family";
  ASSERT_TRUE(tiny_font::WriteTinyFont((folder / "Data" / "game.ttf").string(), family));
  const auto previous = std::filesystem::current_path();

  EXPECT_FALSE(PlatformFontExists(family));
  std::filesystem::current_path(folder / "Data");
  // The path is taken relative to the current folder. The return is how many fonts were added, so
  // the second add of the same file gives 0.
  EXPECT_EQ(PlatformAddPrivateFont("game.ttf"), 1);
  EXPECT_EQ(PlatformAddPrivateFont("game.ttf"), 0);  // already there
  // Moving up one folder and then finding the family shows it stays registered after the current
  // folder changes.
  std::filesystem::current_path(folder);
  EXPECT_TRUE(PlatformFontExists(family));
  const int32_t font = PlatformCreateFont(family, 20, 5, FONT_TYPE_NORMAL);
  ASSERT_GT(font, 0);
  EXPECT_EQ(PlatformGetTextWidth("A", font), 12);

  // Removing it as "Data/game.ttf" from the parent folder matches the file added as "game.ttf"
  // from inside Data, and a second removal finds nothing.
  EXPECT_TRUE(PlatformRemovePrivateFont("Data/game.ttf"));
  EXPECT_FALSE(PlatformRemovePrivateFont("Data/game.ttf"));
  EXPECT_FALSE(PlatformFontExists(family));
  EXPECT_EQ(PlatformGetTextWidth("A", font), 12);  // fonts made from it keep working
  PlatformDeleteAllFonts();

  // A file holding plain text, a missing file and an empty path each add no font.
  std::ofstream(folder / "notafont.ttf") << "this is no font";
  EXPECT_EQ(PlatformAddPrivateFont("notafont.ttf"), 0);
  EXPECT_EQ(PlatformAddPrivateFont("missing.ttf"), 0);
  EXPECT_EQ(PlatformAddPrivateFont(""), 0);
  // The old current folder is restored before removal, since the folder to remove is still
  // current.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace

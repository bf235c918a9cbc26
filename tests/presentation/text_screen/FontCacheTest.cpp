// The font-handle tables, the default faces, run-time face changes and the
// icons of the BasicData folder.
#include <filesystem>
#include <fstream>

#include "TextTestSupport.h"
#include "core/CoreTestFolder.h"
#include "core/GraphicCache.h"
#include "tools/fixture/TempFolder.h"

namespace {

using FontCacheTest = TextTest;

TEST_F(FontCacheTest, HandlesAreMadeOncePerCombinationAndClearedAfterFifty) {
  const int32_t first = gFontCache.GetFont(0, 20, 5, 0, 1);
  ASSERT_GT(first, 0);
  EXPECT_EQ(gFontCache.GetFont(0, 20, 5, 0, 1), first);
  EXPECT_EQ(gFontCache.createdCount, 1);
  // The default antialias shares the table of its value.
  EXPECT_EQ(gFontCache.GetFont(0, 20, 5, 0, FONT_ANTIALIAS_DEFAULT), first);
  for (int32_t size = 21; size <= 70; ++size) gFontCache.GetFont(0, size, 5, 0, 1);
  EXPECT_EQ(gFontCache.createdCount, 51);
  EXPECT_EQ(gFontCache.handleTables[1][20], first);
  // More than 50 made: the next request starts from empty tables.
  gFontCache.GetFont(0, 20, 5, 0, 1);
  EXPECT_EQ(gFontCache.createdCount, 1);
  EXPECT_EQ(gFontCache.handleTables[1][21], 0);
}

TEST_F(FontCacheTest, OutOfRangeRequestsStayInTheTables) {
  // A ruby size of 0, a huge size, faces and edges past their ranges.
  EXPECT_GT(gFontCache.GetFont(0, 0, 5, 0, 0), 0);
  EXPECT_GT(gFontCache.handleTables[0][1], 0);
  EXPECT_GT(gFontCache.GetFont(9, 100000, 5, 40, 1), 0);
  EXPECT_EQ(gFontCache.handleTables[FONT_CACHE_LISTS - 1].size(), size_t{FONT_CACHE_MAX_PIXEL_SIZE} + 1);
  EXPECT_GT(gFontCache.handleTables[FONT_CACHE_LISTS - 1].back(), 0);
  EXPECT_GT(gFontCache.GetFont(-3, -5, 5, -1, 0), 0);
}

TEST_F(FontCacheTest, DefaultFaceFollowsTheCharacterSet) {
  struct Case {
    int charset;
    const char* face;
  } cases[] = {
      // No Korean faces on this system: the last candidate, untested.
      {2, "Malgun Gothic"},
      {1, "MS UI Gothic"},
      {0, "MS UI Gothic"},
      {-3, "MS UI Gothic"},
      {5, "Arial"},
      {7, "Arial"},
      {102, "Malgun Gothic"},
      // 8 and above keep the face chosen before.
      {8, "Malgun Gothic"},
  };
  gBasicData.texts[4] = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    if (c.charset == 8) {
      gBasicData.options[BASIC_OPTION_CHARSET] = 2;
      SelectDefaultFonts();
    }
    gBasicData.options[BASIC_OPTION_CHARSET] = static_cast<uint8_t>(static_cast<int8_t>(c.charset));
    SelectDefaultFonts();
    EXPECT_EQ(gFontCache.DefaultFace(), c.face);
    EXPECT_EQ(gSystem.defaultFontFace, c.face);
    EXPECT_EQ(gFontCache.faceNames[0], TEST_FACE);
    EXPECT_EQ(gFontCache.FaceName(1), c.face);  // its basic-data text is empty
  }
}

// The default face is looked up only when first asked for (here by the first
// font made for a slot without a name), and comes out as the candidate table
// says it would have at selection.
TEST_F(FontCacheTest, DefaultFaceIsChosenOnFirstUseAsAtSelection) {
  struct Case {
    const char* name;
    int charset;
    const char* installed;   // a private font of this family, or null
    const char* slotFourAt;  // the default face set by a command before any text, or null
    const char* face;
    const char* systemFace;
  } cases[] = {
      // "Segoe UI", the first candidate, is not installed; the second is.
      {"a candidate installed", 7, "Times New Roman", nullptr, "Times New Roman", "Times New Roman"},
      {"no candidate installed", 2, nullptr, nullptr, "Malgun Gothic", "Malgun Gothic"},
      {"installed face set first", 2, nullptr, "IPAMincho", "Malgun Gothic", "IPAMincho"},
      {"missing face set first", 1, nullptr, "No Such Face", "MS UI Gothic", "MS UI Gothic"},
  };
  const std::string fontPath = (std::filesystem::temp_directory_path() / (CurrentTestName() + ".ttf")).string();
  gBasicData.texts[4] = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.installed) {
      ASSERT_TRUE(tiny_font::WriteTinyFont(fontPath, c.installed));
      ASSERT_EQ(PlatformAddPrivateFont(fontPath), 1);
    }
    gSystem = Game_System();
    gBasicData.options[BASIC_OPTION_CHARSET] = static_cast<uint8_t>(c.charset);
    SelectDefaultFonts();
    EXPECT_FALSE(gFontCache.DefaultFaceChosen());
    if (c.slotFourAt) SetFontFace(4, c.slotFourAt);
    SetFontFace(1, "No Such Face");
    EXPECT_FALSE(gFontCache.DefaultFaceChosen());

    EXPECT_GT(gFontCache.GetFont(1, 20, 5, 0, 1), 0);
    EXPECT_TRUE(gFontCache.DefaultFaceChosen());
    EXPECT_EQ(gFontCache.DefaultFace(), c.face);
    EXPECT_EQ(gFontCache.FaceName(1), c.face);
    EXPECT_EQ(gSystem.defaultFontFace, c.systemFace);
    // Drawing without a handle takes the chosen face too: the tiny font's
    // "A" is 0.6 em wide, at the default size of 10 pixels.
    if (c.installed) {
      EXPECT_EQ(PlatformGetTextWidth("A"), 6);
      EXPECT_TRUE(PlatformRemovePrivateFont(fontPath));
    }
  }
  std::filesystem::remove(fontPath);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FontCacheTest, RenderingModeSetsTypesAndScale) {
  struct Case {
    int mode;
    int32_t normal;
    int32_t edge;
    int32_t antialias;
    int32_t scale;
  } cases[] = {{1, 0, 1, 0, 100}, {0, 0x22, 0x23, 1, 100}, {2, 0, 1, 1, 200}, {9, 0, 1, 1, 100}};
  for (const Case& c : cases) {
    gBasicData.options[BASIC_OPTION_FONT_RENDERING] = static_cast<uint8_t>(c.mode);
    SelectDefaultFonts();
    EXPECT_EQ(gFontCache.fontTypeNormal, c.normal) << c.mode;
    EXPECT_EQ(gFontCache.fontTypeEdge, c.edge) << c.mode;
    EXPECT_EQ(gFontCache.defaultAntialias, c.antialias) << c.mode;
    EXPECT_EQ(gFontCache.glyphScalePercent, c.scale) << c.mode;
  }
}

TEST_F(FontCacheTest, SetFontFaceFallsBackQuietly) {
  gBasicData.texts[4] = "";
  SelectDefaultFonts();
  gFontCache.GetFont(1, 20, 5, 0, 1);
  EXPECT_TRUE(SetFontFace(1, "IPAMincho"));
  EXPECT_EQ(gFontCache.faceNames[1], "IPAMincho");
  EXPECT_EQ(gSystem.fontFaceState[1], 1);
  EXPECT_EQ(gFontCache.createdCount, 0);  // cleared
  EXPECT_TRUE(SetFontFace(1, "No Such Face"));
  EXPECT_EQ(gFontCache.FaceName(1), gFontCache.DefaultFace());
  EXPECT_EQ(gSystem.fontFaceState[1], -1);
  EXPECT_EQ(gSystem.fontFaceNames[1], "No Such Face");
  EXPECT_TRUE(SetFontFace(0, ""));
  EXPECT_EQ(gFontCache.faceNames[0], TEST_FACE);
  EXPECT_EQ(gSystem.fontFaceState[0], 0);
  EXPECT_TRUE(SetFontFace(4, "IPAMincho"));
  EXPECT_EQ(gSystem.defaultFontFace, "IPAMincho");
  EXPECT_TRUE(SetFontFace(4, "No Such Face"));
  EXPECT_EQ(gSystem.defaultFontFace, gFontCache.DefaultFace());
  EXPECT_TRUE(SetFontFace(7, "IPAMincho"));
  EXPECT_TRUE(Reports().empty());
}

class IconTest : public TextTest {
 protected:
  IconTest() : folder_(CurrentTestName()) {
    std::filesystem::create_directories(folder_.Path() / "Data" / "BasicData");
    gDataPath = gGameFolder + "Data/";
  }
  ~IconTest() override {
    for (const int32_t handle : gFontCache.iconHandles) {
      if (handle > 0) PlatformDeleteImage(handle);
    }
    gFontCache.iconHandles.clear();
    gDataPath.clear();
  }

  void WritePng(const std::string& name, int32_t width, int32_t height) {
    const int32_t image = PlatformMakeImage(width, height);
    ASSERT_EQ(PlatformSaveImagePng(image, 0, 0, width, height, gDataPath + "BasicData/" + name, 6), 0);
    PlatformDeleteImage(image);
  }

  static std::vector<int32_t> IconNumbers() {
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < gFontCache.iconHandles.size(); ++i) {
      if (gFontCache.iconHandles[i] > 0) numbers.push_back(static_cast<int32_t>(i));
    }
    return numbers;
  }

  CoreTestFolder folder_;
};

TEST_F(IconTest, FolderScanTakesShortNamesAndLongNumbersFromOneThousand) {
  WritePng("icon5.png", 24, 20);
  WritePng("ICON1000.PNG", 8, 8);
  WritePng("icon0012.png", 8, 8);  // four characters but below 1000: not taken
  WritePng("icon12345.png", 8, 8);
  LoadIconImages();
  EXPECT_EQ(IconNumbers(), (std::vector<int32_t>{5, 1000}));
  EXPECT_EQ(gFontCache.iconWidths[5], 24);
  EXPECT_EQ(gFontCache.iconHeights[5], 20);
  // Loading again replaces the icons.
  LoadIconImages();
  EXPECT_EQ(IconNumbers(), (std::vector<int32_t>{5, 1000}));
}

TEST_F(IconTest, ListNamesTheFilesAndTheirNumbers) {
  WritePng("icon0012.png", 16, 12);
  WritePng("a.png", 8, 8);
  WritePng("icon5.png", 8, 8);  // in the folder, not in the list: not taken
  folder_.Write("Data/BasicData/EncodedIconList.xxxxx",
                "icon0012.png\r\n\r\nab\r\nicon0007/../../Game.ini\nicon0003.png\nicon0001a.png");
  LoadIconImages();
  EXPECT_EQ(IconNumbers(), (std::vector<int32_t>{12}));
  EXPECT_EQ(gFontCache.iconWidths[12], 16);
  // The missing files were reported; the short line and the path that leaves
  // the data folder were passed over.
  const std::vector<std::string> reports = Reports();
  EXPECT_EQ(reports.size(), 2u);
}

// The icon folder as a link: through one that stays inside its icons are
// found; beyond one that leads out nothing is listed (so nothing is looked
// for and reported missing), and the link is named.
TEST_F(IconTest, FolderScanFindsNothingBeyondALinkThatLeadsOut) {
  namespace fs = std::filesystem;
  const fixture::TempFolder outside("icons_outside");
  const fs::path icons = folder_.Path() / "Data/BasicData";
  const struct {
    const char* name;
    fs::path target;
    std::vector<int32_t> numbers;
    std::string said;
  } cases[] = {
      {"a link inside", folder_.Path() / "Store/Icons", {5}, ""},
      {"a link that leads out",
       fs::path(outside.Path()) / "Icons",
       {},
       "Game: Data/BasicData is a link that leads outside the game folder; it is not followed.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(icons);
    WritePng("icon5.png", 8, 8);
    fs::create_directories(c.target.parent_path());
    fs::copy(icons, c.target, fs::copy_options::recursive);
    fs::remove_all(icons);
    fs::create_directory_symlink(c.target, icons);
    testing::internal::CaptureStderr();
    LoadIconImages();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(IconNumbers(), c.numbers);
    EXPECT_TRUE(Reports().empty());
    fs::remove(icons);
  }
}

}  // namespace

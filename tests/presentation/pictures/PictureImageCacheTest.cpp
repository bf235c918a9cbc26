// The shared picture images: one image and one set of cells per name and
// division, released when no picture shows them; missing and damaged files
// reported; file names confined to the game folder; files inside archives.
#include <fstream>
#include <iterator>

#include "PictureTestSupport.h"
#include "core/archive/ArchiveLayer.h"
#include "core/text/FormatText.h"
#include "presentation/ScreenCapture.h"
#include "tests/support/DamagedImages.h"
#include "tools/fixture/ArchiveWriter.h"

namespace {

// Fixture giving every cache test a 64 by 32 sheet, so each division gives cell sizes that are
// easy to work out.
class PictureImageCacheTest : public PictureTest {
 protected:
  PictureImageCacheTest() { WritePng("Data/Picture/sheet.png", 64, 32); }

  // Shows the named file as picture `number` at (0, 0) with no change frames, cut into divisionX
  // by divisionY cells.
  static void ShowSheet(int32_t number, int32_t divisionX, int32_t divisionY,
                        const std::string& name = "Picture/sheet.png") {
    PictureShowParams show = Show(0, 0, 0);
    show.divisionX = divisionX;
    show.divisionY = divisionY;
    gPictures.ShowImageRange(number, number, name, show);
  }
  // Counts the cache entries. An entry is keyed by name and division, not by picture.
  static size_t Entries() { return gPictureImageCache.entries.size(); }
};

TEST_F(PictureImageCacheTest, PicturesShareOneImagePerNameAndDivision) {
  const int32_t handlesBefore = PlatformGetImageHandleCount();
  ShowSheet(1, 2, 2);
  ShowSheet(2, 2, 2);
  ASSERT_EQ(Entries(), 1u);
  // Only the first show loads anything: 2 x 2 cells give 4 derived handles plus the whole image,
  // and picture 2 adds none.
  EXPECT_EQ(PlatformGetImageHandleCount() - handlesBefore, 5);  // the image and four cells
  EXPECT_EQ(Picture(1).live.patternHandles, Picture(2).live.patternHandles);
  // 64 / 2 = 32 wide and 32 / 2 = 16 tall.
  EXPECT_EQ(Picture(1).saved.cellWidth.target, 32);
  EXPECT_EQ(Picture(1).saved.cellHeight.target, 16);
  // The same file at 1 x 1 is a different key, so it makes a second entry instead of reusing the
  // first.
  ShowSheet(3, 1, 1);
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(PictureImageCacheTest, AnImageGoesWhenItsLastPictureStopsShowingIt) {
  WritePng("Data/Picture/other.png", 4, 4);
  ShowSheet(1, 1, 1);
  ShowSheet(2, 1, 1);
  ShowSheet(1, 1, 1, "Picture/other.png");  // picture 2 still shows the sheet
  gPictures.UpdateAll();
  EXPECT_EQ(Entries(), 2u);
  // The erase takes no frames, but the entry is dropped only at the next UpdateAll, once no
  // picture shows the sheet.
  gPictures.EraseRange(2, 2, 0, 0, PICTURE_COLOR_KEEP);
  gPictures.UpdateAll();
  ASSERT_EQ(Entries(), 1u);
  EXPECT_EQ(gPictureImageCache.entries[0].name, "Picture/other.png");
}

TEST_F(PictureImageCacheTest, ADivisionLargerThanTheImageIsReportedAndCutWhole) {
  // 100 columns cannot be cut from 64 pixels. The error is reported, and the image becomes a
  // single cell 64 wide.
  ShowSheet(1, 100, 1);
  const std::vector<ReportedError> errors = TakeRecordedErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("100"), std::string::npos);
  EXPECT_EQ(Picture(1).live.patternHandles.size(), 1u);
  EXPECT_EQ(Picture(1).saved.cellWidth.target, 64);
  EXPECT_EQ(gPictureImageCache.entries[0].divisionX, 100);  // the key keeps the request
}

TEST_F(PictureImageCacheTest, DivisionLimitsEraseThePicture) {
  const struct {
    int32_t divisionX, divisionY;
    bool shown;
  } cases[] = {{100, 100, false}, {99, 101, true}, {100000, 100000, false}, {0, -5, true}};
  // Each case uses a new number, so no case replaces an earlier picture.
  int32_t number = 1;
  for (const auto& c : cases) {
    ShowSheet(number, c.divisionX, c.divisionY);
    EXPECT_EQ(!Picture(number).saved.erased, c.shown) << c.divisionX << " x " << c.divisionY;
    ++number;
  }
}

TEST_F(PictureImageCacheTest, AMissingFileIsReportedOnceAndThePictureGoes) {
  ShowSheet(1, 1, 1, "Picture/missing.png");
  // Five more updates still give a single report, so a failed name is not retried each frame.
  for (int i = 0; i < 5; ++i) gPictures.UpdateAll();
  const std::vector<ReportedError> errors = TakeRecordedErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].location.find("Picture/missing.png"), std::string::npos);
  EXPECT_EQ(gPictures.Find(1), nullptr);
  // Names that stand for no file fail without a report.
  ShowSheet(2, 1, 1, "");
  ShowSheet(3, 1, 1, "<<ERROR>>");
  EXPECT_TRUE(TakeRecordedErrors().empty());
}

// A PNG cut short, and a TIFF declaring 8192 x 8192 pixels in a strip no
// codec decodes, are each reported once as a file that is no picture, and the
// picture goes.
TEST_F(PictureImageCacheTest, ADamagedFileIsReportedOnceAsNoPictureAndThePictureGoes) {
  // A copy of the sheet truncated to half its bytes makes a PNG that is cut short.
  const std::filesystem::path cut = root_ / "Data/Picture/cut.png";
  std::filesystem::copy_file(root_ / "Data/Picture/sheet.png", cut);
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  std::filesystem::copy_file(std::filesystem::path(GAME_SOURCE_DIR) / image_test::BLANK_STRIPS_TIFF,
                             root_ / "Data/Picture/blank.tif");
  int32_t number = 1;
  for (const char* name : {"Picture/cut.png", "Picture/blank.tif"}) {
    ShowSheet(number, 1, 1, name);
    for (int i = 0; i < 5; ++i) gPictures.UpdateAll();
    const std::vector<ReportedError> errors = TakeRecordedErrors();
    ASSERT_EQ(errors.size(), 1u) << name;
    // The location is the catalogue message, translated and filled in with the data path plus the
    // name as given.
    EXPECT_EQ(errors[0].location,
              FormatText(MessageCatalogue::Translate(
                             u"%s を読み込みましたが画像データにできませんでした。メモリ不足の疑いがあります。"),
                         (gDataPath + name).c_str()))
        << name;
    EXPECT_EQ(gPictures.Find(number), nullptr) << name;
    ++number;
  }
}

TEST_F(PictureImageCacheTest, NamesThatLeaveTheGameFolderAreRefusedUnread) {
  // Names are taken from the data folder, so one ".." reaches the game folder where shot.png lies,
  // and two reach the folder beside it.
  WritePng("shot.png", 4, 4);
  // A folder beside the game folder (both in the temporary folder).
  const fixture::TempFolder outsideFolder("outside_pictures");
  // Only the folder's last name is kept, so the cases can reach it through relative "../" steps.
  const std::string outside = std::filesystem::path(outsideFolder.Path()).filename().string();
  WritePng("../" + outside + "/outside.png", 4, 4);
  const struct {
    std::string name;
    bool loads;
  } cases[] = {
      {"../shot.png", true},
      {"Picture/../../shot.png", true},
      {"../../" + outside + "/outside.png", false},
      {"..\\..\\" + outside + "\\outside.png", false},
      {"/../../" + outside + "/outside.png", false},
      {"Picture/./sheet.png", true},
  };
  int32_t number = 1;
  for (const auto& c : cases) {
    // Clears the errors left over from earlier cases, so each case counts only its own report.
    TakeRecordedErrors();
    ShowSheet(number, 1, 1, c.name);
    EXPECT_EQ(!Picture(number).saved.erased, c.loads) << c.name;
    const std::vector<ReportedError> errors = TakeRecordedErrors();
    EXPECT_EQ(errors.size(), c.loads ? 0u : 1u) << c.name;
    if (!c.loads && !errors.empty()) {
      // The refused name is reported exactly as it was written, with its separators unchanged.
      EXPECT_EQ(errors[0].detail, c.name);
    }
    ++number;
  }
}

TEST_F(PictureImageCacheTest, APictureInsideAnArchiveLoads) {
  std::ifstream in(root_ / "Data/Picture/sheet.png", std::ios::binary);
  const fixture::Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With the Data folder gone, the picture can only come from the archive.
  std::filesystem::remove_all(root_ / "Data");
  ASSERT_TRUE(fixture::WriteArchiveFile(root_.string(), "Data.kivo", {{"Picture/inside.png", png}},
                                        fixture::ArchiveWriterOptions{}));
  // Closes any open archive layer before setting extension, key, use and table, then reads data
  // from the archive. The last EndArchiveLayer leaves no archive open for later tests.
  EndArchiveLayer();
  SetArchiveExtension("kivo");
  SetArchiveKeyString(nullptr);
  SetUseArchives(1);
  SelectFileAccessTable(nullptr);
  gDataFromArchive = 1;
  ShowSheet(1, 2, 1, "Picture/inside.png");
  EXPECT_FALSE(Picture(1).saved.erased);
  // 64 / 2 columns gives 32, the same as the loose file, so the archive bytes were decoded whole.
  EXPECT_EQ(Picture(1).saved.cellWidth.target, 32);
  EXPECT_TRUE(TakeRecordedErrors().empty());
  EndArchiveLayer();
}

TEST_F(PictureImageCacheTest, ReleasingANameReloadsEveryPictureShowingIt) {
  ShowSheet(1, 2, 2);
  ShowSheet(2, 2, 2);
  const int32_t oldImage = Picture(1).live.imageHandle;
  WritePng("Data/Picture/sheet.png", 32, 32);
  // The name differs in case and carries the data-folder prefix, yet it still matches the entry
  // "Picture/sheet.png".
  ReleasePictureImage("DATA/Picture/SHEET.png");
  ASSERT_EQ(Entries(), 1u);
  EXPECT_NE(Picture(1).live.imageHandle, oldImage);
  EXPECT_EQ(Picture(1).live.imageHandle, Picture(2).live.imageHandle);
  // The rewritten 32-pixel-wide sheet in 2 columns gives 16, so both pictures reloaded from the
  // new file.
  EXPECT_EQ(Picture(1).saved.cellWidth.target, 16);
}

TEST_F(PictureImageCacheTest, TheSourceNameQueryNamesThePictureOrNothing) {
  ShowSheet(4, 1, 1);
  EXPECT_EQ(GetPictureSourceName(4), "Picture/sheet.png");
  EXPECT_EQ(GetPictureSourceName(5), "<<NotFound>>");
}

TEST_F(PictureImageCacheTest, TheScreenCaptureIsTakenOncePerFrame) {
  // The capture takes the back-buffer size, so the screen is set to 32 by 16 as well, and the cell
  // width checked below is 32.
  PlatformResizeBackBuffer(32, 16);
  gScreenWidth = 32;
  gScreenHeight = 16;
  gPictures.ShowImageRange(1, 1, "<SCREENSHOT>", Show(0, 0, 0));
  const int32_t first = gScreenCaptureState.screenCaptureImage;
  ASSERT_NE(first, -1);
  EXPECT_EQ(Picture(1).live.imageHandle, first);
  EXPECT_EQ(Picture(1).saved.captureSource, PICTURE_CAPTURE_SCREEN);
  // No update runs between the two shows, so the second show reuses the same frame's capture
  // handle.
  gPictures.ShowImageRange(2, 2, "<SCREENSHOT>", Show(0, 0, 0));
  EXPECT_EQ(gScreenCaptureState.screenCaptureImage, first);
  EXPECT_EQ(Picture(1).saved.cellWidth.target, 32);
}

}  // namespace

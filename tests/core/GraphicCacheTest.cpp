/*
 * Tests for the graphic cache. LoadGraphicToCache reads an image by name from the data path, cuts
 * it into cells and files it under that name. Each entry's handle list holds the whole image
 * first, followed by its cells in row order. LoadGraphicHandle gives the same images to a caller
 * without caching them, and ReloadGraphicCache reads cached entries again. The fixture makes a
 * fresh game folder per test and records error reports so that each test can take them. Its
 * destructor empties the shared GraphicCache tables, since the tests index entries from 0.
 */
#include <gtest/gtest.h>

#include "CoreTestFolder.h"
#include "catalogue/MessageCatalogue.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "interpreter/ProcessingLocation.h"
#include "platform/PlatformImage.h"

namespace {

// Each test runs in a game folder of its own whose data path holds PNG files
// written here; error reports are recorded, not shown.
class GraphicCacheTest : public ::testing::Test {
 protected:
  // Picture must exist before WritePng saves into it. The tests treat gDataPath + name and
  // folder_.Path() / "Data" / name as the same file.
  GraphicCacheTest() : folder_(CurrentTestName()) {
    std::filesystem::create_directories(folder_.Path() / "Data" / "Picture");
    gDataPath = gGameFolder + "Data/";
    gMessageLanguage = MESSAGE_LANGUAGE_ENGLISH;
    SetErrorRecording(true);
  }
  // Clearing here deletes the cached handles, so the next test starts with empty tables and an
  // unchanged image handle count.
  ~GraphicCacheTest() override {
    ClearGraphicCache();
    SetErrorRecording(false);
    gDataPath.clear();
  }

  // Writes a blank image of the given size as a PNG. An ASSERT failure here returns only from this
  // helper, not from the test. The image is deleted afterwards so that handle counts stay
  // balanced.
  void WritePng(const std::string& name, int32_t width, int32_t height) {
    const int32_t image = PlatformMakeImage(width, height);
    ASSERT_NE(image, -1);
    ASSERT_EQ(PlatformSaveImagePng(image, 0, 0, width, height, gDataPath + name, 6), 0);
    PlatformDeleteImage(image);
  }

  // Only the width is needed; the height is read and dropped.
  static int32_t Width(int32_t image) {
    int32_t width = 0;
    int32_t height = 0;
    PlatformGetImageSize(image, &width, &height);
    return width;
  }

  CoreTestFolder folder_;
};

TEST_F(GraphicCacheTest, CutsTheImageIntoCellsRowByRow) {
  WritePng("Picture/sheet.png", 100, 64);
  ASSERT_TRUE(LoadGraphicToCache(32, 32, 1, "Picture/sheet.png"));
  const int32_t entry = GraphicCache::indexByName.at("Picture/sheet.png");
  const std::vector<int32_t>& handles = GraphicCache::handleLists[static_cast<size_t>(entry)];
  // 100 pixels in cells of 32 give 3 across; the cells then share the width
  // evenly (33 each) and the last pixel belongs to none.
  EXPECT_EQ(GraphicCache::divisionsAcross[static_cast<size_t>(entry)], 3);
  EXPECT_EQ(GraphicCache::divisionsDown[static_cast<size_t>(entry)], 2);
  // One handle for the whole image plus 3 × 2 cells makes 7.
  ASSERT_EQ(handles.size(), 1u + 3 * 2);
  EXPECT_EQ(Width(handles[0]), 100);
  for (size_t i = 1; i < handles.size(); ++i) EXPECT_EQ(Width(handles[i]), 33) << i;
  EXPECT_TRUE(TakeRecordedErrors().empty());
}

// The file is removed after the first load. The second load still succeeds and keeps 1 + 2 × 2 = 5
// handles rather than 1 + 4 × 4, so a cached name is neither read again nor re-cut.
TEST_F(GraphicCacheTest, SecondLoadKeepsTheFirstDivisionsAndReadsNothing) {
  WritePng("Picture/a.png", 64, 64);
  ASSERT_TRUE(LoadGraphicToCache(2, 2, 0, "Picture/a.png"));
  std::filesystem::remove(folder_.Path() / "Data/Picture/a.png");
  EXPECT_TRUE(LoadGraphicToCache(4, 4, 0, "Picture/a.png"));
  EXPECT_EQ(GraphicCache::handleLists[0].size(), 5u);
  // An empty name succeeds without adding an entry.
  EXPECT_TRUE(LoadGraphicToCache(1, 1, 0, ""));
  EXPECT_EQ(GraphicCache::handleLists.size(), 1u);
}

TEST_F(GraphicCacheTest, CellSizeOfZeroOrCountsOfZeroGiveTheWholeImageOnly) {
  WritePng("Picture/b.png", 64, 64);
  ASSERT_TRUE(LoadGraphicToCache(0, 32, 1, "Picture/b.png"));
  // c.png does not exist yet, so this load fails; its report is left for the destructor to
  // discard.
  ASSERT_TRUE(LoadGraphicToCache(0, 0, 0, "Picture/c.png") == false);
  WritePng("Picture/c.png", 64, 64);
  // A negative cell count, like zero, gives just the whole image.
  ASSERT_TRUE(LoadGraphicToCache(-1, 3, 0, "Picture/c.png"));
  for (const std::vector<int32_t>& handles : GraphicCache::handleLists) EXPECT_EQ(handles.size(), 1u);
}

// Three kinds of failure: a missing file, a video extension and a file that is not an image. Each
// gives exactly one report and leaves no entry for the name.
TEST_F(GraphicCacheTest, FailuresAreReportedAndNotCached) {
  folder_.Write("Data/Picture/op.Mp4", "not an image");
  folder_.Write("Data/Picture/bad.png", "not an image");
  struct Case {
    const char* name;
    std::string message;
    std::string location;
    std::string detail;
  } cases[] = {
      {"Picture/none.png", "LoadGraphic ERROR: Cannot find the following files",
       "ERROR: Cannot find [" + gDataPath + "Picture/none.png]\n", ""},
      {"Picture/op.Mp4", "LoadGraphic ERROR: Video files cannot be read.", "Picture/op.Mp4", ""},
      {"Picture/bad.png", "", "", "Picture/bad.png"},
  };
  // An empty message or location in a case means that field is not checked.
  for (const Case& c : cases) {
    EXPECT_FALSE(LoadGraphicToCache(1, 1, 0, c.name)) << c.name;
    const std::vector<ReportedError> reports = TakeRecordedErrors();
    ASSERT_EQ(reports.size(), 1u) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(reports[0].message, c.message);
    }
    if (!c.location.empty()) {
      EXPECT_EQ(reports[0].location, c.location);
    }
    // Only the unreadable file names itself in the detail. The other two cases must not mention
    // the name there.
    EXPECT_EQ(reports[0].detail.find(c.name) != std::string::npos, !c.detail.empty()) << c.name;
    EXPECT_FALSE(GraphicCache::indexByName.contains(c.name));
  }
}

// A 64 × 32 image in 2 × 1 cells is the whole image plus two cells, which is three handles.
TEST_F(GraphicCacheTest, ClearDeletesEveryHandle) {
  WritePng("Picture/d.png", 64, 32);
  const int32_t before = PlatformGetImageHandleCount();
  ASSERT_TRUE(LoadGraphicToCache(2, 1, 0, "Picture/d.png"));
  EXPECT_EQ(PlatformGetImageHandleCount(), before + 3);
  EXPECT_TRUE(ClearGraphicCache());
  EXPECT_EQ(PlatformGetImageHandleCount(), before);
  EXPECT_TRUE(GraphicCache::indexByName.empty());
  EXPECT_TRUE(GraphicCache::divisionsAcross.empty());
}

// Each file is loaded as 2 × 2 cells, five handles each, and entries are numbered in load order.
TEST_F(GraphicCacheTest, ReloadStopsAtTheFirstVanishedFileInNameOrder) {
  for (const char* name : {"Picture/1.png", "Picture/2.png", "Picture/3.png"}) {
    WritePng(name, 32, 32);
    ASSERT_TRUE(LoadGraphicToCache(2, 2, 0, name));
  }
  const std::vector<std::vector<int32_t>> before = GraphicCache::handleLists;
  std::filesystem::remove(folder_.Path() / "Data/Picture/2.png");
  // Entry 0 is read again and entry 1's file is gone, so the reload fails with one report. Entry 2
  // is not touched.
  EXPECT_FALSE(ReloadGraphicCache(1));
  ASSERT_EQ(TakeRecordedErrors().size(), 1u);
  EXPECT_NE(GraphicCache::handleLists[0], before[0]);  // reloaded with new handles
  EXPECT_EQ(GraphicCache::handleLists[0].size(), 5u);
  EXPECT_EQ(GraphicCache::handleLists[1], before[1]);
  EXPECT_EQ(GraphicCache::handleLists[2], before[2]);
  WritePng("Picture/2.png", 32, 32);
  // With 0 as the argument, entry 1 keeps its handle values, whereas the call with 1 gave entry 0
  // new ones.
  EXPECT_TRUE(ReloadGraphicCache(0));
  EXPECT_EQ(GraphicCache::handleLists[1], before[1]);  // same handles, new pixels
}

// With 1 × 1 only the whole image is returned and cells keeps its old content. With 3 × 1, cells
// is replaced by the whole image and three 32-pixel cells (96 / 3).
TEST_F(GraphicCacheTest, LoadGraphicHandleFillsCellsOnlyWhenDivided) {
  WritePng("Picture/skin.png", 96, 32);
  std::vector<int32_t> cells = {42};
  const int32_t whole = LoadGraphicHandle(1, 1, &cells, false, "Picture/skin.png");
  EXPECT_NE(whole, -1);
  EXPECT_EQ(cells, std::vector<int32_t>{42});
  const int32_t divided = LoadGraphicHandle(3, 1, &cells, false, "Picture/skin.png");
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], divided);
  EXPECT_EQ(Width(cells[3]), 32);
  EXPECT_TRUE(GraphicCache::indexByName.empty());  // the caller owns these

  // With the flag set, a missing file gives -1 without a report; without it, one report is
  // recorded. An empty name fails silently either way.
  EXPECT_EQ(LoadGraphicHandle(1, 1, nullptr, true, "Picture/none.png"), -1);
  EXPECT_TRUE(TakeRecordedErrors().empty());
  EXPECT_EQ(LoadGraphicHandle(1, 1, nullptr, false, "Picture/none.png"), -1);
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  EXPECT_EQ(LoadGraphicHandle(1, 1, nullptr, false, ""), -1);
  EXPECT_TRUE(TakeRecordedErrors().empty());
  // A file that is there but no image names the running event as its detail.
  std::ofstream(gDataPath + "Picture/broken.png") << "not an image";
  // The event id is set only around the call, so the processing location read next contains it. It
  // is reset before the reports are checked.
  gRunningMapEventId = 7;
  EXPECT_EQ(LoadGraphicHandle(1, 1, nullptr, true, "Picture/broken.png"), -1);
  const std::string location = GetProcessingLocation();
  gRunningMapEventId = -1;
  const std::vector<ReportedError> reports = TakeRecordedErrors();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].location, "");
  EXPECT_EQ(reports[0].detail, location);
  EXPECT_NE(location.find('7'), std::string::npos) << location;
  // LoadGraphicHandle leaves ownership with the caller, so these handles are deleted by hand.
  for (const int32_t handle : cells) PlatformDeleteImage(handle);
  PlatformDeleteImage(whole);
}

}  // namespace

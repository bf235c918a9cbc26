// The screen mask: its record of fills and stamps, stamp positions, the
// replay after a graphics reset, and the region it hides from drawing.
#include <filesystem>
#include <vector>

#include "core/ErrorReport.h"
#include "presentation/screen/ScreenTestSupport.h"
#include "tools/fixture/TempFolder.h"

namespace {

using namespace screen_test;

class ScreenMaskTest : public ScreenTest {
 protected:
  ScreenMaskTest() : folder_("screen_mask") {
    gGameFolder = folder_.Path() + "/";
    gDataFolderName = "Data/";
    gDataPath = gGameFolder + gDataFolderName;
    std::filesystem::create_directories(gDataPath + "Mask");
    SetErrorRecording(true);
  }
  ~ScreenMaskTest() override { SetErrorRecording(false); }

  // A mask image of one grey level (its blue byte is what the mask keeps).
  void WriteMask(const std::string& name, int32_t width, int32_t height, uint32_t grey) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000u | grey * 0x010101u);
    const PlatformPixelView view{width, height, width, pixels.data()};
    ASSERT_TRUE(PlatformWritePng((gDataPath + name).c_str(), view, 1));
  }

  // Draws white over a black screen through the mask: true where it showed.
  static std::vector<bool> ShownThroughMask() {
    Fill(0, 0, 0);
    gScreenMask.SetUse(1);
    Fill(255, 255, 255);
    gScreenMask.SetUse(0);
    std::vector<bool> shown;
    for (int32_t y = 0; y < HEIGHT; ++y) {
      for (int32_t x = 0; x < WIDTH; ++x) shown.push_back(BackRgb(x, y).red == 255);
    }
    return shown;
  }

  // Shown everywhere except in [left, right) x [top, bottom).
  static std::vector<bool> HiddenBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    std::vector<bool> shown;
    for (int32_t y = 0; y < HEIGHT; ++y) {
      for (int32_t x = 0; x < WIDTH; ++x) shown.push_back(!(x >= left && x < right && y >= top && y < bottom));
    }
    return shown;
  }

  fixture::TempFolder folder_;
};

TEST_F(ScreenMaskTest, TheRecordStartsAtTheLastFill) {
  WriteMask("Mask/dot.png", 4, 4, 255);
  gScreenMask.DrawMaskImage(1, 1, 1, 0, "Mask/dot.png");
  gScreenMask.DrawMaskImage(-20000, 3, 0, 0, "Mask/dot.png");
  // The creation's fill, then both stamps; the far-left one sits at -9998,
  // never where a fill's mark is.
  ASSERT_EQ(gScreenMask.operations.size(), 3u);
  EXPECT_EQ(gScreenMask.operations[0].x, SCREEN_MASK_FILL_MARK);
  EXPECT_EQ(gScreenMask.operations[2].x, -9998);
  EXPECT_EQ(gScreenMask.operationNames[2], "Mask/dot.png");
  // Modes other than 0 and 1 stamp and record nothing.
  gScreenMask.DrawMaskImage(1, 1, 2, 0, "Mask/dot.png");
  EXPECT_EQ(gScreenMask.operations.size(), 3u);
  gScreenMask.Fill(1);
  ASSERT_EQ(gScreenMask.operations.size(), 1u);
  EXPECT_EQ(gScreenMask.operations[0].value, 1);
  EXPECT_EQ(gScreenMask.operationNames[0], "");
}

TEST_F(ScreenMaskTest, AStampHidesItsRegionAndTheReplayPutsItBack) {
  // Screen scale 2: a 40 x 30 mask centred on (10, 10) lands at (0, 5).
  gScreenScale = 2;
  WriteMask("Mask/box.png", 40, 30, 255);
  gScreenMask.Fill(0);
  gScreenMask.DrawMaskImage(10, 10, 1, 1, "Mask/box.png");
  ASSERT_EQ(gScreenMask.operations.size(), 2u);
  EXPECT_EQ(gScreenMask.operations[1].x, 0);
  EXPECT_EQ(gScreenMask.operations[1].y, 5);
  EXPECT_EQ(ShownThroughMask(), HiddenBox(0, 5, 40, 35));

  // The platform loses the mask; the replay stamps at the recorded position
  // without scaling or centring again, and records nothing new.
  PlatformDeleteMaskScreen();
  PlatformDeleteAllMasks();
  gScreenMask.Replay();
  EXPECT_EQ(gScreenMask.operations.size(), 2u);
  EXPECT_EQ(gScreenMask.recording, 1);
  EXPECT_EQ(ShownThroughMask(), HiddenBox(0, 5, 40, 35));

  // A dark stamp ANDed in opens part of the region again.
  WriteMask("Mask/hole.png", 10, 10, 0);
  gScreenMask.DrawMaskImage(0, 5, 0, 0, "Mask/hole.png");
  std::vector<bool> expected = HiddenBox(0, 5, 40, 35);
  for (int32_t y = 10; y < 20; ++y) {
    for (int32_t x = 0; x < 10; ++x) expected[static_cast<size_t>(y) * WIDTH + x] = true;
  }
  EXPECT_EQ(ShownThroughMask(), expected);

  // A reset point's clear: the mask lets everything through, one fill recorded.
  gScreenMask.Clear();
  EXPECT_TRUE(gScreenMask.maskImages.empty());
  EXPECT_EQ(gScreenMask.operations.size(), 1u);
  EXPECT_EQ(ShownThroughMask(), HiddenBox(0, 0, 0, 0));
}

TEST_F(ScreenMaskTest, UseBeforeAnyMaskDoesNothing) {
  // A mask screen that the game's mask object did not make is not switched on.
  PlatformCreateMaskScreen();
  PlatformFillMaskScreen(1);
  EXPECT_EQ(ShownThroughMask(), HiddenBox(0, 0, 0, 0));
}

TEST_F(ScreenMaskTest, AMissingOrRefusedFileIsReportedOnce) {
  gScreenMask.DrawMaskImage(0, 0, 1, 0, "Mask/none.png");
  gScreenMask.DrawMaskImage(0, 0, 1, 0, "Mask/none.png");
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  EXPECT_EQ(gScreenMask.maskImages.at("Mask/none.png"), -1);

  // Outside the game folder: refused, not read.
  gScreenMask.DrawMaskImage(0, 0, 1, 0, "../../../etc/passwd");
  EXPECT_EQ(TakeRecordedErrors().size(), 1u);
  EXPECT_EQ(gScreenMask.maskImages.at("../../../etc/passwd"), -1);
  EXPECT_EQ(ShownThroughMask(), HiddenBox(0, 0, 0, 0));
}

}  // namespace

// Handles, derived images, re-created pixels, screens, captures, soft images,
// loading by path and saving.
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "ImageFiles.h"
#include "ImageTestSupport.h"
#include "platform/PlatformFile.h"
#include "tools/fixture/TempFolder.h"

namespace image_test {
namespace {

class ImageStoreTest : public ImageTest {};

// A deleted handle fails every call with -1, even after its slot is reused, and 0 and -1 are never
// valid handles. Soft images are numbered apart from images, and PlatformDeleteAllImages ends
// every image handle at once.
TEST_F(ImageStoreTest, HandlesArePositiveAndStaleOnesFail) {
  const int32_t image = LoadPicture(SolidPicture(4, 4, 0xFF102030), false);
  ASSERT_GT(image, 0);
  int32_t w = 0, h = 0;
  EXPECT_EQ(PlatformGetImageSize(image, &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(PlatformGetImageHandleCount(), 1);
  EXPECT_EQ(PlatformDeleteImage(image), 0);
  // The slot is reused by the next image, but the old handle stays dead.
  const int32_t next = PlatformMakeImage(2, 2);
  EXPECT_NE(next, image);
  EXPECT_EQ(PlatformGetImageSize(image, &w, &h), -1);
  EXPECT_EQ(PlatformDrawImage(0, 0, image, 0), -1);
  EXPECT_EQ(PlatformDeleteImage(image), -1);
  EXPECT_EQ(PlatformDeleteImage(-1), -1);
  EXPECT_EQ(PlatformDeleteImage(0), -1);
  const int32_t soft = PlatformMakeSoftImage(2, 2);
  EXPECT_EQ(PlatformGetImageSize(soft, &w, &h), -1) << "a soft image is not an image handle";
  PlatformDeleteAllImages();
  EXPECT_EQ(PlatformGetImageHandleCount(), 0);
  EXPECT_EQ(PlatformGetImageSize(next, &w, &h), -1);
}

// An image derived from a region shares the source's pixels, so re-creating the source in place
// shows through the derived image, and a derived image keeps working after its source is deleted.
TEST_F(ImageStoreTest, DerivedImagesShareAndFollowRecreatedPixels) {
  const int32_t image = LoadPicture(SolidPicture(8, 4, 0xFF112233), false);
  // The cell is the right half of the 8 x 4 source, x 4 to 8. The cut asks for 10 x 10 from (6, 2)
  // and keeps only the 2 x 2 that lies inside the source.
  const int32_t cell = PlatformDeriveImage(4, 0, 4, 4, image);
  const int32_t cut = PlatformDeriveImage(6, 2, 10, 10, image);
  ASSERT_GT(cell, 0);
  int32_t w = 0, h = 0;
  PlatformGetImageSize(cut, &w, &h);
  EXPECT_EQ(w, 2) << "cut to the source";
  EXPECT_EQ(h, 2);
  EXPECT_EQ(PlatformDeriveImage(8, 0, 2, 2, image), -1) << "entirely outside";
  EXPECT_EQ(PlatformDeriveImage(0, 0, 0, 2, image), -1) << "empty";
  // Only the source and the two derived images are counted; the refused derivations made no
  // handle.
  EXPECT_EQ(PlatformGetImageHandleCount(), 3);
  // New pixels in place: the cell shows them.
  Picture next = SolidPicture(8, 4, 0xFF445566);
  // Pixel 5 is (5, 0) of the 8-wide picture, which is (1, 0) of the cell that starts at x 4.
  next.pixels[5] = 0xFFABCDEF;
  const std::vector<uint8_t> bytes = EncodePng(next, false);
  ASSERT_EQ(PlatformRecreateImageFromMemory(bytes.data(), bytes.size(), image), 0);
  PlatformDrawImage(0, 0, cell, 0);
  EXPECT_EQ(BackPixel(1, 0), 0xFFABCDEFu);
  EXPECT_EQ(BackPixel(0, 0), 0xFF445566u);
  // A smaller picture: cells are cut to what is left, none is left dangling.
  const std::vector<uint8_t> small = EncodePng(SolidPicture(5, 4, 0xFF010203), false);
  ASSERT_EQ(PlatformRecreateImageFromMemory(small.data(), small.size(), image), 0);
  // The 5-wide source leaves the cell that starts at x 4 just one column, and nothing from x 6 on,
  // where the cut starts.
  PlatformGetImageSize(cell, &w, &h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(PlatformDrawImage(0, 0, cut, 0), -1) << "nothing of it is left";
  // Deleting the source leaves derived images working.
  PlatformDeleteImage(image);
  EXPECT_EQ(PlatformDrawImage(0, 0, cell, 0), 0);
  EXPECT_EQ(BackPixel(0, 0), 0xFF010203u);
}

TEST_F(ImageStoreTest, ScreensCapturesAndSoftImages) {
  EXPECT_EQ(PlatformGetDrawScreen(), DRAW_SCREEN_BACK);
  const int32_t picture = LoadPicture(SolidPicture(4, 4, 0xFFFF0000), false);
  EXPECT_EQ(PlatformSetDrawScreen(picture), -1) << "only screens are targets";
  const int32_t screen = PlatformMakeScreenImage(16, 16, 0);
  ASSERT_EQ(PlatformSetDrawScreen(screen), 0);
  EXPECT_EQ(PlatformGetDrawScreen(), screen);
  EXPECT_EQ(TargetPixels(1, 1)[0], 0xFF000000u) << "a screen without alpha starts black";
  PlatformDrawImage(2, 2, picture, 0);
  // Capture the target into a blank image, then draw it on the back buffer.
  const int32_t still = PlatformMakeImage(8, 8);
  // The still image holds screen pixels (0, 0) to (8, 8). The red picture drawn at (2, 2) covers
  // (2, 2) to (6, 6) of it, with black around it.
  EXPECT_EQ(PlatformCaptureScreenToImage(0, 0, 8, 8, still, 1), 0);
  const int32_t soft = PlatformMakeSoftImage(16, 16);
  EXPECT_EQ(PlatformCaptureScreenToSoftImage(0, 0, 16, 16, soft), 0);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  PlatformDrawImage(10, 10, still, 0);
  // Drawing the still image at (10, 10) puts its red (2, 2) at back pixel (12, 12) and its black
  // (1, 1) at (11, 11).
  EXPECT_EQ(BackPixel(12, 12), 0xFFFF0000u);
  EXPECT_EQ(BackPixel(11, 11), 0xFF000000u);
  const PlatformPixelView view = PlatformGetSoftImagePixels(soft);
  // The soft image's rows are 16 pixels apart here, so index 2 * 16 + 2 is (2, 2), inside the red.
  EXPECT_EQ(view.pixels[2 * 16 + 2], 0xFFFF0000u);
  const int32_t fromSoft = PlatformCreateImageFromSoftImage(soft);
  PlatformDrawImage(30, 30, fromSoft, 1);
  EXPECT_EQ(BackPixel(32, 32), 0xFFFF0000u);
  EXPECT_EQ(BackPixel(30, 30), 0xFF000000u) << "captured black is opaque, not keyed";
  // Deleting the target screen sends drawing back to the back buffer.
  PlatformSetDrawScreen(screen);
  PlatformDeleteImage(screen);
  EXPECT_EQ(PlatformGetDrawScreen(), DRAW_SCREEN_BACK);
  PlatformDeleteSoftImage(soft);
  EXPECT_EQ(PlatformGetSoftImagePixels(soft).pixels, nullptr);
}

// Each box writes colour x into pixel x, then the screen is drawn onto itself one pixel to the
// right. Every pixel from 1 on must hold the old value x - 1 with opaque alpha. A draw that read
// pixels it had already overwritten would turn them all into 0.
TEST_F(ImageStoreTest, DrawingAScreenOntoItselfReadsTheOldPixels) {
  const int32_t screen = PlatformMakeScreenImage(8, 1, 0);
  PlatformSetDrawScreen(screen);
  for (int32_t x = 0; x < 8; ++x) PlatformDrawBox(x, 0, x + 1, 1, static_cast<uint32_t>(x), 1);
  PlatformDrawImage(1, 0, screen, 0);
  const std::vector<uint32_t> pixels = TargetPixels(8, 1);
  for (int32_t x = 1; x < 8; ++x) EXPECT_EQ(pixels[x], 0xFF000000u | static_cast<uint32_t>(x - 1));
}

// Each delete-all call succeeds when there is nothing to delete, while deleting or drawing one
// named thing that does not exist fails with -1.
TEST_F(ImageStoreTest, DeletesAreHarmlessWithNothingMade) {
  EXPECT_EQ(PlatformDeleteMaskScreen(), 0);
  EXPECT_EQ(PlatformDeleteAllMasks(), 0);
  EXPECT_EQ(PlatformDeleteAllImages(), 0);
  EXPECT_EQ(PlatformDeleteAllSoftImages(), 0);
  EXPECT_EQ(PlatformDeleteSoftImage(12345), -1);
  EXPECT_EQ(PlatformDrawMask(0, 0, 1, 0), -1);
}

// Each test gets its own temporary folder holding a Pictures folder, so lookups by path can be
// tried in another letter case.
class FileImageTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    std::filesystem::create_directories(folder_ / "Pictures");
  }
  // Writes the bytes to a path under the test folder and returns that full path.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (folder_ / name).string();
  }
  fixture::TempFolder temp_{"image_store_test"};
  std::filesystem::path folder_{temp_.Path()};
};

TEST_F(FileImageTest, LoadsByPathInAnyLetterCase) {
  Write("Pictures/Face.png", EncodePng(SolidPicture(3, 2, 0xFF0000FF), false));
  // Both the folder and the file name are asked for in a letter case other than the one they were
  // written in.
  const int32_t image = PlatformLoadImage((folder_ / "PICTURES/face.PNG").string());
  ASSERT_GT(image, 0);
  int32_t w = 0, h = 0;
  PlatformGetImageSize(image, &w, &h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(PlatformLoadImage((folder_ / "missing.png").string()), -1);
  Write("Pictures/Other.bmp", EncodeBmp(SolidPicture(5, 5, 0xFF00FF00), BmpForm::Rgb24));
  // Reloading into an existing handle keeps the handle and takes the new file's size, 5 x 5 in
  // place of the earlier 3 x 2.
  EXPECT_EQ(PlatformReloadImage((folder_ / "pictures/other.bmp").string(), image), 0);
  PlatformGetImageSize(image, &w, &h);
  EXPECT_EQ(w, 5);
}

TEST_F(FileImageTest, MaskImagesKeepTheBlueByteAndStampInEveryMode) {
  // Mask image 2 x 1: blue 0x0F then 0xF0 (red and green do not count).
  Write("mask.png", EncodePng(Picture{2, 1, {0xFFFF000F, 0xFF00FFF0}}, false));
  const int32_t mask = PlatformLoadMask((folder_ / "MASK.png").string());
  ASSERT_GT(mask, 0);
  int32_t w = 0, h = 0;
  EXPECT_EQ(PlatformGetMaskSize(mask, &w, &h), 0);
  EXPECT_EQ(w, 2);
  PlatformCreateMaskScreen();
  PlatformUseMaskScreen(1);
  const int32_t white = LoadPicture(SolidPicture(2, 1, 0xFFFFFFFF), false);
  // Which pixels pass tells what the mask screen holds: 0 passes.
  auto passes = [&](int32_t x) {
    FillBack(0);
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    PlatformDrawImage(0, 0, white, 0);
    return BackPixel(x, 0) == 0xFFFFFFFFu;
  };
  struct Case {
    int32_t fill, mode;
    bool first, second;
  } cases[] = {
      {0, MASK_STAMP_COPY, false, false},  // copy: 0x0F and 0xF0 both block
      {0, MASK_STAMP_OR, false, false},
      {1, MASK_STAMP_AND, false, false},  // 0xFF & 0x0F, 0xFF & 0xF0
      {0, MASK_STAMP_AND, true, true},    // 0 & anything passes
  };
  // The same from a black back buffer, which a blocking mask would keep.
  auto passesOnBlack = [&](int32_t x) {
    // The mask is switched off for the fill so the black reaches every pixel, then switched on
    // again for the draw.
    PlatformUseMaskScreen(0);
    FillBack(0);
    PlatformUseMaskScreen(1);
    return passes(x);
  };
  // A fresh mask screen holds zeros: everything passes.
  EXPECT_TRUE(passesOnBlack(0));
  EXPECT_TRUE(passesOnBlack(1));
  // Clears to black with no mask, so the loop starts without any white left by the passing checks
  // above.
  PlatformUseMaskScreen(0);
  FillBack(0);
  PlatformUseMaskScreen(1);
  for (const Case& c : cases) {
    // The fill sets the whole mask screen first; the stamp then combines the mask image's blue
    // bytes with it according to the mode.
    PlatformFillMaskScreen(c.fill);
    EXPECT_EQ(PlatformDrawMask(0, 0, mask, c.mode), 0);
    EXPECT_EQ(passes(0), c.first) << "fill " << c.fill << " mode " << c.mode;
    EXPECT_EQ(passes(1), c.second) << "fill " << c.fill << " mode " << c.mode;
  }
  // Fill 1 blocks pixel 0 over a black buffer, and fill 0 lets pixel 1 through again, so no
  // earlier stamp lingers.
  PlatformFillMaskScreen(1);
  EXPECT_FALSE(passesOnBlack(0));
  PlatformFillMaskScreen(0);
  EXPECT_TRUE(passesOnBlack(1));
  // Mode 3 is not a stamp mode, while a stamp partly off the mask screen is clipped rather than
  // refused.
  EXPECT_EQ(PlatformDrawMask(0, 0, mask, 3), -1);
  EXPECT_EQ(PlatformDrawMask(-1, -1, mask, MASK_STAMP_COPY), 0) << "clipped";
  PlatformDeleteMask(mask);
  EXPECT_EQ(PlatformGetMaskSize(mask, &w, &h), -1);
}

TEST_F(FileImageTest, SavesPngAndJpeg) {
  Picture picture{4, 3, {}};
  // Pixel i has i * 0x10 in each of red, green and blue, so all 12 pixels differ; index 5 is (1,
  // 1) of the 4-wide picture.
  for (int32_t i = 0; i < 12; ++i) picture.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i * 0x101010));
  const int32_t image = LoadPicture(picture, false);
  const std::string pngPath = (folder_ / "PICTURES/shot.png").string();
  // The region from (1, 1) to (4, 3) is saved, which is 3 x 2. The path says PICTURES, but the
  // file goes into the existing Pictures folder.
  ASSERT_EQ(PlatformSaveImagePng(image, 1, 1, 4, 3, pngPath, 6), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PlatformReadWholeFile((folder_ / "Pictures/shot.png").string(), bytes)) << "saved into Pictures";
  const int32_t saved = PlatformCreateImageFromMemory(bytes.data(), bytes.size());
  int32_t w = 0, h = 0;
  PlatformGetImageSize(saved, &w, &h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  PlatformDrawImage(0, 0, saved, 0);
  // Saved pixel (0, 0) is source pixel (1, 1), which is picture pixel 5.
  EXPECT_EQ(BackPixel(0, 0), picture.pixels[5]);
  EXPECT_EQ(PlatformSaveImagePng(-1, 0, 0, 1, 1, pngPath, 6), -1);

  // The picture is drawn onto the back buffer so the JPEG of screen pixels (0, 0) to (4, 3) holds
  // it; only the size is checked, since JPEG changes colours.
  PlatformDrawImage(0, 0, image, 0);
  const std::string jpegPath = (folder_ / "shot.jpg").string();
  ASSERT_EQ(PlatformSaveScreenJpeg(0, 0, 4, 3, jpegPath, 95, 1), 0);
  ASSERT_TRUE(PlatformReadWholeFile(jpegPath, bytes));
  const int32_t jpeg = PlatformCreateImageFromMemory(bytes.data(), bytes.size());
  PlatformGetImageSize(jpeg, &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  // A folder that does not exist makes the save fail with -1.
  EXPECT_EQ(PlatformSaveScreenJpeg(0, 0, 4, 3, (folder_ / "no/such/folder/x.jpg").string(), 85, 0), -1);
}

}  // namespace
}  // namespace image_test

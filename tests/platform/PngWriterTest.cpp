/*
 * Checks that PlatformWritePng turns a pixel view into a PNG that libpng's simplified reader
 * decodes back to the same RGB bytes, and that the folders of the given path are matched
 * regardless of letter case.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/PlatformBackBuffer.h"
#include "tools/fixture/TempFolder.h"

// Each pixel word gives its low 24 bits as red, green and blue. For example, 0x00405060 becomes 40
// 50 60 and 0x80FFFFFF becomes FF FF FF, so the alpha byte neither appears nor darkens the colour.
TEST(PngWriter, WritesRgbRowsWithinTheStrideAndDropsAlpha) {
  const auto path = std::filesystem::temp_directory_path() / ("png_writer_" + std::to_string(getpid()) + ".png");
  // 3 x 2 pixels in rows of 4 words; the fourth word of each row is not part of the image.
  const uint32_t pixels[] = {0xFF102030, 0x00405060, 0x80FFFFFF, 0xDEADBEEF,
                             0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xDEADBEEF};
  ASSERT_TRUE(PlatformWritePng(path.c_str(), PlatformPixelView{3, 2, 4, pixels}, 6));

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // The file must have no alpha channel. Asking for PNG_FORMAT_RGB next makes the reader return
  // three bytes per pixel, so PNG_IMAGE_SIZE is 3 × 3 × 2 = 18 bytes.
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  const std::vector<uint8_t> expected = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0xFF, 0xFF, 0xFF,
                                         0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00};
  // The fourth word of each row is absent from the result, so the writer steps rows by the stride
  // of 4 but writes only 3 pixels per row.
  EXPECT_EQ(rgb, expected);
  std::filesystem::remove(path);

  // A missing folder and an empty view with null pixels both give false.
  EXPECT_FALSE(PlatformWritePng("/no/such/folder/x.png", PlatformPixelView{3, 2, 4, pixels}, 6));
  EXPECT_FALSE(PlatformWritePng(path.c_str(), PlatformPixelView{0, 0, 0, nullptr}, 6));
}

TEST(PngWriter, FoldersOfThePathResolveLetterCase) {
  const fixture::TempFolder folder("png_writer_case");
  std::filesystem::create_directories(folder / "Shots");
  const uint32_t pixel = 0xFF102030;
  // The folder is spelt in other letters and joined with a backslash. Writing must reach the
  // existing "Shots" folder, and must not create "SHOTS".
  ASSERT_TRUE(PlatformWritePng((folder / "SHOTS\\one.png").c_str(), PlatformPixelView{1, 1, 1, &pixel}, 6));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "Shots/one.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "SHOTS"));
}

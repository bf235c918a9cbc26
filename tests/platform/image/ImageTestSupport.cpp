/*
 * Builds the shared pieces of the image tests. PNG bytes are made from straight ARGB pixels
 * through libpng's simplified writer, and images are loaded from those bytes through the platform
 * decoder. The file also holds blend arithmetic with the drawing code's rounding, read-back of the
 * back buffer and of the current target, and the fixture that resets all drawing state before and
 * after each test.
 */
#include "ImageTestSupport.h"

#include <png.h>

#include <cstring>

namespace image_test {

std::vector<uint8_t> EncodePng(const Picture& picture, bool withAlpha) {
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(picture.width);
  png.height = static_cast<png_uint_32>(picture.height);
  png.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  std::vector<uint8_t> rows;
  // The low byte of 0xAARRGGBB is blue, so each pixel goes out as blue, green, red, then alpha,
  // which matches the BGR and BGRA formats.
  for (uint32_t pixel : picture.pixels) {
    rows.push_back(static_cast<uint8_t>(pixel));
    rows.push_back(static_cast<uint8_t>(pixel >> 8));
    rows.push_back(static_cast<uint8_t>(pixel >> 16));
    if (withAlpha) rows.push_back(static_cast<uint8_t>(pixel >> 24));
  }
  png_alloc_size_t size = 0;
  // This first pass only measures the output; a row stride of 0 lets libpng work the stride out
  // from the width and format.
  EXPECT_TRUE(png_image_write_get_memory_size(png, size, 0, rows.data(), 0, nullptr));
  std::vector<uint8_t> bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, rows.data(), 0, nullptr));
  // The write reports the size it actually used, which can be smaller than the measured size, so
  // the vector is trimmed to it.
  bytes.resize(size);
  return bytes;
}

int32_t LoadPicture(const Picture& picture, bool withAlpha) {
  const std::vector<uint8_t> bytes = EncodePng(picture, withAlpha);
  return PlatformCreateImageFromMemory(bytes.data(), bytes.size());
}

Picture SolidPicture(int32_t width, int32_t height, uint32_t argb) {
  return Picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb)};
}

test_support::PatternDecode DecodeUnderBothFills(const std::vector<uint8_t>& file) {
  test_support::PatternDecode decoded = test_support::DecodeUnderTwoPatterns(file.data(), file.size());
  EXPECT_EQ(decoded.difference, "") << "a file of " << file.size() << " bytes shows memory its decoder never wrote";
  return decoded;
}

// Adding 127 rounds to nearest: Mul(255, 128) is (32640 + 127) / 255 = 128.
uint32_t Mul(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

uint32_t Premultiplied(uint32_t argb) {
  const uint32_t a = argb >> 24;
  return (a << 24) | (Mul((argb >> 16) & 255, a) << 16) | (Mul((argb >> 8) & 255, a) << 8) | Mul(argb & 255, a);
}

uint32_t BackPixel(int32_t x, int32_t y) {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  // Rows are stride pixels apart, and the stride can be larger than the width.
  return view.pixels[static_cast<size_t>(y) * view.stride + x];
}

std::vector<uint32_t> TargetPixels(int32_t width, int32_t height) {
  const int32_t soft = PlatformMakeSoftImage(width, height);
  PlatformCaptureScreenToSoftImage(0, 0, width, height, soft);
  const PlatformPixelView view = PlatformGetSoftImagePixels(soft);
  std::vector<uint32_t> pixels(view.pixels, view.pixels + static_cast<size_t>(width) * height);
  PlatformDeleteSoftImage(soft);
  return pixels;
}

void ImageTest::SetUp() {
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  PlatformResizeBackBuffer(64, 48);
  PlatformDeleteAllImages();
  PlatformDeleteAllSoftImages();
  PlatformDeleteAllMasks();
  PlatformDeleteMaskScreen();
  PlatformUseMaskScreen(0);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
}

// Tearing down repeats the reset, so the images, masks and screens a test made are deleted before
// the next test runs.
void ImageTest::TearDown() { SetUp(); }

void ImageTest::FillBack(uint32_t rgb) {
  const int32_t mode = BLEND_MODE_NONE;
  PlatformSetBlendMode(mode, 255);
  // Blend none makes the box replace pixels rather than mix with them; 64 x 48 is the size SetUp
  // gives the back buffer.
  PlatformDrawBox(0, 0, 64, 48, rgb, 1);
}

}  // namespace image_test

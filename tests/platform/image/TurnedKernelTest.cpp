// The kernels of turned drawing give the same pixels: the eight-wide
// (AVX-512) and four-wide (AVX2, where the processor has them) and the
// two-wide kernel against the general per-pixel blend, over many turns,
// scales, sizes, blends and both samplings.
#include <random>
#include <string>

#include "ImageTestSupport.h"
#include "platform/PlatformBackBuffer.h"
#include "platform/image/TurnedSpanWide.h"

namespace image_test {
namespace {

// A picture of noise with every alpha from clear to opaque.
Picture NoisePicture(std::mt19937& random, int32_t width, int32_t height, bool opaque) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  for (int32_t i = 0; i < width * height; ++i) {
    const uint32_t alpha = opaque ? 255u : (i % 7 == 0 ? 0u : random() % 256);
    picture.pixels.push_back(alpha << 24 | (random() & 0xFFFFFFu));
  }
  return picture;
}

// The back buffer's pixels, row after row.
std::vector<uint32_t> BackBufferPixels() {
  const PlatformPixelView view = PlatformGetBackBufferPixels();
  std::vector<uint32_t> pixels;
  for (int32_t row = 0; row < view.height; ++row) {
    pixels.insert(pixels.end(), view.pixels + row * view.stride, view.pixels + row * view.stride + view.width);
  }
  return pixels;
}

// The kernels agree on every pixel's colour; the back buffer's alpha byte is
// not compared.
void ExpectSameColours(const std::vector<uint32_t>& fast, const std::vector<uint32_t>& general, int32_t width,
                       const std::string& label) {
  ASSERT_EQ(fast.size(), general.size());
  size_t differing = 0;
  size_t first = 0;
  for (size_t i = 0; i < fast.size(); ++i) {
    if ((fast[i] & 0xFFFFFF) != (general[i] & 0xFFFFFF) && differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0u) << label << "first at " << first % width << ", " << first / width << ": " << std::hex
                           << fast[first] << " against " << general[first];
}

std::vector<uint32_t> DrawScene(int32_t level) {
  SetTurnedKernelLevel(level);
  std::mt19937 random(12345);
  PlatformResizeBackBuffer(200, 160);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  const Picture background = NoisePicture(random, 200, 160, true);
  const int32_t backgroundImage = LoadPicture(background, false);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawImage(0, 0, backgroundImage, 0);
  const int32_t sizes[][2] = {{1, 1}, {2, 2}, {3, 7}, {17, 5}, {40, 40}, {64, 64}};
  const int32_t modes[] = {BLEND_MODE_ALPHA, BLEND_MODE_ADD, BLEND_MODE_SUBTRACT, BLEND_MODE_MULTIPLY_ALPHA};
  std::vector<int32_t> images;
  for (const auto& size : sizes) {
    images.push_back(LoadPicture(NoisePicture(random, size[0], size[1], false), true));
    images.push_back(LoadPicture(NoisePicture(random, size[0], size[1], true), false));
  }
  for (int32_t n = 0; n < 400; ++n) {
    PlatformSetDrawMode(n % 3 == 0 ? DRAW_MODE_NEAREST : DRAW_MODE_BILINEAR);
    PlatformSetBlendMode(modes[n % 4], n % 5 == 0 ? 255 : static_cast<int32_t>(random() % 256));
    const int32_t image = images[static_cast<size_t>(random() % images.size())];
    const float scale = 0.3f + static_cast<float>(random() % 1000) / 300.0f;
    const float angle = static_cast<float>(random() % 6283) / 1000.0f;
    const int32_t x = static_cast<int32_t>(random() % 240) - 20;
    const int32_t y = static_cast<int32_t>(random() % 200) - 20;
    PlatformDrawImageRotated(x, y, 8, 4, scale, scale * 0.8f, angle, image, 1);
  }
  return BackBufferPixels();
}

// Quarter turns at whole and half zooms put samples exactly on texel edges
// and on the source's last column and row, where the eight-wide kernel
// moves squares inside in place of clamping each texel.
std::vector<uint32_t> DrawQuarterTurns(int32_t level) {
  SetTurnedKernelLevel(level);
  std::mt19937 random(777);
  PlatformResizeBackBuffer(160, 120);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  const int32_t backgroundImage = LoadPicture(NoisePicture(random, 160, 120, true), false);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawImage(0, 0, backgroundImage, 0);
  const int32_t sizes[][2] = {{2, 2}, {2, 9}, {9, 2}, {16, 16}};
  const float zooms[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
  int32_t n = 0;
  for (const auto& size : sizes) {
    const int32_t image = LoadPicture(NoisePicture(random, size[0], size[1], false), true);
    for (const float zoom : zooms) {
      for (int32_t quarter = 1; quarter < 4; ++quarter, ++n) {
        PlatformSetDrawMode(DRAW_MODE_BILINEAR);
        PlatformSetBlendMode(BLEND_MODE_ALPHA, n % 2 == 0 ? 255 : 100 + n);
        const float angle = static_cast<float>(quarter) * 1.5707963f;
        PlatformDrawImageRotated(10 + (n * 37) % 140, 10 + (n * 23) % 100, size[0] / 2, size[1] / 2, zoom, zoom, angle,
                                 image, 1);
      }
    }
  }
  return BackBufferPixels();
}

class TurnedKernelTest : public ImageTest {
 protected:
  void TearDown() override {
    SetTurnedKernelLevel(TURNED_KERNEL_FOUR);
    ImageTest::TearDown();
  }
};

TEST_F(TurnedKernelTest, EveryKernelGivesTheGeneralKernelsPixels) {
  const std::vector<uint32_t> general = DrawScene(TURNED_KERNEL_GENERAL);
  for (const int32_t level : {TURNED_KERNEL_TWO, TURNED_KERNEL_FOUR}) {
    ExpectSameColours(DrawScene(level), general, 200, "level " + std::to_string(level) + ", ");
  }
  // The scene reaches the wide kernel at all only where the processor has it.
  SetTurnedKernelLevel(TURNED_KERNEL_FOUR);
  EXPECT_GE(TurnedKernelLevel(), TURNED_KERNEL_TWO);
}

TEST_F(TurnedKernelTest, TheEightWideKernelGivesTheGeneralKernelsPixels) {
  if (!TurnedKernelEightAvailable()) GTEST_SKIP() << "the processor has no AVX-512";
  const std::vector<uint32_t> general = DrawScene(TURNED_KERNEL_GENERAL);
  const std::vector<uint32_t> fast = DrawScene(TURNED_KERNEL_EIGHT);
  ASSERT_EQ(TurnedKernelLevel(), TURNED_KERNEL_EIGHT);
  ExpectSameColours(fast, general, 200, "");
  SetTurnedKernelLevel(TURNED_KERNEL_EIGHT);
}

TEST_F(TurnedKernelTest, TheEightWideKernelMatchesOnTexelEdges) {
  if (!TurnedKernelEightAvailable()) GTEST_SKIP() << "the processor has no AVX-512";
  const std::vector<uint32_t> general = DrawQuarterTurns(TURNED_KERNEL_GENERAL);
  ExpectSameColours(DrawQuarterTurns(TURNED_KERNEL_EIGHT), general, 160, "");
}

}  // namespace
}  // namespace image_test

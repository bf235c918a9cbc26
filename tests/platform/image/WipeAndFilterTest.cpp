// The transition wipe and the image filters against their formulas.
#include <cmath>

#include "ImageTestSupport.h"

namespace image_test {
namespace {

// Adds nothing to ImageTest; the wipe tests clear the back buffer with FillBack and read single
// pixels back with BackPixel.
class WipeAndFilterTest : public ImageTest {};

// A rule image whose blue byte runs 0, 16, 32 ... along x (red and green are
// noise that must not count).
int32_t RuleImage(int32_t width) {
  Picture rule{width, 1, {}};
  // Blue is x * 16, so it fits in the byte only while width is at most 16; at width 16 the last
  // blue is 240. The fixed 0x7F3300 red and green check that the wipe reads only the blue byte.
  for (int32_t x = 0; x < width; ++x) rule.pixels.push_back(0xFF000000u | 0x7F3300u | static_cast<uint32_t>(x * 16));
  const std::vector<uint8_t> bytes = EncodePng(rule, false);
  // Through a file path would need the file layer; the blend loader reads
  // bytes the same way, so an image made from memory stands in here.
  return PlatformCreateImageFromMemory(bytes.data(), bytes.size());
}

TEST_F(WipeAndFilterTest, WipeOpacityFollowsRuleBorderAndRange) {
  const int32_t rule = RuleImage(16);
  const int32_t image = LoadPicture(SolidPicture(16, 1, 0xFFFFFFFF), false);
  struct Case {
    int32_t border, range;
  } cases[] = {{0, 64}, {255, 64}, {100, 64}, {100, 128}, {100, 255}, {40, 64}};
  for (const Case& c : cases) {
    FillBack(0);
    PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
    ASSERT_EQ(PlatformDrawImageBlended(0, 0, image, 0, rule, c.border, c.range), 0);
    // The range picks the slope of the ramp: up to 64 gives 4, up to 128 gives 2, and anything
    // above gives 1.
    const int32_t k = c.range <= 64 ? 4 : (c.range <= 128 ? 2 : 1);
    for (int32_t x = 0; x < 16; ++x) {
      const int32_t b = x * 16;
      // With border 100 and range 64, k is 4. Rule blue 80 gives 4 * 80 + 255 - 500 = 75, and blue
      // 32 gives -117, which clamps to 0. Border 0 makes every pixel opaque, and border 255 makes
      // every pixel clear.
      const uint32_t opacity = static_cast<uint32_t>(std::clamp(k * b + 255 - c.border * (k + 1), 0, 255));
      // White drawn over the black back buffer at this opacity leaves the same grey in all three
      // channels.
      const uint32_t grey = Mul(255, opacity);
      EXPECT_EQ(BackPixel(x, 0), 0xFF000000u | grey * 0x010101u)
          << "border " << c.border << " range " << c.range << " rule " << b;
    }
  }
  // Rule handle -1 is not an image, so the blended draw reports -1.
  EXPECT_EQ(PlatformDrawImageBlended(0, 0, image, 0, -1, 0, 64), -1);
}

// A 4-wide rule over a 16-wide image covers four pixels with each rule texel (x / 4), and the rule
// values are not blended between texels.
TEST_F(WipeAndFilterTest, WipeStretchesTheRuleOverTheImage) {
  const int32_t rule = RuleImage(4);  // blue 0, 16, 32, 48 over a 16-wide image
  const int32_t image = LoadPicture(SolidPicture(16, 1, 0xFFFFFFFF), false);
  FillBack(0);
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
  PlatformDrawImageBlended(0, 0, image, 0, rule, 60, 64);
  for (int32_t x = 0; x < 16; ++x) {
    const int32_t b = (x / 4) * 16;
    // With border 60 and slope 4 this is 4b - 45, so the four runs of four pixels expect 0, 19, 83
    // and 147.
    const uint32_t grey = static_cast<uint32_t>(std::clamp(4 * b + 255 - 60 * 5, 0, 255));
    EXPECT_EQ(BackPixel(x, 0) & 0xFF, grey) << x;
  }
}

// Filters run on a screen we can read back through a soft image.
class FilterTest : public ImageTest {
 protected:
  // Makes a screen the size of the picture, draws the picture onto it and deletes the source
  // image. The new screen stays the draw target, and its handle is returned for the filter calls.
  int32_t ScreenWith(const Picture& picture) {
    const int32_t screen = PlatformMakeScreenImage(picture.width, picture.height, 0);
    const int32_t image = LoadPicture(picture, false);
    PlatformSetDrawScreen(screen);
    PlatformDrawImage(0, 0, image, 0);
    PlatformDeleteImage(image);
    return screen;
  }
  // TargetPixels reads the current draw target, so the screen is selected first.
  std::vector<uint32_t> Read(int32_t screen, int32_t width, int32_t height) {
    PlatformSetDrawScreen(screen);
    return TargetPixels(width, height);
  }
};

TEST_F(FilterTest, InvertAndLevels) {
  const Picture picture{3, 1, {0xFF000000, 0xFF804020, 0xFFFFFFFF}};
  int32_t screen = ScreenWith(picture);
  ASSERT_EQ(PlatformFilterImage(screen, IMAGE_FILTER_INVERT), 0);
  // Invert takes each channel to 255 minus its value, so 0x804020 becomes 0x7FBFDF.
  EXPECT_EQ(Read(screen, 3, 1), (std::vector<uint32_t>{0xFFFFFFFF, 0xFF7FBFDF, 0xFF000000}));
  // Invert changed the first screen in place, so the levels check starts again from the unfiltered
  // picture.
  screen = ScreenWith(picture);
  ASSERT_EQ(PlatformFilterImage(screen, IMAGE_FILTER_LEVEL, 32, 224, 200, 10, 250), 0);
  // Inputs 32 to 224 map onto 0 to 1, and the square root of that maps onto the outputs 10 to 250.
  // For 0x80, t is 96 / 192 = 0.5, and 10 + 0.7071 * 240 rounds to 180.
  auto level = [](double c) {
    const double t = std::clamp((c - 32) / 192, 0.0, 1.0);
    return static_cast<uint32_t>(std::lround(10 + std::pow(t, 0.5) * 240));
  };
  const std::vector<uint32_t> got = Read(screen, 3, 1);
  EXPECT_EQ(got[1], 0xFF000000u | (level(0x80) << 16) | (level(0x40) << 8) | level(0x20));
  // Black lies below the input floor, so it lands on the output floor 10 (0x0A); white lands on
  // the output top 250 (0xFA).
  EXPECT_EQ(got[0], 0xFF0A0A0Au);
  EXPECT_EQ(got[2], 0xFFFAFAFAu);
}

TEST_F(FilterTest, HueSaturationBrightness) {
  const Picture picture{4, 1, {0xFFFF0000, 0xFF00FF00, 0xFF808080, 0xFF402010}};
  struct Case {
    int32_t mode, hue, saturation, brightness;
    std::vector<uint32_t> expected;
  } cases[] = {
      {0, 120, 0, 0, {0xFF00FF00, 0xFF0000FF, 0xFF808080, 0xFF104020}},
      {1, 240, 0, 0, {0xFF0000FF, 0xFF0000FF, 0xFF808080, 0xFF101040}},
      {0, 0, -255, 0, {0xFFFFFFFF, 0xFFFFFFFF, 0xFF808080, 0xFF404040}},
      {0, 0, 0, 255, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
      {0, 0, 0, -255, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}},
      // -128 is -50 percent (times 100 / 255, truncated).
      {0, 0, 0, -128, {0xFF800000, 0xFF008000, 0xFF404040, 0xFF201008}},
  };
  // Each case gets a fresh screen, so the filters never stack on one another.
  for (const Case& c : cases) {
    const int32_t screen = ScreenWith(picture);
    ASSERT_EQ(PlatformFilterImageHsb(screen, IMAGE_FILTER_HSB, c.mode, c.hue, c.saturation, c.brightness), 0);
    EXPECT_EQ(Read(screen, 4, 1), c.expected)
        << "mode " << c.mode << " hue " << c.hue << " s " << c.saturation << " b " << c.brightness;
  }
}

TEST_F(FilterTest, GaussMatchesTheWeightedSum) {
  Picture picture{24, 20, {}};
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 24; ++x) {
      // Red and green are varied patterns, and blue is a hard step between x = 12 and x = 13,
      // which the blur has to spread.
      picture.pixels.push_back(0xFF000000u | (((x * 37 + y * 11) % 256) << 16) | (((x * y * 7) % 256) << 8) |
                               (x > 12 ? 255u : 0u));
    }
  }
  struct Case {
    int32_t width, strength;
  } cases[] = {{8, 100}, {16, 400}, {32, 2000}, {10, 250}};
  for (const Case& c : cases) {
    const int32_t screen = ScreenWith(picture);
    ASSERT_EQ(PlatformFilterImageBlur(screen, IMAGE_FILTER_GAUSS, c.width, c.strength), 0);
    const std::vector<uint32_t> got = Read(screen, 24, 20);
    // A width picks taps, and the kernel spans 2 * taps - 1 samples; for example, width 8 gives
    // taps 4 and seven samples from -3 to 3.
    const int32_t taps = c.width <= 8 ? 4 : (c.width <= 16 ? 8 : 16);
    // The variance is strength / 100, so strength 400 gives variance 4.
    const double variance = c.strength / 100.0;
    std::vector<double> weights;
    double sum = 0;
    for (int32_t i = 1 - taps; i < taps; ++i) {
      weights.push_back(std::exp(-double(i) * i / (2 * variance)));
      sum += weights.back();
    }
    int32_t worst = 0;
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 24; ++x) {
        for (int32_t shift : {16, 8, 0}) {
          double value = 0;
          for (int32_t j = 1 - taps; j < taps; ++j) {
            for (int32_t i = 1 - taps; i < taps; ++i) {
              // Samples off the picture repeat the nearest edge pixel.
              const int32_t sx = std::clamp(x + i, 0, 23), sy = std::clamp(y + j, 0, 19);
              // The two-dimensional weight is the product of the row and column weights, each
              // normalised by sum, which is why the product is divided by sum squared.
              value += weights[i + taps - 1] * weights[j + taps - 1] / (sum * sum) *
                       ((picture.pixels[sy * 24 + sx] >> shift) & 255);
            }
          }
          const int32_t actual = static_cast<int32_t>((got[y * 24 + x] >> shift) & 255);
          worst = std::max(worst, std::abs(actual - static_cast<int32_t>(std::lround(value))));
        }
      }
    }
    // Allows each channel to be off by at most 1 from the rounded reference.
    EXPECT_LE(worst, 1) << "width " << c.width << " strength " << c.strength;
  }
  const int32_t screen = ScreenWith(picture);
  // The reference formula would divide by a zero variance, so strength 0 is checked on its own:
  // the pixels must come back unchanged.
  PlatformFilterImageBlur(screen, IMAGE_FILTER_GAUSS, 8, 0);
  EXPECT_EQ(Read(screen, 24, 20), picture.pixels) << "strength 0 changes nothing";
}

TEST_F(FilterTest, FilteringAnImageShowsInItsCells) {
  const int32_t image = LoadPicture(SolidPicture(4, 2, 0xFF102030), false);
  // The derived cell shares the parent's pixels, so inverting the parent must show through the
  // cell.
  const int32_t cell = PlatformDeriveImage(2, 0, 2, 2, image);
  ASSERT_EQ(PlatformFilterImage(image, IMAGE_FILTER_INVERT), 0);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformDrawImage(0, 0, cell, 0);
  // 0x102030 inverted is 0xEFDFCF.
  EXPECT_EQ(BackPixel(0, 0), 0xFFEFDFCFu);
  // A filter number the filters do not know returns -1.
  EXPECT_EQ(PlatformFilterImage(image, 99), -1);
}

}  // namespace
}  // namespace image_test

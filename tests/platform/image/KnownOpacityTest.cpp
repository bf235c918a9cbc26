// Unscaled drawing that learns what an image's texels hold (opaque, colour
// keyed or mixed) and copies, picks or adds by its own row loops: every pixel
// stays the formula's, also after the image's pixels change; a batch of draws
// equals the draws one by one; a keyed image copies the rows known opaque in
// any part of it; and the clear that leaves out the rows an opaque image will
// cover gives the frame of a full clear.
#include <algorithm>
#include <utility>
#include <vector>

#include "ImageTestSupport.h"

namespace image_test {
namespace {

constexpr uint32_t BACKGROUND = 0x3C78C8;  // (60, 120, 200)
constexpr int32_t BACK_WIDTH = 64;
constexpr int32_t BACK_HEIGHT = 48;

// "over" at full opacity, or "add" at opacity param, of a premultiplied
// texel onto an opaque background pixel.
uint32_t Expected(bool add, uint32_t param, uint32_t texel) {
  const uint32_t alpha = texel >> 24;
  uint32_t out = 0xFF000000u;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t d = (BACKGROUND >> shift) & 255;
    const uint32_t s = (texel >> shift) & 255;
    out |= (add ? std::min(255u, d + Mul(s, param)) : s + Mul(d, 255 - alpha)) << shift;
  }
  return out;
}

// A picture with texel(x, y) at (x, y).
template <typename F>
Picture MakePicture(int32_t width, int32_t height, F texel) {
  Picture picture{width, height, {}};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) picture.pixels.push_back(texel(x, y));
  }
  return picture;
}

// The texel a transparent draw reads from a pixel of a loaded picture.
uint32_t ReadTexel(uint32_t argb, bool withAlpha) {
  if (!withAlpha) return (argb & 0xFFFFFF) == 0 ? 0u : 0xFF000000u | argb;
  return Premultiplied(argb);
}

class KnownOpacityTest : public ImageTest {
 protected:
  // Draws the image at (3, 2) onto the background in the blend and checks
  // every pixel against the picture.
  static void DrawAndCheck(int32_t image, const Picture& picture, bool withAlpha, bool add, uint32_t param,
                           const char* what) {
    FillBack(BACKGROUND);
    PlatformSetBlendMode(add ? BLEND_MODE_ADD : BLEND_MODE_NONE, static_cast<int32_t>(param));
    PlatformDrawImage(3, 2, image, 1);
    PlatformSetBlendMode(BLEND_MODE_NONE, 255);
    for (int32_t y = 0; y < picture.height && 2 + y < BACK_HEIGHT; ++y) {
      for (int32_t x = 0; x < picture.width && 3 + x < BACK_WIDTH; ++x) {
        const uint32_t texel = ReadTexel(picture.pixels[static_cast<size_t>(y * picture.width + x)], withAlpha);
        ASSERT_EQ(BackPixel(3 + x, 2 + y), Expected(add, param, texel))
            << what << (add ? " add " : " over ") << param << " at " << x << "," << y;
      }
    }
  }
};

TEST_F(KnownOpacityTest, OpaqueKeyedAndMixedImagesKeepEachPixelsFormulaOverRepeatedDraws) {
  struct Case {
    const char* what;
    bool withAlpha;
    uint32_t (*texel)(int32_t x, int32_t y);
  };
  const Case cases[] = {
      {"opaque with alpha", true, [](int32_t x, int32_t y) { return 0xFF000000u | (x * 5) << 16 | (y * 5) << 8 | 9u; }},
      {"colour keyed", false,
       [](int32_t x, int32_t y) { return (x + y) % 3 == 0 ? 0xFF000000u : 0xFF204060u + static_cast<uint32_t>(x); }},
      {"clear or opaque", true, [](int32_t x, int32_t y) { return (x * y) % 4 == 0 ? 0u : 0xFF102030u; }},
      {"mixed", true,
       [](int32_t x, int32_t y) { return static_cast<uint32_t>((x * 37 + y * 11) % 256) << 24 | 0xC86432u; }},
  };
  for (const Case& c : cases) {
    for (const auto& [width, height] : {std::pair{16, 12}, std::pair{48, 40}}) {
      const Picture picture = MakePicture(width, height, c.texel);
      const int32_t image = LoadPicture(picture, c.withAlpha);
      ASSERT_NE(image, -1);
      // The first draws learn the kind of the texels; the later ones use it.
      for (int32_t round = 0; round < 3; ++round) {
        DrawAndCheck(image, picture, c.withAlpha, false, 255, c.what);
        for (const uint32_t param : {255u, 96u, 0u}) DrawAndCheck(image, picture, c.withAlpha, true, param, c.what);
      }
      PlatformDeleteImage(image);
    }
  }
}

TEST_F(KnownOpacityTest, AnImageLearnedOpaqueBlendsAgainOnceItsPixelsChange) {
  const int32_t screen = PlatformMakeScreenImage(16, 12, 1);
  ASSERT_GT(screen, 0);
  const int32_t half = LoadPicture(SolidPicture(16, 12, 0x80FF0000), true);
  PlatformSetDrawScreen(screen);
  PlatformDrawBox(0, 0, 16, 12, 0x102030, 1);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  const Picture opaque = SolidPicture(16, 12, 0xFF102030);
  for (int32_t round = 0; round < 3; ++round) DrawAndCheck(screen, opaque, true, false, 255, "opaque screen");
  // Half-transparent red copied in, alpha and all.
  PlatformSetDrawScreen(screen);
  PlatformDrawImage(0, 0, half, 0);
  PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  const Picture changed = SolidPicture(16, 12, 0x80FF0000);
  for (int32_t round = 0; round < 3; ++round) DrawAndCheck(screen, changed, true, false, 255, "changed screen");
}

TEST_F(KnownOpacityTest, ABatchOfDrawsEqualsTheDrawsOneByOne) {
  const int32_t opaque = LoadPicture(SolidPicture(8, 8, 0xFF336699), true);
  const int32_t keyed =
      LoadPicture(MakePicture(8, 8, [](int32_t x, int32_t) { return x < 4 ? 0u : 0xFF80C040u; }), false);
  const int32_t mixed = LoadPicture(SolidPicture(8, 8, 0x60FFFFFF), true);
  const std::vector<PlatformImagePlace> places = {{opaque, -3, 4},  {keyed, 2, 6},   {mixed, 4, 4}, {-7, 0, 0},
                                                  {opaque, 60, 44}, {mixed, 58, 40}, {keyed, 5, 8}};
  for (const int32_t mode : {BLEND_MODE_NONE, BLEND_MODE_ADD}) {
    for (const int32_t transparent : {1, 0}) {
      for (int32_t round = 0; round < 3; ++round) {
        FillBack(BACKGROUND);
        PlatformSetBlendMode(mode, 96);
        for (const PlatformImagePlace& place : places) PlatformDrawImage(place.x, place.y, place.image, transparent);
        const std::vector<uint32_t> single = TargetPixels(BACK_WIDTH, BACK_HEIGHT);
        FillBack(BACKGROUND);
        PlatformSetBlendMode(mode, 96);
        EXPECT_EQ(PlatformDrawImages(places.data(), places.size(), transparent), -1);
        EXPECT_EQ(TargetPixels(BACK_WIDTH, BACK_HEIGHT), single) << "mode " << mode << " transparent " << transparent;
      }
    }
  }
}

TEST_F(KnownOpacityTest, AKeyedImageWithItsOpaqueRowsKnownKeepsEachPixelOfEveryPart) {
  // Rows 2 and 6 hold black texels (clear by the colour key); the others are
  // opaque, and once known they are copied.
  const auto texel = [](int32_t x, int32_t y) {
    if ((y == 2 || y == 6) && x % 3 == 0) return 0xFF000000u;
    return 0xFF000040u | static_cast<uint32_t>(x * 20) << 16 | static_cast<uint32_t>(y * 20 + 10) << 8;
  };
  const Picture picture = MakePicture(10, 8, texel);
  const int32_t image = LoadPicture(picture, false);
  ASSERT_NE(image, -1);
  // The first clear under it asks for its rows, the second learns them.
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(PlatformClearDrawScreenUnder(image, 0), 0);
  // Parts from several first rows, and the whole image cut by the top edge.
  struct Part {
    int32_t sourceY, x, y;
  };
  for (const Part part : {Part{0, 3, 2}, Part{1, 3, 2}, Part{2, 3, 2}, Part{5, 3, 2}, Part{0, 3, -3}}) {
    // The texels' kind is learned on the second draw; the third uses it.
    for (int32_t round = 0; round < 3; ++round) {
      FillBack(BACKGROUND);
      PlatformDrawImagePart(part.x, part.y, 0, part.sourceY, 10, 8 - part.sourceY, image, 1);
      for (int32_t row = std::max(0, -part.y); row < 8 - part.sourceY; ++row) {
        for (int32_t x = 0; x < 10; ++x) {
          const uint32_t source = picture.pixels[static_cast<size_t>((row + part.sourceY) * 10 + x)];
          ASSERT_EQ(BackPixel(part.x + x, part.y + row), Expected(false, 255, ReadTexel(source, false)))
              << "part from row " << part.sourceY << " at " << part.y << ", round " << round << ", at " << x << ","
              << row;
        }
      }
    }
  }
}

TEST_F(KnownOpacityTest, ClearingUnderAnImageGivesTheFrameOfAFullClear) {
  // Rows of 70 opaque texels, but row 3 with one clear texel, row 5 with a
  // half-transparent one and row 9 black (clear by the colour key).
  const auto texel = [](int32_t x, int32_t y) {
    if (y == 3 && x == 40) return 0u;
    if (y == 5 && x == 7) return 0x80FFFFFFu;
    if (y == 9) return 0xFF000000u;
    return 0xFF000000u | static_cast<uint32_t>(x * 3) << 16 | static_cast<uint32_t>(y * 20) << 8;
  };
  const Picture picture = MakePicture(70, 12, texel);
  for (const bool withAlpha : {true, false}) {
    const int32_t image = LoadPicture(picture, withAlpha);
    ASSERT_NE(image, -1);
    for (const int32_t origin : {0, 4, 11}) {
      // Target row y shows image row (y - origin) wrapped, for y below 12.
      const auto drawWrapped = [&] {
        PlatformDrawImagePart(0, origin, 0, 0, 70, 12 - origin, image, 1);
        if (origin > 0) PlatformDrawImagePart(0, 0, 0, 12 - origin, 70, origin, image, 1);
      };
      FillBack(0xFF0000);
      PlatformClearDrawScreen();
      drawWrapped();
      const std::vector<uint32_t> full = TargetPixels(BACK_WIDTH, BACK_HEIGHT);
      // The first clear only learns the image's rows; the later ones use them.
      for (int32_t round = 0; round < 3; ++round) {
        FillBack(0xFF0000);
        EXPECT_EQ(PlatformClearDrawScreenUnder(image, origin), 0);
        drawWrapped();
        EXPECT_EQ(TargetPixels(BACK_WIDTH, BACK_HEIGHT), full)
            << (withAlpha ? "alpha" : "keyed") << " origin " << origin << " round " << round;
      }
    }
    PlatformDeleteImage(image);
  }
  FillBack(0xFF0000);
  EXPECT_EQ(PlatformClearDrawScreenUnder(-5, 0), -1);
  EXPECT_EQ(BackPixel(10, 10), 0xFF000000u);
}

}  // namespace
}  // namespace image_test

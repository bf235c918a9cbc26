// Every blend mode with parameter, brightness, alpha and the transparent flag:
// a small image drawn onto a known background gives the pixel that the mode's
// formula gives (each product rounded to nearest, as documented).
#include <algorithm>
#include <functional>
#include <iterator>
#include <sstream>
#include <utility>

#include "ImageTestSupport.h"

namespace image_test {
namespace {

// Every test fills the back screen with this colour; a pixel left untouched reads back as it with
// alpha 0xFF.
constexpr uint32_t BACKGROUND = 0x3C78C8;  // (60, 120, 200)

// Per-channel draw brightness, the k of Channel, passed to PlatformSetDrawBright.
struct Bright {
  uint32_t r, g, b;
};

// The formula of each mode on one channel; d destination, c the texel's
// premultiplied colour, ta its alpha, k the brightness, p the parameter.
uint32_t Channel(int32_t mode, uint32_t d, uint32_t c, uint32_t ta, uint32_t k, uint32_t p) {
  // Each Mul rounds on its own, so the order matters: the brightness is applied first, then the
  // parameter.
  const uint32_t s = Mul(Mul(c, k), p);  // s * a with premultiplied colour
  // The texel's effective opacity, which is its alpha weighed by the blend parameter.
  const uint32_t a = Mul(ta, p);
  switch (mode) {
    // The texel replaces the destination, weighed by brightness only; the parameter and alpha play
    // no part.
    case BLEND_MODE_NONE: return Mul(c, k);
    // Source-over with premultiplied colour: s + d * (1 - a).
    case BLEND_MODE_ALPHA: return s + Mul(d, 255 - a);
    // The sum saturates at 255 rather than wrapping.
    case BLEND_MODE_ADD: return std::min(255u, d + s);
    // The difference is clamped at 0, since an unsigned d - s would wrap when s > d.
    case BLEND_MODE_SUBTRACT: return d > s ? d - s : 0;
    case BLEND_MODE_MULTIPLY: {
      // Un-premultiplies the colour, rounding c * 255 / ta to nearest and clamping at 255; for
      // example c = 100 and ta = 128 give (25500 + 64) / 128 = 199. A texel of zero alpha gives 0.
      // Neither the parameter nor alpha weighs this mode.
      const uint32_t straight = ta == 0 ? 0 : std::min(255u, (c * 255 + ta / 2) / ta);
      return Mul(d, Mul(straight, k));
    }
    // a - s is the inverted colour at opacity a, laid over the part of the destination that a
    // leaves.
    case BLEND_MODE_INVERT: return (a - s) + Mul(d, 255 - a);
    // Scales the destination by s + (255 - a), so a clear texel (a = 0) leaves d unchanged.
    default:  // multiply with alpha
      return Mul(d, s + 255 - a);
  }
}

// The pixel the back screen should hold under a drawn texel, built from the same steps the drawing
// is documented to take.
uint32_t Expected(int32_t mode, uint32_t param, Bright bright, uint32_t source, bool sourceAlpha, bool transparent) {
  // An image loaded without alpha counts as opaque whatever its top byte holds.
  uint32_t ta = sourceAlpha ? source >> 24 : 255;
  // The texel is premultiplied with the loaded alpha before the key and the transparent flag
  // change ta. So 0x80C86432 drawn with the flag off keeps its halved colour but covers the
  // background fully.
  uint32_t texel = Premultiplied((ta << 24) | (source & 0xFFFFFF));
  // The colour key applies only to images without alpha that are drawn transparent, and only to
  // pure black, which becomes fully clear.
  if (!sourceAlpha && transparent && (source & 0xFFFFFF) == 0) ta = 0;  // the colour key
  if (!transparent) ta = 255;                                           // alpha counts as 255
  // Unblended drawing with the transparent flag set behaves as alpha blending at full parameter.
  if (mode == BLEND_MODE_NONE && transparent) {
    mode = BLEND_MODE_ALPHA;
    param = 255;
  }
  // ta can reach 0 here only with the flag set; in every mode such a texel leaves the background.
  if (ta == 0) return 0xFF000000u | BACKGROUND;
  // Takes one channel of the background and of the texel at the shift, and puts the result back at
  // that shift.
  auto channel = [&](int32_t shift, uint32_t k) {
    return Channel(mode, (BACKGROUND >> shift) & 255, (texel >> shift) & 255, ta, k, param) << shift;
  };
  // The back screen's alpha is always read as 0xFF.
  return 0xFF000000u | channel(16, bright.r) | channel(8, bright.g) | channel(0, bright.b);
}

class BlendModeTest : public ImageTest {};

// 7 modes × 3 parameters × 2 brightnesses × 4 sources × 2 flags: 336 draws.
TEST_F(BlendModeTest, EveryModeParameterBrightnessAlphaAndTransparency) {
  const int32_t modes[] = {BLEND_MODE_NONE,     BLEND_MODE_ALPHA,  BLEND_MODE_ADD,           BLEND_MODE_SUBTRACT,
                           BLEND_MODE_MULTIPLY, BLEND_MODE_INVERT, BLEND_MODE_MULTIPLY_ALPHA};
  const uint32_t params[] = {255, 128, 0};
  const Bright brights[] = {{255, 255, 255}, {200, 100, 50}};
  struct SourceCase {
    uint32_t argb;
    bool alpha;
  };
  // An opaque colour without alpha, half alpha with alpha, pure black without alpha (the colour
  // key), and clear white with alpha.
  const SourceCase sources[] = {{0xFFC86432, false}, {0x80C86432, true}, {0xFF000000, false}, {0x00FFFFFF, true}};
  for (int32_t mode : modes) {
    for (uint32_t param : params) {
      for (Bright bright : brights) {
        for (SourceCase source : sources) {
          for (bool transparent : {false, true}) {
            // Refilled each time so that no earlier draw shows through.
            FillBack(BACKGROUND);
            // A 4 × 4 image drawn at (10, 10) covers 10 to 13 on both axes.
            const int32_t image = LoadPicture(SolidPicture(4, 4, source.argb), source.alpha);
            ASSERT_NE(image, -1);
            PlatformSetBlendMode(mode, static_cast<int32_t>(param));
            PlatformSetDrawBright(static_cast<int32_t>(bright.r), static_cast<int32_t>(bright.g),
                                  static_cast<int32_t>(bright.b));
            PlatformDrawImage(10, 10, image, transparent ? 1 : 0);
            // Reset so the brightness does not carry over into later draws.
            PlatformSetDrawBright(255, 255, 255);
            std::ostringstream name;
            name << "mode " << mode << " param " << param << " bright " << bright.r << "," << bright.g << ","
                 << bright.b << " source " << std::hex << source.argb << (source.alpha ? " alpha" : " opaque")
                 << (transparent ? " transparent" : "");
            EXPECT_EQ(BackPixel(11, 11), Expected(mode, param, bright, source.argb, source.alpha, transparent))
                << name.str();
            // (9, 9) and (14, 14) lie just outside the image on either side, which catches any
            // spill.
            EXPECT_EQ(BackPixel(9, 9), 0xFF000000u | BACKGROUND) << name.str();
            EXPECT_EQ(BackPixel(14, 14), 0xFF000000u | BACKGROUND) << name.str();
            PlatformDeleteImage(image);
          }
        }
      }
    }
  }
}

TEST_F(BlendModeTest, SmallAndLargeImagesOfMixedAlphaGiveEachPixelItsFormula) {
  // Runs of opaque, clear and partly clear pixels in every alignment, in an
  // image of a few pixels and in one of thousands.
  const uint32_t row[] = {0xFFC86432, 0x00000000, 0x80C86432, 0x25FFFFFF, 0xFF102030, 0xFF405060,
                          0xFF708090, 0xFFA0B0C0, 0xC8FF0000, 0x0100FF00, 0xFE0000FF};
  // The index (x + 3y) % 11 shifts each row by 3, so the runs start at a different alignment in
  // every row and width.
  const int32_t period = static_cast<int32_t>(std::size(row));
  for (const auto& [width, height] : {std::pair{11, 3}, std::pair{5, 2}, std::pair{45, 40}}) {
    Picture picture{width, height, {}};
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) picture.pixels.push_back(row[(x + 3 * y) % period]);
    }
    const int32_t image = LoadPicture(picture, true);
    ASSERT_NE(image, -1);
    // Only these two modes, at full parameter and brightness, are checked here.
    for (const int32_t mode : {BLEND_MODE_NONE, BLEND_MODE_ALPHA}) {
      for (const bool transparent : {false, true}) {
        FillBack(BACKGROUND);
        PlatformSetBlendMode(mode, 255);
        PlatformDrawImage(2, 3, image, transparent ? 1 : 0);
        for (int32_t y = 0; y < height; ++y) {
          for (int32_t x = 0; x < width; ++x) {
            const uint32_t source = row[(x + 3 * y) % period];
            // ASSERT stops at the first wrong pixel, so a bad draw reports once instead of
            // thousands of times.
            ASSERT_EQ(BackPixel(2 + x, 3 + y), Expected(mode, 255, {255, 255, 255}, source, true, transparent))
                << width << " x " << height << " mode " << mode << (transparent ? " transparent" : "") << " at " << x
                << "," << y;
          }
        }
      }
    }
    PlatformDeleteImage(image);
  }
}

TEST_F(BlendModeTest, EveryFormOfDrawingAtScaleOneGivesThePlainDraw) {
  Picture picture{3, 2, {0xFF102030, 0x80405060, 0x00000000, 0xFFFFFFFF, 0x40808080, 0xFF000000}};
  const int32_t image = LoadPicture(picture, true);
  FillBack(BACKGROUND);
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 200);
  PlatformDrawImage(5, 6, image, 1);
  // The reference covers the whole 64 × 48 target, drawn before any draw mode is set in the loop.
  std::vector<uint32_t> plain = TargetPixels(64, 48);
  for (int32_t drawMode : {DRAW_MODE_NEAREST, DRAW_MODE_BILINEAR}) {
    PlatformSetDrawMode(drawMode);
    // Each form gets the same fill and blend state as the reference, and then the whole target is
    // compared.
    auto check = [&](const char* form, auto draw) {
      FillBack(BACKGROUND);
      PlatformSetBlendMode(BLEND_MODE_ALPHA, 200);
      draw();
      const std::vector<uint32_t> drawn = TargetPixels(64, 48);
      const auto mismatch = std::mismatch(drawn.begin(), drawn.end(), plain.begin());
      // gtest builds the message only on failure, so *mismatch.first is read only when some pixel
      // differs.
      EXPECT_TRUE(mismatch.first == drawn.end())
          << form << " draw mode " << drawMode << ": pixel " << (mismatch.first - drawn.begin()) % 64 << ","
          << (mismatch.first - drawn.begin()) / 64 << " is " << std::hex << *mismatch.first << ", plain "
          << *mismatch.second;
    };
    check("part", [&] { PlatformDrawImagePart(5, 6, 0, 0, 3, 2, image, 1); });
    // The second pair is the far corner: 8, 8 from 5, 6 is the image's own 3 × 2, matching the
    // plain draw.
    check("stretched", [&] { PlatformDrawImageStretched(5, 6, 8, 8, image, 1); });
    check("stretched float", [&] { PlatformDrawImageStretchedF(5.0f, 6.0f, 8.0f, 8.0f, image, 1); });
    check("part stretched", [&] { PlatformDrawImagePartStretched(5, 6, 8, 8, 0, 0, 3, 2, image, 1); });
    check("turned about a point", [&] { PlatformDrawImageRotated(5, 6, 0, 0, 1.0f, 1.0f, 0.0f, image, 1); });
    // The corners trace the same 3 × 2 rectangle, clockwise from (5, 6).
    check("quad", [&] { PlatformDrawImageQuad(5, 6, 8, 6, 8, 8, 5, 8, image, 1); });
  }
}

TEST_F(BlendModeTest, ColourKeyRemovesOnlyPureBlackOfImagesWithoutAlpha) {
  // Pure black next to black with a red of 1, to show that the key matches exactly.
  Picture picture{2, 1, {0xFF000000, 0xFF010000}};
  const int32_t opaque = LoadPicture(picture, false);
  FillBack(BACKGROUND);
  PlatformDrawImage(0, 0, opaque, 1);
  EXPECT_EQ(BackPixel(0, 0), 0xFF000000u | BACKGROUND);
  EXPECT_EQ(BackPixel(1, 0), 0xFF010000u);
  // With the flag off, the key does not apply and black is drawn.
  PlatformDrawImage(0, 0, opaque, 0);
  EXPECT_EQ(BackPixel(0, 0), 0xFF000000u);
}

// A picture without alpha keeps its colour key whatever changes its pixels:
// drawn with transparency its pure black leaves the background, drawn
// without it shows black. So does a screen given a picture's pixels and then
// drawn on.
TEST_F(BlendModeTest, TheColourKeyFollowsEveryChangeOfAPicturesPixels) {
  constexpr uint32_t RED = 0xFFFF0000;
  constexpr uint32_t WHITE = 0xFFFFFFFF;
  constexpr uint32_t SHOWN_BACK = 0xFF000000u | BACKGROUND;
  const std::vector<uint8_t> blackCell = EncodePng(SolidPicture(1, 1, 0xFF000000), false);
  const std::vector<uint8_t> whitePair = EncodePng(SolidPicture(2, 1, WHITE), false);
  struct Case {
    const char* name;
    // Receives the freshly loaded black and white pair; it may return a different image than the
    // one it was given.
    std::function<int32_t(int32_t image)> change;  // gives the image to draw
    uint32_t opaque[2];
    uint32_t keyed[2];
  } cases[] = {
      {"as loaded", [](int32_t image) { return image; }, {0xFF000000, WHITE}, {SHOWN_BACK, WHITE}},
      {"inverted",
       [](int32_t image) {
         // Black and white swap, so the key must now remove the pixel at x = 1.
         PlatformFilterImage(image, IMAGE_FILTER_INVERT);
         return image;
       },
       {WHITE, 0xFF000000},
       {WHITE, SHOWN_BACK}},
      {"captured into",
       [](int32_t image) {
         FillBack(0);
         PlatformDrawBox(1, 0, 2, 1, RED & 0xFFFFFF, 1);
         // Takes the back screen's black at x = 0 and the red box at x = 1 into the image.
         PlatformCaptureScreenToImage(0, 0, 2, 1, image, 1);
         return image;
       },
       {0xFF000000, RED},
       {SHOWN_BACK, RED}},
      {"cell recreated",
       [&](int32_t image) {
         const int32_t cell = PlatformDeriveImage(1, 0, 1, 1, image);
         // Both expected pixels are black, so writing into the derived cell changes its parent's
         // pixel at x = 1.
         PlatformRecreateImageFromMemory(blackCell.data(), blackCell.size(), cell);
         return image;
       },
       {0xFF000000, 0xFF000000},
       {SHOWN_BACK, SHOWN_BACK}},
      {"a screen recreated and drawn on",
       [&](int32_t image) {
         PlatformDeleteImage(image);
         // A 2 × 1 screen; here its pixels come from a PNG and a box of colour 0 then blackens x =
         // 0.
         const int32_t screen = PlatformMakeScreenImage(2, 1, 0);
         PlatformRecreateImageFromMemory(whitePair.data(), whitePair.size(), screen);
         PlatformSetDrawScreen(screen);
         PlatformDrawBox(0, 0, 1, 1, 0, 1);
         // Restores the back screen as the target for the draws that follow.
         PlatformSetDrawScreen(DRAW_SCREEN_BACK);
         return screen;
       },
       {0xFF000000, WHITE},
       {SHOWN_BACK, WHITE}},
  };
  for (const Case& c : cases) {
    const int32_t image = c.change(LoadPicture(Picture{2, 1, {0xFF000000, WHITE}}, false));
    for (const bool transparent : {false, true}) {
      FillBack(BACKGROUND);
      PlatformDrawImage(0, 0, image, transparent ? 1 : 0);
      const uint32_t* expected = transparent ? c.keyed : c.opaque;
      EXPECT_EQ(BackPixel(0, 0), expected[0]) << c.name << (transparent ? ", transparent" : ", opaque");
      EXPECT_EQ(BackPixel(1, 0), expected[1]) << c.name << (transparent ? ", transparent" : ", opaque");
    }
  }
}

TEST_F(BlendModeTest, DrawingOntoAScreenWithAlphaBlendsTheAlphaToo) {
  const int32_t screen = PlatformMakeScreenImage(8, 8, 1);
  ASSERT_EQ(PlatformSetDrawScreen(screen), 0);
  // Clearing this screen gives 0 in every channel, alpha included.
  EXPECT_EQ(TargetPixels(1, 1)[0], 0u) << "a screen with alpha starts transparent";
  const int32_t image = LoadPicture(SolidPicture(2, 2, 0x80FF0000), true);
  struct Case {
    int32_t mode;
    uint32_t expected;
  } cases[] = {
      {BLEND_MODE_ALPHA, Premultiplied(0x80FF0000)},
      {BLEND_MODE_ADD, Premultiplied(0x80FF0000)},
      {BLEND_MODE_NONE, Premultiplied(0x80FF0000)},
  };
  for (const Case& c : cases) {
    PlatformClearDrawScreen();
    PlatformSetBlendMode(c.mode, 255);
    // Unblended drawing is done without the flag, since with the flag it would blend as alpha.
    PlatformDrawImage(0, 0, image, c.mode == BLEND_MODE_NONE ? 0 : 1);
    EXPECT_EQ(TargetPixels(1, 1)[0], c.expected) << "mode " << c.mode;
  }
  // Alpha over alpha: a + d * (1 - a).
  PlatformClearDrawScreen();
  PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
  PlatformDrawImage(0, 0, image, 1);
  PlatformDrawImage(0, 0, image, 1);
  const uint32_t once = Premultiplied(0x80FF0000);
  const uint32_t a = once >> 24;
  const uint32_t r = (once >> 16) & 255;
  // With round-to-nearest Mul, an alpha and red of 128 each become 128 + 64 = 192, while green and
  // blue stay 0.
  const uint32_t twice = ((a + Mul(a, 255 - a)) << 24) | ((r + Mul(r, 255 - a)) << 16);
  EXPECT_EQ(TargetPixels(1, 1)[0], twice);
}

TEST_F(BlendModeTest, MaskScreenBlocksWhereNonZero) {
  PlatformCreateMaskScreen();
  const int32_t image = LoadPicture(SolidPicture(2, 1, 0xFFFFFFFF), false);
  for (int32_t mode : {BLEND_MODE_NONE, BLEND_MODE_ALPHA, BLEND_MODE_ADD, BLEND_MODE_SUBTRACT}) {
    FillBack(BACKGROUND);
    PlatformFillMaskScreen(0);
    // Zero then one, so the mask is known to be filled and not just left as created.
    PlatformFillMaskScreen(1);
    PlatformUseMaskScreen(1);
    PlatformSetBlendMode(mode, 255);
    PlatformDrawImage(0, 0, image, 0);
    EXPECT_EQ(BackPixel(0, 0), 0xFF000000u | BACKGROUND) << "filled mask blocks, mode " << mode;
    // With the mask cleared, white drawn over the background changes the pixel in each of the four
    // modes.
    PlatformFillMaskScreen(0);
    PlatformDrawImage(0, 0, image, 0);
    EXPECT_NE(BackPixel(0, 0), 0xFF000000u | BACKGROUND) << "cleared mask passes, mode " << mode;
    // Turns the mask off again, so nothing outside these draws is blocked.
    PlatformUseMaskScreen(0);
  }
}

}  // namespace
}  // namespace image_test

// Stretched, turned, four-corner and tiled drawing against a simple
// reference: for each target pixel its centre is mapped back into the image
// by the drawing's own geometry, sampled (nearest or bilinear, edges
// extended) and blended over the background. Nearest sampling must match
// except on rare boundary ties; bilinear within a few levels.
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

#include "ImageTestSupport.h"

namespace image_test {
namespace {

// The target is 64 x 48; each comparison fills it with BACKGROUND first and expects that colour
// wherever the map gives nothing.
constexpr int32_t W = 64;
constexpr int32_t H = 48;
constexpr uint32_t BACKGROUND = 0x204060;

struct Point {
  double x, y;
};

// The image point shown at a target point, if the drawing covers it.
using InverseMap = std::function<std::optional<Point>(Point)>;

// A 16 x 12 image: alpha 0x60 where (x + y) % 5 == 0 and opaque elsewhere, red rising with x,
// green with y, and blue a checker of 4 x 3 blocks, so a wrong mapping changes the colours seen.
Picture TestPicture() {
  Picture picture{16, 12, {}};
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      const uint32_t a = (x + y) % 5 == 0 ? 0x60 : 0xFF;
      const uint32_t r = static_cast<uint32_t>(x * 16);
      const uint32_t g = static_cast<uint32_t>(y * 20);
      const uint32_t b = static_cast<uint32_t>(((x / 4 + y / 3) % 2) * 255);
      picture.pixels.push_back((a << 24) | (r << 16) | (g << 8) | b);
    }
  }
  return picture;
}

// Alpha runs from 0 to 1 and the colour channels are premultiplied, from 0 to 255.
struct Colour {
  double a, r, g, b;
};

// Coordinates are clamped, so samples outside the image take the nearest edge texel.
Colour Texel(const Picture& picture, int32_t x, int32_t y) {
  x = std::clamp(x, 0, picture.width - 1);
  y = std::clamp(y, 0, picture.height - 1);
  const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
  const double a = (p >> 24) / 255.0;
  return Colour{a, ((p >> 16) & 255) * a, ((p >> 8) & 255) * a, (p & 255) * a};
}

// With repeat, the double fmod wraps negatives too: -3 over width 16 gives -3, then 13. Nearest
// sampling takes the floor of the point.
Colour Sample(const Picture& picture, Point p, bool bilinear, bool repeat) {
  if (repeat) {
    p.x = std::fmod(std::fmod(p.x, picture.width) + picture.width, picture.width);
    p.y = std::fmod(std::fmod(p.y, picture.height) + picture.height, picture.height);
  }
  if (!bilinear) return Texel(picture, static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)));
  // Texel centres lie at .5, so p.x = 3.5 gives u = 3 and fx = 0, which is texel 3 exactly.
  const double u = p.x - 0.5;
  const double v = p.y - 0.5;
  const int32_t x0 = static_cast<int32_t>(std::floor(u));
  const int32_t y0 = static_cast<int32_t>(std::floor(v));
  const double fx = u - x0;
  const double fy = v - y0;
  auto at = [&](int32_t x, int32_t y) {
    if (repeat) {
      // Neighbours past the edge wrap with repeat: x0 + 1 = 16 becomes 0. Without repeat, Texel's
      // clamp extends the edge.
      x = (x % picture.width + picture.width) % picture.width;
      y = (y % picture.height + picture.height) % picture.height;
    }
    return Texel(picture, x, y);
  };
  const Colour c00 = at(x0, y0), c10 = at(x0 + 1, y0), c01 = at(x0, y0 + 1), c11 = at(x0 + 1, y0 + 1);
  // A pointer to member lets one interpolation serve each channel; it mixes premultiplied values,
  // as the texels hold them.
  auto mix = [&](double Colour::*channel) {
    const double top = c00.*channel * (1 - fx) + c10.*channel * fx;
    const double bottom = c01.*channel * (1 - fx) + c11.*channel * fx;
    return top * (1 - fy) + bottom * fy;
  };
  return Colour{mix(&Colour::a), mix(&Colour::r), mix(&Colour::g), mix(&Colour::b)};
}

// Compares the back buffer with the reference; returns a description of the
// failures, empty when it matches.
std::string CompareWithReference(const Picture& picture, const InverseMap& map, bool bilinear, bool repeat) {
  // Nearest sampling allows 1 level for rounding; bilinear allows 3.
  const int32_t tolerance = bilinear ? 3 : 1;  // 1: rounding of premultiplied storage
  int32_t covered = 0;
  int32_t wrong = 0;
  std::ostringstream first;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      uint32_t expected = 0xFF000000u | BACKGROUND;
      // Pixel centres are mapped, so coverage is decided by centres.
      if (const std::optional<Point> p = map(Point{x + 0.5, y + 0.5})) {
        ++covered;
        const Colour s = Sample(picture, *p, bilinear, repeat);
        // A premultiplied source over the opaque background: sc + d * (1 - a), rounded. An a of 0
        // leaves the background as it was.
        auto over = [&](double sc, int32_t shift) {
          const double d = (BACKGROUND >> shift) & 255;
          return static_cast<uint32_t>(std::lround(sc + d * (1 - s.a))) << shift;
        };
        expected = 0xFF000000u | over(s.r, 16) | over(s.g, 8) | over(s.b, 0);
      }
      const uint32_t actual = BackPixel(x, y);
      bool same = true;
      // Only red, green and blue are compared; the back buffer's alpha byte is ignored.
      for (int32_t shift : {16, 8, 0}) {
        same = same && std::abs(static_cast<int32_t>((actual >> shift) & 255) -
                                static_cast<int32_t>((expected >> shift) & 255)) <= tolerance;
      }
      // Only the first mismatch is described; the rest are counted.
      if (!same && wrong++ == 0) {
        first << "first at " << x << "," << y << ": " << std::hex << actual << " expected " << expected << std::dec;
      }
    }
  }
  // Centres lying exactly on an edge or a sampling boundary may go either way.
  if (covered == 0) return "nothing covered";
  // Up to 1% of covered pixels may differ: with 1000 covered, 10 wrong pixels pass and 11 fail.
  if (wrong * 100 > covered) {
    std::ostringstream out;
    out << wrong << " of " << covered << " pixels differ; " << first.str();
    return out.str();
  }
  return "";
}

// Inverse of "image point q -> origin + R(angle) * scale * (q - pivot)".
InverseMap Turned(Point origin, Point pivot, double sx, double sy, double angle, int32_t w, int32_t h, bool mirror,
                  bool mirrorY = false) {
  // Subtracts the origin, turns by -angle, divides by each scale and adds the pivot. Mirroring
  // flips u about w (and v about h), and points outside the half-open [0, w) x [0, h) are not
  // covered.
  return [=](Point p) -> std::optional<Point> {
    const double dx = p.x - origin.x;
    const double dy = p.y - origin.y;
    const double c = std::cos(angle), s = std::sin(angle);
    double u = (c * dx + s * dy) / sx + pivot.x;
    double v = (-s * dx + c * dy) / sy + pivot.y;
    if (mirror) u = w - u;
    if (mirrorY) v = h - v;
    if (u < 0 || u >= w || v < 0 || v >= h) return std::nullopt;
    return Point{u, v};
  };
}

// draw is given the loaded image's handle; map is the reference geometry for the same call; repeat
// makes Sample wrap instead of clamp.
struct Case {
  const char* name;
  std::function<void(int32_t image)> draw;
  InverseMap map;
  bool repeat = false;
};

class TransformedDrawTest : public ImageTest {};

TEST_F(TransformedDrawTest, MatchesTheReference) {
  const Picture picture = TestPicture();
  const double angle = 0.6;
  const Case cases[] = {
      {"stretched", [](int32_t i) { PlatformDrawImageStretched(3, 4, 40, 33, i, 1); },
       [](Point p) -> std::optional<Point> {
         // 37 target columns span the 16 image columns: x = 3.5 maps to 0.5 * 16 / 37 ≈ 0.22.
         if (p.x < 3 || p.x >= 40 || p.y < 4 || p.y >= 33) return std::nullopt;
         return Point{(p.x - 3) * 16 / 37, (p.y - 4) * 12 / 29};
       }},
      {"stretched mirrored", [](int32_t i) { PlatformDrawImageStretched(50, 40, 10, 5, i, 1); },
       [](Point p) -> std::optional<Point> {
         if (p.x < 10 || p.x >= 50 || p.y < 5 || p.y >= 40) return std::nullopt;
         // The first corner is bottom-right, so the image runs backwards: x = 49.5 maps to 0.5 *
         // 16 / 40 = 0.2.
         return Point{(50 - p.x) * 16 / 40, (40 - p.y) * 12 / 35};
       }},
      {"stretched float", [](int32_t i) { PlatformDrawImageStretchedF(2.25f, 3.5f, 41.75f, 30.25f, i, 1); },
       [](Point p) -> std::optional<Point> {
         if (p.x < 2.25 || p.x >= 41.75 || p.y < 3.5 || p.y >= 30.25) return std::nullopt;
         // Fractional corners: only centres at or beyond 2.25 and 3.5, and before 41.75 and 30.25,
         // are covered.
         return Point{(p.x - 2.25) * 16 / 39.5, (p.y - 3.5) * 12 / 26.75};
       }},
      {"part stretched", [](int32_t i) { PlatformDrawImagePartStretched(5, 5, 45, 37, 4, 3, 8, 6, i, 1); },
       [](Point p) -> std::optional<Point> {
         // The 8 x 6 part starting at (4, 3) spreads over 40 x 32 target pixels.
         if (p.x < 5 || p.x >= 45 || p.y < 5 || p.y >= 37) return std::nullopt;
         // Sampled inside the part only: its edges extend.
         Point q{(p.x - 5) * 8 / 40 + 4, (p.y - 5) * 6 / 32 + 3};
         return q;
       }},
      {"turned about the centre", [&](int32_t i) { PlatformDrawImageRotatedCentred(32, 24, 1.7, angle, i, 1); },
       Turned({32, 24}, {8, 6}, 1.7, 1.7, angle, 16, 12, false)},
      {"turned about the centre, mirrored",
       [&](int32_t i) { PlatformDrawImageRotatedCentred(30, 22, 2.0, -2.0, i, 1, 1); },
       Turned({30, 22}, {8, 6}, 2.0, 2.0, -2.0, 16, 12, true)},
      {"turned about a point", [](int32_t i) { PlatformDrawImageRotated(30, 20, 4, 3, 1.3f, 2.1f, -1.1f, i, 1); },
       Turned({30, 20}, {4, 3}, 1.3f, 2.1f, -1.1f, 16, 12, false)},
      {"turned about a point, mirrored both ways",
       [](int32_t i) { PlatformDrawImageRotated(28, 22, 6, 5, 1.5f, 1.5f, 0.3f, i, 1, 1, 1); },
       Turned({28, 22}, {6, 5}, 1.5f, 1.5f, 0.3f, 16, 12, true, true)},
  };
  const int32_t image = LoadPicture(picture, true);
  for (const Case& c : cases) {
    for (bool bilinear : {false, true}) {
      // Each draw starts on a fresh background, as the reference blends over BACKGROUND
      // everywhere.
      FillBack(BACKGROUND);
      PlatformSetDrawMode(bilinear ? DRAW_MODE_BILINEAR : DRAW_MODE_NEAREST);
      PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
      c.draw(image);
      // The part case samples a part: give the reference the part's clamp.
      InverseMap map = c.map;
      Picture reference = picture;
      // Matched by name: the reference becomes the 8 x 6 part itself, so Texel's clamp stops at
      // the part's edges rather than the whole image's.
      if (std::string(c.name) == "part stretched") {
        reference = Picture{8, 6, {}};
        for (int32_t y = 3; y < 9; ++y) {
          for (int32_t x = 4; x < 12; ++x) reference.pixels.push_back(picture.pixels[y * 16 + x]);
        }
        map = [&](Point p) -> std::optional<Point> {
          std::optional<Point> q = c.map(p);
          // Shifts the map's whole-image coordinates into the part's own.
          if (q) q = Point{q->x - 4, q->y - 3};
          return q;
        };
      }
      EXPECT_EQ(CompareWithReference(reference, map, bilinear, c.repeat), "")
          << c.name << (bilinear ? " bilinear" : " nearest");
    }
  }
}

TEST_F(TransformedDrawTest, QuadIsTwoTrianglesEachWithItsOwnMap) {
  const Picture picture = TestPicture();
  const int32_t image = LoadPicture(picture, true);
  const Point tl{5, 4}, tr{58, 9}, br{47, 44}, bl{9, 36};
  // Image (0,0),(16,0),(0,12) -> tl,tr,bl and (16,0),(16,12),(0,12) -> tr,br,bl.
  auto barycentric = [](Point p, Point a, Point b, Point c, double* l1, double* l2) {
    // d is twice the signed area of abc, and l1 and l2 are the weights of a and b. A point is
    // inside when all three weights are at least 0, so points on the shared edge tr-bl go to the
    // first triangle.
    const double d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    *l1 = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
    *l2 = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
    return *l1 >= 0 && *l2 >= 0 && *l1 + *l2 <= 1;
  };
  const InverseMap map = [&](Point p) -> std::optional<Point> {
    double l1, l2;
    // tl, tr and bl carry the image points (0,0), (16,0) and (0,12): x = 16 * l2 and y = 12 * (1 -
    // l1 - l2).
    if (barycentric(p, tl, tr, bl, &l1, &l2)) return Point{16 * l2, 12 * (1 - l1 - l2)};
    // tr, br and bl carry (16,0), (16,12) and (0,12): x = 16 * (l1 + l2) and y = 12 * l2 + 12 * (1
    // - l1 - l2) = 12 * (1 - l1).
    if (barycentric(p, tr, br, bl, &l1, &l2)) return Point{16 * (l1 + l2), 12 * (1 - l1)};
    return std::nullopt;
  };
  for (bool bilinear : {false, true}) {
    FillBack(BACKGROUND);
    PlatformSetDrawMode(bilinear ? DRAW_MODE_BILINEAR : DRAW_MODE_NEAREST);
    PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
    PlatformDrawImageQuad(5, 4, 58, 9, 47, 44, 9, 36, image, 1);
    EXPECT_EQ(CompareWithReference(picture, map, bilinear, false), "") << (bilinear ? "bilinear" : "nearest");
  }
}

TEST_F(TransformedDrawTest, QuadCoversEachPixelOnce) {
  // Additive drawing of a white image in steps of 1: a pixel drawn twice
  // would show 2.
  const int32_t image = LoadPicture(SolidPicture(4, 4, 0xFFFFFFFF), false);
  FillBack(0);
  PlatformSetBlendMode(BLEND_MODE_ADD, 1);
  PlatformDrawImageQuad(3, 2, 61, 7, 50, 45, 1, 40, image, 0);
  int32_t covered = 0;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      const uint32_t red = (BackPixel(x, y) >> 16) & 255;
      ASSERT_LE(red, 1u) << x << "," << y;
      covered += static_cast<int32_t>(red);
    }
  }
  // The quad's area by the shoelace formula is about 2066 pixels, so 1500 requires most of it to
  // be drawn.
  EXPECT_GT(covered, 1500);
}

TEST_F(TransformedDrawTest, TiledMatchesTheReference) {
  const Picture picture = TestPicture();
  const int32_t image = LoadPicture(picture, true);
  struct TileCase {
    int32_t tileX, tileY;
    double scale, angle;
  } cases[] = {{0, 0, 1.0, 0.0}, {5, -3, 1.5, 0.0}, {5, -3, 1.5, 0.4}, {-7, 2, 0.75, -2.5}};
  for (const TileCase& t : cases) {
    const InverseMap map = [&](Point p) -> std::optional<Point> {
      // Only the rectangle (2,3)-(60,45) is covered. The turn is about its centre (31, 24), and
      // the tile grid's origin sits at (2 + tileX * scale, 3 + tileY * scale); Sample then wraps
      // the result. With tile 0,0, scale 1 and angle 0, (2.5, 3.5) maps to (0.5, 0.5).
      if (p.x < 2 || p.x >= 60 || p.y < 3 || p.y >= 45) return std::nullopt;
      const double cx = 31, cy = 24;
      const double c = std::cos(t.angle), s = std::sin(t.angle);
      const double qx = c * (p.x - cx) + s * (p.y - cy) + cx;
      const double qy = -s * (p.x - cx) + c * (p.y - cy) + cy;
      return Point{(qx - (2 + t.tileX * t.scale)) / t.scale, (qy - (3 + t.tileY * t.scale)) / t.scale};
    };
    for (bool bilinear : {false, true}) {
      FillBack(BACKGROUND);
      PlatformSetDrawMode(bilinear ? DRAW_MODE_BILINEAR : DRAW_MODE_NEAREST);
      PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
      PlatformDrawImageTiled(2, 3, 60, 45, t.tileX, t.tileY, t.scale, t.angle, image, 1);
      EXPECT_EQ(CompareWithReference(picture, map, bilinear, true), "")
          << "tile " << t.tileX << "," << t.tileY << " scale " << t.scale << " angle " << t.angle
          << (bilinear ? " bilinear" : " nearest");
    }
  }
}

TEST_F(TransformedDrawTest, SampledPathMatchesTheDirectPath) {
  // Brightness 254 sends a turned draw through the sampled kernel path; it
  // must cover the same pixels as the direct path at 255.
  const int32_t image = LoadPicture(SolidPicture(10, 10, 0xFFFFFFFF), false);
  for (bool bilinear : {false, true}) {
    PlatformSetDrawMode(bilinear ? DRAW_MODE_BILINEAR : DRAW_MODE_NEAREST);
    FillBack(0);
    PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
    PlatformDrawImageRotatedCentred(30, 20, 2.3, 0.7, image, 0);
    const std::vector<uint32_t> direct = TargetPixels(W, H);
    FillBack(0);
    PlatformSetBlendMode(BLEND_MODE_ALPHA, 255);
    // Blue brightness 254 changes the blue channel, so only red and green are compared below,
    // through the 0xFFFF00 mask.
    PlatformSetDrawBright(255, 255, 254);
    PlatformDrawImageRotatedCentred(30, 20, 2.3, 0.7, image, 0);
    const std::vector<uint32_t> sampled = TargetPixels(W, H);
    for (size_t i = 0; i < direct.size(); ++i) {
      ASSERT_EQ(direct[i] & 0xFFFF00u, sampled[i] & 0xFFFF00u) << "pixel " << i % W << "," << i / W;
    }
  }
}

}  // namespace
}  // namespace image_test

namespace image_test {
namespace {

TEST_F(TransformedDrawTest, FastTurnedBlendsMatchTheKernel) {
  // With the mask screen in use (and cleared) every pixel goes through the
  // blend kernel; without it the turned blends take their fast forms. Both
  // must give the same pixels in every mode, on targets with and without
  // alpha.
  const Picture picture = TestPicture();
  const int32_t image = LoadPicture(picture, true);
  // The same mask screen serves both passes; only the flag below switches it on.
  PlatformCreateMaskScreen();
  const int32_t modes[] = {BLEND_MODE_NONE,     BLEND_MODE_ALPHA,  BLEND_MODE_ADD,           BLEND_MODE_SUBTRACT,
                           BLEND_MODE_MULTIPLY, BLEND_MODE_INVERT, BLEND_MODE_MULTIPLY_ALPHA};
  for (bool withAlpha : {false, true}) {
    // The third argument follows withAlpha, so each mode is tried on both kinds of target.
    const int32_t screen = PlatformMakeScreenImage(W, H, withAlpha ? 1 : 0);
    PlatformSetDrawScreen(screen);
    for (int32_t mode : modes) {
      for (int32_t param : {255, 150}) {
        std::vector<uint32_t> results[2];
        for (int32_t masked = 0; masked < 2; ++masked) {
          // The mask is off while the background is built, so both passes start from the same
          // pixels: an opaque stretched image, then a half-height draw at alpha 100 over it.
          PlatformUseMaskScreen(0);
          PlatformSetBlendMode(BLEND_MODE_NONE, 255);
          PlatformClearDrawScreen();
          PlatformDrawImageStretched(0, 0, W, H, image, 0);
          PlatformSetBlendMode(BLEND_MODE_ALPHA, 100);
          PlatformDrawImageStretched(0, 0, W, H / 2, image, 1);
          // Only the turned draw changes between the passes: masked or not.
          PlatformUseMaskScreen(masked);
          PlatformSetDrawMode(DRAW_MODE_BILINEAR);
          PlatformSetBlendMode(mode, param);
          PlatformDrawImageRotatedCentred(32, 24, 2.5, 0.8, image, 1);
          // Sets nearest sampling, so the setup draws of later passes sample in nearest mode.
          PlatformSetDrawMode(DRAW_MODE_NEAREST);
          results[masked] = TargetPixels(W, H);
        }
        EXPECT_EQ(results[0], results[1]) << "mode " << mode << " param " << param << (withAlpha ? " alpha" : "");
      }
    }
    // Restores the back buffer as the drawing target after each screen's modes.
    PlatformSetDrawScreen(DRAW_SCREEN_BACK);
  }
}

}  // namespace
}  // namespace image_test

// The forms of image drawing: plain, a part, stretched, turned, four corners
// and tiled. Each becomes a rectangle of the image and an affine map from
// image to target; the compositor does the rest.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/PlatformImage.h"
#include "platform/image/Compositor.h"

namespace {

// One span buffer shared by every mapped draw in this file, allocated once so its capacity is
// reused; each caller clears it before rasterizing into it.
std::vector<Span>& SpanScratch() {
  static auto* spans = new std::vector<Span>();
  return *spans;
}

// Chooses the integer blit path: 3.0 passes, 2.5 and 2e9 fail, and NaN fails the equality.
bool IsInteger(double v) { return v == std::floor(v) && std::fabs(v) < 1e9; }

// The part [u0, u1) x [v0, v1) of the image (cut to it) drawn through the
// image-to-target map. Edge pixels of the part extend outwards when sampled,
// so a part never shows its neighbours.
void DrawPartThroughMap(const TexelSource& image, int64_t u0, int64_t v0, int64_t u1, int64_t v1,
                        const AffineMap& imageToTarget, bool transparent) {
  // Cuts the part to the image, e.g. u0 = -5 becomes 0; a part wholly outside ends up empty and
  // returns below.
  u0 = std::max<int64_t>(u0, 0);
  v0 = std::max<int64_t>(v0, 0);
  u1 = std::min<int64_t>(u1, image.width);
  v1 = std::min<int64_t>(v1, image.height);
  if (u1 <= u0 || v1 <= v0) return;
  TexelSource part = image;
  // The part's pixels start at (u0, v0) but keep the image's stride, so each row still steps over
  // the full image width; opaqueRows moves down v0 rows to stay aligned with them.
  part.pixels = image.pixels + v0 * image.stride + u0;
  if (part.opaqueRows != nullptr) part.opaqueRows += v0;
  part.width = static_cast<int32_t>(u1 - u0);
  part.height = static_cast<int32_t>(v1 - v0);
  const AffineMap& m = imageToTarget;
  // A pure whole-number translation needs no sampling: the part is copied straight to where its
  // corner lands, e.g. m.x0 = 10 and u0 = 4 put it at x = 14.
  if (m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && IsInteger(m.x0) && IsInteger(m.y0)) {
    const double x = m.x0 + static_cast<double>(u0);
    const double y = m.y0 + static_cast<double>(v0);
    // Positions that would not fit in int32 draw nothing.
    if (std::fabs(x) < INT32_MAX && std::fabs(y) < INT32_MAX) {
      CompositeRect(part, static_cast<int32_t>(x), static_cast<int32_t>(y), transparent);
    }
    return;
  }
  const double left = static_cast<double>(u0);
  const double top = static_cast<double>(v0);
  const double right = static_cast<double>(u1);
  const double bottom = static_cast<double>(v1);
  // The part's four corners in target space bound the convex area that gets covered.
  const PointF corners[4] = {m.Apply({left, top}), m.Apply({right, top}), m.Apply({right, bottom}),
                             m.Apply({left, bottom})};
  AffineMap targetToImage;
  // A map that cannot be inverted, such as one with zero scale, draws nothing.
  if (!imageToTarget.Invert(&targetToImage)) return;
  // Measured from the part's own corner.
  targetToImage.x0 -= left;
  // Both axes shift because part.pixels already begins at (u0, v0): a target point that maps to
  // image column u0 + 3 must read part column 3.
  targetToImage.y0 -= top;
  std::vector<Span>& spans = SpanScratch();
  spans.clear();
  RasterizeConvex(corners, 4, TargetClipBox(), spans);
  // The fourth argument is false here and true only in the tiled draw, which covers a whole
  // rectangle from one image.
  CompositeMapped(part, targetToImage, spans, false, transparent);
}

// The map that takes image points a, b, c to target points p, q, r.
bool MapOfTriangles(const PointF (&image)[3], const PointF (&target)[3], AffineMap* map) {
  // target = M * image: solve with the image triangle's own frame.
  const AffineMap imageFrame{image[1].x - image[0].x, image[2].x - image[0].x, image[0].x,
                             image[1].y - image[0].y, image[2].y - image[0].y, image[0].y};
  // imageFrame takes (1, 0), (0, 1) and the origin to the image triangle's edges from image[0];
  // its inverse gives frame coordinates, e.g. (0,0), (w,0), (0,h) yields diag(1/w, 1/h).
  AffineMap toFrame;
  // A collinear image triangle has no inverse frame and fails.
  if (!imageFrame.Invert(&toFrame)) return false;
  const AffineMap targetFrame{target[1].x - target[0].x, target[2].x - target[0].x, target[0].x,
                              target[1].y - target[0].y, target[2].y - target[0].y, target[0].y};
  // map = targetFrame * toFrame
  map->xx = targetFrame.xx * toFrame.xx + targetFrame.xy * toFrame.yx;
  map->xy = targetFrame.xx * toFrame.xy + targetFrame.xy * toFrame.yy;
  // The translation of toFrame passes through targetFrame's linear part before targetFrame's own
  // offset is added.
  map->x0 = targetFrame.xx * toFrame.x0 + targetFrame.xy * toFrame.y0 + targetFrame.x0;
  map->yx = targetFrame.yx * toFrame.xx + targetFrame.yy * toFrame.yx;
  map->yy = targetFrame.yx * toFrame.xy + targetFrame.yy * toFrame.yy;
  map->y0 = targetFrame.yx * toFrame.x0 + targetFrame.yy * toFrame.y0 + targetFrame.y0;
  return true;
}

void DrawTriangle(const TexelSource& image, const PointF (&imagePoints)[3], const PointF (&targetPoints)[3],
                  bool transparent) {
  AffineMap imageToTarget;
  AffineMap targetToImage;
  // Fails silently if either triangle is degenerate: a flat target triangle makes the map
  // non-invertible.
  if (!MapOfTriangles(imagePoints, targetPoints, &imageToTarget) || !imageToTarget.Invert(&targetToImage)) return;
  std::vector<Span>& spans = SpanScratch();
  spans.clear();
  RasterizeConvex(targetPoints, 3, TargetClipBox(), spans);
  CompositeMapped(image, targetToImage, spans, false, transparent);
}

// Scale, then turn clockwise by angle, about the image point (cx, cy), which
// lands on (x, y).
AffineMap TurnedMap(double x, double y, double cx, double cy, double scaleX, double scaleY, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Columns are scaled first, then turned: image (1, 0) goes to (c * scaleX, s * scaleX).
  AffineMap map{c * scaleX, -s * scaleY, 0, s * scaleX, c * scaleY, 0};
  // Offsets chosen so Apply(cx, cy) equals (x, y); with angle 0, scale 2, centre (10, 5) and
  // target (100, 100), x0 = 80 and y0 = 90.
  map.x0 = x - (map.xx * cx + map.xy * cy);
  map.y0 = y - (map.yx * cx + map.yy * cy);
  return map;
}

// Mirrors image x (and/or y) before the map.
AffineMap Mirrored(AffineMap map, bool mirrorX, bool mirrorY, int32_t width, int32_t height) {
  if (mirrorX) {
    // Mirroring x means sampling u as width - u, so the offset gains xx * width and xx flips; with
    // width 64, u = 0 lands where u = 64 did.
    map.x0 += map.xx * width;
    map.y0 += map.yx * width;
    map.xx = -map.xx;
    map.yx = -map.yx;
  }
  if (mirrorY) {
    map.x0 += map.xy * height;
    map.y0 += map.yy * height;
    map.xy = -map.xy;
    map.yy = -map.yy;
  }
  return map;
}

void DrawStretched(const TexelSource& image, int64_t sx, int64_t sy, int64_t width, int64_t height, double left,
                   double top, double right, double bottom, bool transparent) {
  // An empty source or a zero-size target draws nothing; right < left gives a negative kx, which
  // flips the part.
  if (width <= 0 || height <= 0 || left == right || top == bottom) return;
  // Target pixels per source pixel, e.g. width 100 onto left 0, right 50 gives kx = 0.5.
  const double kx = (right - left) / static_cast<double>(width);
  const double ky = (bottom - top) / static_cast<double>(height);
  // Sends source (sx, sy) to (left, top) and (sx + width, sy + height) to (right, bottom).
  const AffineMap map{kx, 0, left - kx * static_cast<double>(sx), 0, ky, top - ky * static_cast<double>(sy)};
  DrawPartThroughMap(image, sx, sy, sx + width, sy + height, map, transparent);
}

}  // namespace

// Returns -1 when ImageTexelSource finds no source, otherwise draws the whole image unscaled with
// its corner at (x, y).
int32_t PlatformDrawImage(int32_t x, int32_t y, int32_t image, int32_t transparent) {
  TexelSource source;
  if (!ImageTexelSource(image, transparent != 0, &source)) return -1;
  CompositeRect(source, x, y, transparent != 0);
  return 0;
}

int32_t PlatformDrawImages(const PlatformImagePlace* places, std::size_t count, int32_t transparent) {
  RectBatch batch(transparent != 0);
  BatchTexelSources sources(transparent != 0);
  int32_t result = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const TexelSource* source = sources.Find(places[i].image);
    if (source == nullptr) {
      // A missing image marks the result -1 but the remaining places are still drawn.
      result = -1;
      continue;
    }
    batch.Draw(*source, places[i].x, places[i].y);
  }
  return result;
}

int32_t PlatformDrawImagePart(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                              int32_t image, int32_t transparent) {
  TexelSource source;
  if (!ImageTexelSource(image, transparent != 0, &source)) return -1;
  // Translation only, so the part passes the integer blit check; the 64-bit end sums keep sourceX
  // + width from overflowing.
  const AffineMap map{1, 0, static_cast<double>(x) - sourceX, 0, 1, static_cast<double>(y) - sourceY};
  DrawPartThroughMap(source, sourceX, sourceY, int64_t{sourceX} + width, int64_t{sourceY} + height, map,
                     transparent != 0);
  return 0;
}

int32_t PlatformDrawImagePartStretched(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sourceX, int32_t sourceY,
                                       int32_t width, int32_t height, int32_t image, int32_t transparent) {
  TexelSource source;
  if (!ImageTexelSource(image, transparent != 0, &source)) return -1;
  DrawStretched(source, sourceX, sourceY, width, height, x1, y1, x2, y2, transparent != 0);
  return 0;
}

namespace {

// The whole image stretched over the rectangle: the one body of the integer
// and the float forms.
int32_t DrawWholeImageStretched(double left, double top, double right, double bottom, int32_t image, bool transparent) {
  TexelSource source;
  if (!ImageTexelSource(image, transparent, &source)) return -1;
  DrawStretched(source, 0, 0, source.width, source.height, left, top, right, bottom, transparent);
  return 0;
}

}  // namespace

int32_t PlatformDrawImageStretched(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t image,
                                   int32_t transparent) {
  return DrawWholeImageStretched(left, top, right, bottom, image, transparent != 0);
}

int32_t PlatformDrawImageStretchedF(float left, float top, float right, float bottom, int32_t image,
                                    int32_t transparent) {
  return DrawWholeImageStretched(left, top, right, bottom, image, transparent != 0);
}

int32_t PlatformDrawImageRotatedCentred(int32_t x, int32_t y, double scale, double angle, int32_t image,
                                        int32_t transparent, int32_t mirror) {
  TexelSource source;
  if (!ImageTexelSource(image, transparent != 0, &source)) return -1;
  // One scale for both axes about the image centre; odd sizes give a half-pixel centre, e.g. width
  // 5 gives 2.5, and only x can be mirrored here.
  const AffineMap map = Mirrored(TurnedMap(x, y, source.width / 2.0, source.height / 2.0, scale, scale, angle),
                                 mirror != 0, false, source.width, source.height);
  DrawPartThroughMap(source, 0, 0, source.width, source.height, map, transparent != 0);
  return 0;
}

int32_t PlatformDrawImageRotated(int32_t x, int32_t y, int32_t centreX, int32_t centreY, float scaleX, float scaleY,
                                 float angle, int32_t image, int32_t transparent, int32_t mirrorX, int32_t mirrorY) {
  TexelSource source;
  if (!ImageTexelSource(image, transparent != 0, &source)) return -1;
  // The turn centre is the given image point, and both axes can be mirrored.
  const AffineMap map = Mirrored(TurnedMap(x, y, centreX, centreY, scaleX, scaleY, angle), mirrorX != 0, mirrorY != 0,
                                 source.width, source.height);
  DrawPartThroughMap(source, 0, 0, source.width, source.height, map, transparent != 0);
  return 0;
}

int32_t PlatformDrawImageQuad(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                              int32_t y4, int32_t image, int32_t transparent) {
  TexelSource source;
  if (!ImageTexelSource(image, transparent != 0, &source)) return -1;
  const double w = source.width;
  const double h = source.height;
  const PointF topLeft{static_cast<double>(x1), static_cast<double>(y1)};
  const PointF topRight{static_cast<double>(x2), static_cast<double>(y2)};
  const PointF bottomRight{static_cast<double>(x3), static_cast<double>(y3)};
  const PointF bottomLeft{static_cast<double>(x4), static_cast<double>(y4)};
  // The quad is cut along the topRight–bottomLeft diagonal; each half gets its own affine map, so
  // a quad that is not a parallelogram bends along that line.
  DrawTriangle(source, {{0, 0}, {w, 0}, {0, h}}, {topLeft, topRight, bottomLeft}, transparent != 0);
  DrawTriangle(source, {{w, 0}, {w, h}, {0, h}}, {topRight, bottomRight, bottomLeft}, transparent != 0);
  return 0;
}

int32_t PlatformDrawImageTiled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t tileX, int32_t tileY,
                               double scale, double angle, int32_t image, int32_t transparent) {
  TexelSource source;
  if (!ImageTexelSource(image, transparent != 0, &source)) return -1;
  // Near-zero or NaN scale draws nothing yet still returns 0; the negated test also catches NaN.
  if (!(std::fabs(scale) > 1e-6)) return 0;
  // The tile offset is scaled, e.g. x1 = 10, tileX = 4, scale 2 gives originX = 18.
  const double originX = x1 + tileX * scale;
  const double originY = y1 + tileY * scale;
  const double centreX = (x1 + static_cast<double>(x2)) / 2;
  const double centreY = (y1 + static_cast<double>(y2)) / 2;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Target point p: turn back about the centre, then measure from the origin.
  AffineMap targetToImage{c / scale, s / scale, 0, -s / scale, c / scale, 0};
  // With q = turnBack(p - centre) + centre and image = (q - origin) / scale, the constant terms
  // collect here; at angle 0 this is (p - origin) / scale, so target x 18 above reads image x 0.
  targetToImage.x0 = (-c * centreX - s * centreY + centreX - originX) / scale;
  targetToImage.y0 = (s * centreX - c * centreY + centreY - originY) / scale;
  std::vector<Span>& spans = SpanScratch();
  spans.clear();
  // Corners given in either order cover the same rectangle.
  RasterizeRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), TargetClipBox(), spans);
  CompositeMapped(source, targetToImage, spans, true, transparent != 0);
  return 0;
}

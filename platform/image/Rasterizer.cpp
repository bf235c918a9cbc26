/*
 * Turns integer rectangles and small convex polygons into per-row spans cut to a clip box,
 * appended to the caller's vector without clearing it. Polygons are sampled at each row's pixel
 * centre: every edge crossing that height gives an x, and the leftmost and rightmost crossings
 * bound the span.
 */
#include "platform/image/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace {

// First pixel whose centre is at or right of (below) the edge position v
// (finite, well inside the int64 range): ceil(v - 0.5), without a library call.
int64_t FirstCentreAtOrAfter(double v) {
  // Truncation already rounds a negative t up, so only a positive fraction needs the step: v 2.5
  // gives 2 (centre 2.5 on the edge counts), v 2.6 gives 3.
  const double t = v - 0.5;
  const auto whole = static_cast<int64_t>(t);
  return static_cast<double>(whole) < t ? whole + 1 : whole;
}

struct Edge {
  PointF upper;
  PointF lower;
};

}  // namespace

void RasterizeRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const ClipBox& clip, std::vector<Span>& spans) {
  const int64_t left = std::max<int64_t>(x0, clip.left);
  const int64_t right = std::min<int64_t>(x1, clip.right);
  if (right <= left) return;
  const int64_t top = std::max<int64_t>(y0, clip.top);
  const int64_t bottom = std::min<int64_t>(y1, clip.bottom);
  for (int64_t y = top; y < bottom; ++y) {
    spans.push_back(Span{static_cast<int32_t>(y), static_cast<int32_t>(left), static_cast<int32_t>(right)});
  }
}

void RasterizeConvex(const PointF* points, int32_t count, const ClipBox& clip, std::vector<Span>& spans) {
  if (count < 3 || count > RASTER_MAX_POINTS) return;
  double minY = points[0].y;
  double maxY = points[0].y;
  for (int32_t i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  if (!std::isfinite(minY) || !std::isfinite(maxY)) return;
  // Bounds are pulled to one row past the clip before conversion, which keeps huge coordinates
  // inside the int64 range; the rows kept have centres in [minY, maxY).
  const int64_t firstRow = std::max<int64_t>(FirstCentreAtOrAfter(std::max(minY, clip.top - 1.0)), clip.top);
  const int64_t endRow = std::min<int64_t>(FirstCentreAtOrAfter(std::min(maxY, clip.bottom + 1.0)), clip.bottom);
  // Each edge from its upper end, so an edge shared by two shapes gives
  // both the same crossing.
  Edge edges[RASTER_MAX_POINTS];
  for (int32_t i = 0; i < count; ++i) {
    PointF a = points[i];
    PointF b = points[(i + 1) % count];
    if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
    edges[i] = Edge{a, b};
  }
  for (int64_t y = firstRow; y < endRow; ++y) {
    const double centre = static_cast<double>(y) + 0.5;
    double left = INFINITY;
    double right = -INFINITY;
    for (int32_t i = 0; i < count; ++i) {
      const PointF& a = edges[i].upper;
      const PointF& b = edges[i].lower;
      // Half-open in y, so a horizontal edge never matches and the division below never meets a
      // zero height.
      if (!(centre >= a.y && centre < b.y)) continue;
      const double x = a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (!(right > left) || !std::isfinite(left) || !std::isfinite(right)) continue;
    // Left 1.2 and right 4.5 give x0 1 and x1 4: pixel 4, whose centre lies on the right edge, is
    // left out.
    const int64_t x0 = std::max<int64_t>(FirstCentreAtOrAfter(std::max(left, clip.left - 1.0)), clip.left);
    const int64_t x1 = std::min<int64_t>(FirstCentreAtOrAfter(std::min(right, clip.right + 1.0)), clip.right);
    if (x1 > x0) spans.push_back(Span{static_cast<int32_t>(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1)});
  }
}

// Boxes, lines, ovals and triangles in one colour through the draw state.
// Every shape is first turned into spans that cover each pixel at most once,
// so blending modes never hit a pixel twice.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/PlatformImage.h"
#include "platform/image/Compositor.h"

namespace {

std::vector<Span>& ShapeSpans() {
  static auto* spans = new std::vector<Span>();
  spans->clear();
  return *spans;
}

// Floor of a / b for b > 0 (products of coordinates need 128 bits).
int64_t FloorDiv(__int128 a, __int128 b) { return static_cast<int64_t>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// Pixels of a line from (x1, y1) towards (x2, y2), the end pixel left out: one
// pixel per step along the longer axis, the other coordinate rounded to
// nearest (halves upwards). Only steps inside the clip box are walked.
void RasterizeLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const ClipBox& clip, std::vector<Span>& spans) {
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  if (steps == 0) return;
  const int64_t majorStart = xMajor ? x1 : y1;
  const int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int64_t minorStart = xMajor ? y1 : x1;
  const int64_t minorDelta = xMajor ? dy : dx;
  const int64_t low = xMajor ? clip.left : clip.top;
  const int64_t high = (xMajor ? clip.right : clip.bottom) - 1;
  // Steps i whose major coordinate majorStart + i * majorStep is in [low, high].
  int64_t first = majorStep > 0 ? low - majorStart : majorStart - high;
  int64_t last = majorStep > 0 ? high - majorStart : majorStart - low;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, steps - 1);
  for (int64_t i = first; i <= last; ++i) {
    const int64_t major = majorStart + i * majorStep;
    const int64_t minor = minorStart + FloorDiv(__int128{2} * i * minorDelta + steps, __int128{2} * steps);
    const int64_t x = xMajor ? major : minor;
    const int64_t y = xMajor ? minor : major;
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
    if (!spans.empty() && spans.back().y == y && spans.back().x1 == x) {
      ++spans.back().x1;
    } else if (!spans.empty() && spans.back().y == y && spans.back().x0 == x + 1) {
      --spans.back().x0;
    } else {
      spans.push_back(Span{static_cast<int32_t>(y), static_cast<int32_t>(x), static_cast<int32_t>(x + 1)});
    }
  }
}

// Sorts spans by row and merges overlapping ones, so that no pixel is
// covered twice.
void MergeSpans(std::vector<Span>& spans) {
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  std::size_t kept = 0;
  for (const Span& span : spans) {
    if (kept > 0 && spans[kept - 1].y == span.y && span.x0 <= spans[kept - 1].x1) {
      spans[kept - 1].x1 = std::max(spans[kept - 1].x1, span.x1);
    } else {
      spans[kept++] = span;
    }
  }
  spans.resize(kept);
}

// Largest dx >= 0 with (dx/rx)^2 + (dy/ry)^2 <= 1, or -1 when row dy is outside.
int64_t HalfWidth(int64_t rx, int64_t ry, int64_t dy) {
  if (rx < 0 || ry < 0 || std::llabs(dy) > ry) return -1;
  if (ry == 0) return rx;
  const long double limit = static_cast<long double>(rx) * rx * ry * ry;
  const long double used = static_cast<long double>(dy) * dy * rx * rx;
  auto inside = [&](int64_t dx) { return static_cast<long double>(dx) * dx * ry * ry + used <= limit; };
  const long double room = std::max<long double>(0, (limit - used) / (static_cast<long double>(ry) * ry));
  int64_t dx = static_cast<int64_t>(std::sqrt(room));
  while (dx > 0 && !inside(dx)) --dx;
  while (inside(dx + 1)) ++dx;
  return dx;
}

void AddRowSpan(int64_t y, int64_t x0, int64_t x1, const ClipBox& clip, std::vector<Span>& spans) {
  if (y < clip.top || y >= clip.bottom) return;
  x0 = std::max<int64_t>(x0, clip.left);
  x1 = std::min<int64_t>(x1, clip.right);
  if (x1 > x0) spans.push_back(Span{static_cast<int32_t>(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1)});
}

}  // namespace

int32_t PlatformDrawBox(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour, int32_t fill) {
  const int64_t l = std::min(left, right);
  const int64_t r = std::max(left, right);
  const int64_t t = std::min(top, bottom);
  const int64_t b = std::max(top, bottom);
  std::vector<Span>& spans = ShapeSpans();
  const ClipBox clip = TargetClipBox();
  if (fill != 0 || r - l <= 2 || b - t <= 2) {
    RasterizeRect(l, t, r, b, clip, spans);
  } else {
    RasterizeRect(l, t, r, t + 1, clip, spans);
    // Only the side rows on the target: a zoomed outline can be billions of
    // rows tall.
    const int64_t firstSideRow = std::max<int64_t>(t + 1, clip.top);
    const int64_t endSideRow = std::min<int64_t>(b - 1, clip.bottom);
    for (int64_t y = firstSideRow; y < endSideRow; ++y) {
      AddRowSpan(y, l, l + 1, clip, spans);
      AddRowSpan(y, r - 1, r, clip, spans);
    }
    RasterizeRect(l, b - 1, r, b, clip, spans);
  }
  CompositeSolid(colour, spans);
  return 0;
}

int32_t PlatformDrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t thickness) {
  std::vector<Span>& spans = ShapeSpans();
  const ClipBox clip = TargetClipBox();
  if (thickness <= 1) {
    RasterizeLine(x1, y1, x2, y2, clip, spans);
  } else {
    // A band of the thickness around the line through the pixel centres.
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    const double length = std::hypot(dx, dy);
    if (length == 0) return 0;
    const double nx = -dy / length * thickness / 2;
    const double ny = dx / length * thickness / 2;
    const PointF band[4] = {{x1 + 0.5 + nx, y1 + 0.5 + ny},
                            {x2 + 0.5 + nx, y2 + 0.5 + ny},
                            {x2 + 0.5 - nx, y2 + 0.5 - ny},
                            {x1 + 0.5 - nx, y1 + 0.5 - ny}};
    RasterizeConvex(band, 4, clip, spans);
  }
  CompositeSolid(colour, spans);
  return 0;
}

int32_t PlatformDrawOval(int32_t centreX, int32_t centreY, int32_t radiusX, int32_t radiusY, uint32_t colour,
                         int32_t fill, int32_t thickness) {
  const int64_t rx = std::llabs(int64_t{radiusX});
  const int64_t ry = std::llabs(int64_t{radiusY});
  const int64_t ring = std::max(thickness, 1);
  std::vector<Span>& spans = ShapeSpans();
  const ClipBox clip = TargetClipBox();
  const int64_t firstRow = std::max<int64_t>(-ry, clip.top - int64_t{centreY});
  const int64_t lastRow = std::min<int64_t>(ry, clip.bottom - 1 - int64_t{centreY});
  for (int64_t dy = firstRow; dy <= lastRow; ++dy) {
    const int64_t outer = HalfWidth(rx, ry, dy);
    const int64_t inner = (fill != 0 || rx < ring || ry < ring) ? -1 : HalfWidth(rx - ring, ry - ring, dy);
    const int64_t y = centreY + dy;
    if (inner < 0) {
      AddRowSpan(y, centreX - outer, centreX + outer + 1, clip, spans);
    } else {
      AddRowSpan(y, centreX - outer, centreX - inner, clip, spans);
      AddRowSpan(y, centreX + inner + 1, centreX + outer + 1, clip, spans);
    }
  }
  CompositeSolid(colour, spans);
  return 0;
}

int32_t PlatformDrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, uint32_t colour,
                             int32_t fill) {
  std::vector<Span>& spans = ShapeSpans();
  const ClipBox clip = TargetClipBox();
  if (fill != 0) {
    const PointF corners[3] = {{static_cast<double>(x1), static_cast<double>(y1)},
                               {static_cast<double>(x2), static_cast<double>(y2)},
                               {static_cast<double>(x3), static_cast<double>(y3)}};
    RasterizeConvex(corners, 3, clip, spans);
  } else {
    RasterizeLine(x1, y1, x2, y2, clip, spans);
    RasterizeLine(x2, y2, x3, y3, clip, spans);
    RasterizeLine(x3, y3, x1, y1, clip, spans);
    MergeSpans(spans);
  }
  CompositeSolid(colour, spans);
  return 0;
}

#pragma once
// Spans of shapes on the target's pixel grid. A pixel belongs to a shape when
// its centre (x + 0.5, y + 0.5) lies inside; a centre exactly on an edge
// belongs to the shape on the edge's right or lower side, so shapes that share
// an edge never both cover a pixel.
#include <cstdint>
#include <vector>

struct Span {
  int32_t y;
  int32_t x0;  // first pixel
  int32_t x1;  // one past the last
};

struct ClipBox {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct PointF {
  double x;
  double y;
};

inline constexpr int32_t RASTER_MAX_POINTS = 8;

// Appends the spans of a convex polygon of 3 to RASTER_MAX_POINTS points, cut
// to the clip box, row by row.
void RasterizeConvex(const PointF* points, int32_t count, const ClipBox& clip, std::vector<Span>& spans);
// Appends [x0, x1) x [y0, y1) cut to the clip box.
void RasterizeRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const ClipBox& clip, std::vector<Span>& spans);

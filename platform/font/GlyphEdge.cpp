// The edge of edged fonts: the glyph's coverage spread by a round brush, so
// that it shows as a rim of the edge size around the glyph drawn over it.
#include <algorithm>
#include <cmath>

#include "platform/font/Glyph.h"

namespace platform_font {

GlyphPlane DilateCoverage(const GlyphPlane& plane, int32_t radius) {
  if (plane.Empty() || radius <= 0) return plane;
  GlyphPlane grown;
  grown.left = plane.left - radius;
  grown.top = plane.top - radius;
  grown.width = plane.width + 2 * radius;
  grown.height = plane.height + 2 * radius;
  grown.coverage.assign(static_cast<size_t>(grown.width) * grown.height, 0);
  // Half-width of the brush on each of its rows: dx^2 + dy^2 <= r^2 + r
  // rounds the disc so that small radii look round rather than square or
  // diamond.
  std::vector<int32_t> halfWidth(2 * radius + 1);
  for (int32_t dy = -radius; dy <= radius; ++dy) {
    halfWidth[dy + radius] = static_cast<int32_t>(std::floor(std::sqrt(radius * radius + radius - dy * dy)));
  }
  // Each source row spreads its horizontal running maximum into the rows
  // the brush reaches from it.
  std::vector<uint8_t> rowMax(grown.width);
  for (int32_t sy = 0; sy < plane.height; ++sy) {
    const uint8_t* source = plane.coverage.data() + static_cast<size_t>(sy) * plane.width;
    for (int32_t dy = -radius; dy <= radius; ++dy) {
      const int32_t reach = halfWidth[dy + radius];
      std::fill(rowMax.begin(), rowMax.end(), 0);
      for (int32_t sx = 0; sx < plane.width; ++sx) {
        const uint8_t value = source[sx];
        if (value == 0) continue;
        const int32_t from = sx + radius - reach;
        const int32_t to = sx + radius + reach;
        for (int32_t x = from; x <= to; ++x) rowMax[x] = std::max(rowMax[x], value);
      }
      uint8_t* target = grown.coverage.data() + static_cast<size_t>(sy + radius + dy) * grown.width;
      for (int32_t x = 0; x < grown.width; ++x) target[x] = std::max(target[x], rowMax[x]);
    }
  }
  return grown;
}

}  // namespace platform_font

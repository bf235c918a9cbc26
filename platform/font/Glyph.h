#pragma once
// A rendered glyph: 8-bit coverage of the glyph and of its edge, placed
// relative to the pen (x) and to the top of the text cell (y).
#include <cstdint>
#include <vector>

namespace platform_font {

struct GlyphPlane {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> coverage;  // width x height, rows without padding

  bool Empty() const { return width <= 0 || height <= 0; }
};

struct Glyph {
  int32_t advance = 0;  // whole pixels
  GlyphPlane body;
  GlyphPlane edge;  // empty for fonts without an edge
};

// The plane grown by radius pixels: each pixel takes the largest coverage
// within a round brush of that radius (a radius of 1 reaches the diagonal
// neighbours).
GlyphPlane DilateCoverage(const GlyphPlane& plane, int32_t radius);

}  // namespace platform_font

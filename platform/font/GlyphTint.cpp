// Glyphs in colours, ready to be blended as one image: the body over its
// edge, premultiplied, so that blending the result over a pixel gives what
// blending the edge and then the body would.
#include <algorithm>

#include "platform/font/GlyphCache.h"

namespace platform_font {
namespace {

uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t product = a * b + 128;
  return (product + (product >> 8)) >> 8;
}

}  // namespace

TintedGlyph TintGlyph(const Glyph& glyph, uint32_t colour, uint32_t edgeColour) {
  const GlyphPlane& area = glyph.edge.Empty() ? glyph.body : glyph.edge;
  TintedGlyph tinted;
  if (area.Empty()) return tinted;
  tinted.left = area.left;
  tinted.top = area.top;
  tinted.width = area.width;
  tinted.height = area.height;
  tinted.pixels.assign(static_cast<size_t>(area.width) * area.height, 0);
  const uint32_t channels[2][3] = {{(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF},
                                   {(edgeColour >> 16) & 0xFF, (edgeColour >> 8) & 0xFF, edgeColour & 0xFF}};
  const GlyphPlane& body = glyph.body;
  const int32_t bodyX = body.left - area.left;
  const int32_t bodyY = body.top - area.top;
  for (int32_t y = 0; y < area.height; ++y) {
    for (int32_t x = 0; x < area.width; ++x) {
      const size_t at = static_cast<size_t>(y) * area.width + x;
      const uint32_t e = glyph.edge.Empty() ? 0 : area.coverage[at];
      const int32_t bx = x - bodyX;
      const int32_t by = y - bodyY;
      const uint32_t b = (bx >= 0 && bx < body.width && by >= 0 && by < body.height && !body.Empty())
                             ? body.coverage[static_cast<size_t>(by) * body.width + bx]
                             : 0;
      if ((e | b) == 0) continue;
      const uint32_t under = Mul255(e, 255 - b);  // what shows of the edge
      uint32_t pixel = std::min<uint32_t>(255, b + under) << 24;
      for (int32_t c = 0; c < 3; ++c) {
        const uint32_t value = std::min<uint32_t>(255, Mul255(channels[0][c], b) + Mul255(channels[1][c], under));
        pixel |= value << (16 - 8 * c);
      }
      tinted.pixels[at] = pixel;
    }
  }
  return tinted;
}

}  // namespace platform_font

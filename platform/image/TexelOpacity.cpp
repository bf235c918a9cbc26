/*
 * Classifies texels in one pass, returning early at the first row holding a texel with nonzero
 * bits and alpha below 255; the AND of all texels then tells opaque from keyed.
 */
#include "platform/image/TexelOpacity.h"

#include <cstddef>

uint8_t FindTexelOpacity(const uint32_t* texels, int32_t stride, int32_t width, int32_t height) {
  uint32_t common = 0xFFFFFFFFu;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = texels + static_cast<std::ptrdiff_t>(y) * stride;
    uint32_t partial = 0;
    for (int32_t x = 0; x < width; ++x) {
      // Neither 0 nor opaque: t - 1 wraps for 0 and stays high for opaque.
      partial |= static_cast<uint32_t>(row[x] - 1u < 0xFEFFFFFFu);
      common &= row[x];
    }
    if (partial != 0) return TEXELS_MIXED;
  }
  // An empty rectangle keeps every bit set and counts as opaque; any 0 texel clears the alpha
  // byte.
  return (common >> 24) == 0xFF ? TEXELS_OPAQUE : TEXELS_KEYED;
}

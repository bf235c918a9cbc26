/*
 * Blends a run of pixels into a target row under the draw state's blend setup. BlendSpan chooses
 * the target-alpha variant at run time, BlendSpanForTarget turns the run-time mode into a template
 * argument, and BlendSpanOf loops over the pixels calling BlendPixel. The mode and the
 * target-alpha flag are therefore settled once per span rather than once per pixel. A mode value
 * outside the listed cases leaves the target untouched.
 */
#include "platform/image/BlendKernel.h"

#include "platform/PlatformImage.h"
#include "platform/image/PixelMath.h"

namespace {

template <int32_t MODE, bool TARGET_ALPHA>
void BlendSpanOf(uint32_t* target, const uint32_t* texels, uint32_t solid, const uint8_t* coverage, const uint8_t* mask,
                 int32_t count, const BlendSetup& setup) {
  // OR-ing this in gives a source without alpha an alpha of 255; zero leaves texel alpha as it is.
  const uint32_t opaque = setup.forceOpaque ? 0xFF000000u : 0u;
  for (int32_t i = 0; i < count; ++i) {
    // A non-zero mask byte blocks the pixel, so it keeps its target value.
    if (mask != nullptr && mask[i] != 0) continue;
    uint32_t t = (texels != nullptr ? texels[i] : solid) | opaque;
    // Scaling all four channels by the same coverage keeps the texel premultiplied.
    if (coverage != nullptr && coverage[i] != 255) {
      const uint32_t k = coverage[i];
      t = PackPixel(Mul255(t >> 24, k), Mul255((t >> 16) & 255, k), Mul255((t >> 8) & 255, k), Mul255(t & 255, k));
    }
    target[i] = BlendPixel<MODE, TARGET_ALPHA>(target[i], t, setup);
  }
}

template <bool TARGET_ALPHA>
void BlendSpanForTarget(uint32_t* target, const uint32_t* texels, uint32_t solid, const uint8_t* coverage,
                        const uint8_t* mask, int32_t count, const BlendSetup& setup) {
  // Each case fixes the mode at compile time, so the if-constexpr branches of BlendPixel fold away
  // inside the loop.
  switch (setup.mode) {
    case BLEND_MODE_NONE:
      return BlendSpanOf<BLEND_MODE_NONE, TARGET_ALPHA>(target, texels, solid, coverage, mask, count, setup);
    case BLEND_MODE_ALPHA:
      return BlendSpanOf<BLEND_MODE_ALPHA, TARGET_ALPHA>(target, texels, solid, coverage, mask, count, setup);
    case BLEND_MODE_ADD:
      return BlendSpanOf<BLEND_MODE_ADD, TARGET_ALPHA>(target, texels, solid, coverage, mask, count, setup);
    case BLEND_MODE_SUBTRACT:
      return BlendSpanOf<BLEND_MODE_SUBTRACT, TARGET_ALPHA>(target, texels, solid, coverage, mask, count, setup);
    case BLEND_MODE_MULTIPLY:
      return BlendSpanOf<BLEND_MODE_MULTIPLY, TARGET_ALPHA>(target, texels, solid, coverage, mask, count, setup);
    case BLEND_MODE_INVERT:
      return BlendSpanOf<BLEND_MODE_INVERT, TARGET_ALPHA>(target, texels, solid, coverage, mask, count, setup);
    case BLEND_MODE_MULTIPLY_ALPHA:
      return BlendSpanOf<BLEND_MODE_MULTIPLY_ALPHA, TARGET_ALPHA>(target, texels, solid, coverage, mask, count, setup);
    default: return;
  }
}

}  // namespace

void BlendSpan(uint32_t* target, const uint32_t* texels, uint32_t solid, const uint8_t* coverage, const uint8_t* mask,
               int32_t count, const BlendSetup& setup) {
  if (setup.targetAlpha) {
    BlendSpanForTarget<true>(target, texels, solid, coverage, mask, count, setup);
  } else {
    BlendSpanForTarget<false>(target, texels, solid, coverage, mask, count, setup);
  }
}

#include "platform/image/BlendKernel.h"

#include "platform/PlatformImage.h"
#include "platform/image/PixelMath.h"

namespace {

template <int32_t MODE, bool TARGET_ALPHA>
void BlendSpanOf(uint32_t* target, const uint32_t* texels, uint32_t solid, const uint8_t* coverage,
                 const uint8_t* mask, int32_t count, const BlendSetup& setup) {
  const uint32_t p = setup.param;
  const uint32_t br = setup.brightRed;
  const uint32_t bg = setup.brightGreen;
  const uint32_t bb = setup.brightBlue;
  const uint32_t opaque = setup.forceOpaque ? 0xFF000000u : 0u;
  for (int32_t i = 0; i < count; ++i) {
    if (mask != nullptr && mask[i] != 0) continue;
    const uint32_t t = (texels != nullptr ? texels[i] : solid) | opaque;
    uint32_t ta = t >> 24;
    uint32_t tr = (t >> 16) & 255;
    uint32_t tg = (t >> 8) & 255;
    uint32_t tb = t & 255;
    if (coverage != nullptr && coverage[i] != 255) {
      const uint32_t k = coverage[i];
      ta = Mul255(ta, k);
      tr = Mul255(tr, k);
      tg = Mul255(tg, k);
      tb = Mul255(tb, k);
    }
    if constexpr (MODE != BLEND_MODE_NONE) {
      if (ta == 0) continue;
    }
    const uint32_t d = target[i];
    uint32_t da = d >> 24;
    uint32_t dr = (d >> 16) & 255;
    uint32_t dg = (d >> 8) & 255;
    uint32_t db = d & 255;
    if constexpr (MODE == BLEND_MODE_NONE) {
      target[i] = PackPixel(TARGET_ALPHA ? ta : 255, Mul255(tr, br), Mul255(tg, bg), Mul255(tb, bb));
      continue;
    } else if constexpr (MODE == BLEND_MODE_MULTIPLY) {
      dr = Mul255(dr, Mul255(Unpremultiply(tr, ta), br));
      dg = Mul255(dg, Mul255(Unpremultiply(tg, ta), bg));
      db = Mul255(db, Mul255(Unpremultiply(tb, ta), bb));
    } else {
      const uint32_t a = Mul255(ta, p);
      const uint32_t sr = Mul255(Mul255(tr, br), p);
      const uint32_t sg = Mul255(Mul255(tg, bg), p);
      const uint32_t sb = Mul255(Mul255(tb, bb), p);
      if constexpr (MODE == BLEND_MODE_ALPHA) {
        dr = sr + Mul255(dr, 255 - a);
        dg = sg + Mul255(dg, 255 - a);
        db = sb + Mul255(db, 255 - a);
        if constexpr (TARGET_ALPHA) da = a + Mul255(da, 255 - a);
      } else if constexpr (MODE == BLEND_MODE_ADD) {
        dr = dr + sr > 255 ? 255 : dr + sr;
        dg = dg + sg > 255 ? 255 : dg + sg;
        db = db + sb > 255 ? 255 : db + sb;
        if constexpr (TARGET_ALPHA) da = da + a > 255 ? 255 : da + a;
      } else if constexpr (MODE == BLEND_MODE_SUBTRACT) {
        dr = dr > sr ? dr - sr : 0;
        dg = dg > sg ? dg - sg : 0;
        db = db > sb ? db - sb : 0;
      } else if constexpr (MODE == BLEND_MODE_INVERT) {
        dr = (a > sr ? a - sr : 0) + Mul255(dr, 255 - a);
        dg = (a > sg ? a - sg : 0) + Mul255(dg, 255 - a);
        db = (a > sb ? a - sb : 0) + Mul255(db, 255 - a);
        if constexpr (TARGET_ALPHA) da = a + Mul255(da, 255 - a);
      } else {
        static_assert(MODE == BLEND_MODE_MULTIPLY_ALPHA);
        dr = Mul255(dr, sr + 255 - a);
        dg = Mul255(dg, sg + 255 - a);
        db = Mul255(db, sb + 255 - a);
      }
    }
    target[i] = PackPixel(da, dr, dg, db);
  }
}

template <bool TARGET_ALPHA>
void BlendSpanForTarget(uint32_t* target, const uint32_t* texels, uint32_t solid, const uint8_t* coverage,
                        const uint8_t* mask, int32_t count, const BlendSetup& setup) {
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
      return BlendSpanOf<BLEND_MODE_MULTIPLY_ALPHA, TARGET_ALPHA>(target, texels, solid, coverage, mask, count,
                                                                  setup);
    default:
      return;
  }
}

}  // namespace

void BlendSpan(uint32_t* target, const uint32_t* texels, uint32_t solid, const uint8_t* coverage,
               const uint8_t* mask, int32_t count, const BlendSetup& setup) {
  if (setup.targetAlpha) {
    BlendSpanForTarget<true>(target, texels, solid, coverage, mask, count, setup);
  } else {
    BlendSpanForTarget<false>(target, texels, solid, coverage, mask, count, setup);
  }
}

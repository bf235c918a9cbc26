#pragma once
// The per-pixel blend of the draw state: every blend mode with brightness,
// parameter, optional per-pixel coverage and the mask screen.
//
// With t the texel (premultiplied colour c, alpha ta), optionally scaled by a
// coverage value first, b the brightness and p the parameter:
//   c' = c*b, S = c'*p, A = ta*p (each product rounded as Mul255)
//   alpha     d = S + d*(1-A)             add       d = min(1, d + S)
//   subtract  d = max(0, d - S)           multiply  d = d * straight(c)*b
//   invert    d = (A - S) + d*(1-A)       mult.a.   d = d * (S + 1 - A)
//   none      d = c' with the texel alpha (copy)
// A texel with alpha 0 never changes the target. On a target with alpha the
// alpha goes as for alpha blending (alpha, invert), adds (add) or stays.
#include <cstdint>

#include "platform/PlatformImage.h"
#include "platform/image/PixelMath.h"

struct BlendSetup {
  int32_t mode = 0;  // a BLEND_MODE_ value; none means copy
  uint32_t param = 255;
  uint32_t brightRed = 255;
  uint32_t brightGreen = 255;
  uint32_t brightBlue = 255;
  bool targetAlpha = false;
  bool forceOpaque = false;  // texel alpha counts as 255
};

// Blends count pixels into target. texels: premultiplied source, or null to
// use solid for every pixel. coverage: per-pixel opacity, or null. mask: the
// mask screen's row (non-zero blocks a pixel), or null.
void BlendSpan(uint32_t* target, const uint32_t* texels, uint32_t solid, const uint8_t* coverage, const uint8_t* mask,
               int32_t count, const BlendSetup& setup);

// The blend of one premultiplied texel t into target pixel d.
template <int32_t MODE, bool TARGET_ALPHA>
inline uint32_t BlendPixel(uint32_t d, uint32_t t, const BlendSetup& setup) {
  const uint32_t p = setup.param;
  const uint32_t br = setup.brightRed;
  const uint32_t bg = setup.brightGreen;
  const uint32_t bb = setup.brightBlue;
  const uint32_t ta = t >> 24;
  const uint32_t tr = (t >> 16) & 255;
  const uint32_t tg = (t >> 8) & 255;
  const uint32_t tb = t & 255;
  if constexpr (MODE == BLEND_MODE_NONE) {
    return PackPixel(TARGET_ALPHA ? ta : 255, Mul255(tr, br), Mul255(tg, bg), Mul255(tb, bb));
  } else {
    if (ta == 0) return d;
    uint32_t da = d >> 24;
    uint32_t dr = (d >> 16) & 255;
    uint32_t dg = (d >> 8) & 255;
    uint32_t db = d & 255;
    if constexpr (MODE == BLEND_MODE_MULTIPLY) {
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
    return PackPixel(da, dr, dg, db);
  }
}

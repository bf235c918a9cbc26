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
void BlendSpan(uint32_t* target, const uint32_t* texels, uint32_t solid, const uint8_t* coverage,
               const uint8_t* mask, int32_t count, const BlendSetup& setup);

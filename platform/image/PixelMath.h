#pragma once
// 8-bit colour arithmetic shared by every kernel. Mul255 is a*b/255 rounded to
// nearest, the same rounding pixman uses, so our kernels and pixman's fast
// paths give identical pixels.
#include <cstdint>

inline uint32_t Mul255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t PackPixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Straight colour to premultiplied.
inline uint32_t Premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  return PackPixel(a, Mul255((argb >> 16) & 255, a), Mul255((argb >> 8) & 255, a), Mul255(argb & 255, a));
}

// One premultiplied channel back to straight colour.
inline uint32_t Unpremultiply(uint32_t channel, uint32_t alpha) {
  if (alpha == 0) return 0;
  const uint32_t value = (channel * 255 + alpha / 2) / alpha;
  return value > 255 ? 255 : value;
}

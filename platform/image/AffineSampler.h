#pragma once
// Sampling of a texel source along one row of target pixels through an affine
// map, for turned and sheared drawing (pixman's generic path is slow there;
// axis-aligned scaling stays with pixman's fast paths). The sampler hands
// each texel straight to the blend, so nothing goes through memory between.
//
// Points are 16.16 fixed-point source coordinates of the target pixel's
// centre (pixel i covers [i, i + 1)). Nearest takes the pixel the point lies
// in; bilinear weighs the four nearest pixel centres with 8-bit weights,
// rounding after the vertical and again after the horizontal step. Outside
// the source the edge pixels extend, or the source repeats.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>

#include "platform/image/Compositor.h"

namespace affine_sampler {


inline int32_t Wrap(int64_t i, int32_t n) {
  const int64_t r = i % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}

inline int32_t Clamp(int64_t i, int32_t n) { return static_cast<int32_t>(std::clamp<int64_t>(i, 0, n - 1)); }

inline uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  const __m128i top = _mm_unpacklo_epi8(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p00)), _mm_cvtsi32_si128(static_cast<int>(p10))), zero);
  const __m128i bottom = _mm_unpacklo_epi8(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p01)), _mm_cvtsi32_si128(static_cast<int>(p11))), zero);
  __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                            _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fy))));
  v = _mm_srli_epi16(_mm_add_epi16(v, half), 8);
  const short wl = static_cast<short>(256 - fx);
  const short wr = static_cast<short>(fx);
  __m128i h = _mm_mullo_epi16(v, _mm_set_epi16(wr, wr, wr, wr, wl, wl, wl, wl));
  h = _mm_add_epi16(h, _mm_srli_si128(h, 8));
  h = _mm_srli_epi16(_mm_add_epi16(h, half), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(h, zero)));
#else
  uint32_t result = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    auto c = [&](uint32_t p) { return (p >> shift) & 255u; };
    const uint32_t left = (c(p00) * (256 - fy) + c(p01) * fy + 128) >> 8;
    const uint32_t right = (c(p10) * (256 - fy) + c(p11) * fy + 128) >> 8;
    result |= ((left * (256 - fx) + right * fx + 128) >> 8) << shift;
  }
  return result;
#endif
}

#if defined(__SSE2__)
// Full-brightness blends of one premultiplied texel s into a target pixel d at
// a parameter, in 16-bit lanes: the blend kernel's arithmetic exactly (each
// product a * b / 255 rounded), only faster.
inline __m128i Widen(uint32_t p) {
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
}
inline uint32_t Narrow(__m128i lanes) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}
inline __m128i Mul255Lanes(__m128i x, __m128i m) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline __m128i AlphaLanes(__m128i lanes) { return _mm_shufflelo_epi16(lanes, 0xFF); }
inline __m128i Scaled(uint32_t s, uint32_t param) {
  const __m128i lanes = Widen(s);
  return param == 255 ? lanes : Mul255Lanes(lanes, _mm_set1_epi16(static_cast<short>(param)));
}

// d = S + d * (1 - A)
inline uint32_t Over(uint32_t d, uint32_t s, uint32_t param) {
  if ((s >> 24) == 0) return d;
  const __m128i source = Scaled(s, param);
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), AlphaLanes(source));
  return Narrow(_mm_add_epi16(source, Mul255Lanes(Widen(d), rest)));
}

// d = min(1, d + S), alpha too
inline uint32_t Add(uint32_t d, uint32_t s, uint32_t param) {
  const uint32_t scaled = Narrow(Scaled(s, param));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(
      _mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(d)), _mm_cvtsi32_si128(static_cast<int>(scaled)))));
}

// d = max(0, d - S), alpha kept
inline uint32_t Subtract(uint32_t d, uint32_t s, uint32_t param) {
  if ((s >> 24) == 0) return d;
  const uint32_t colour = Narrow(Scaled(s, param)) & 0x00FFFFFFu;
  return static_cast<uint32_t>(_mm_cvtsi128_si32(
      _mm_subs_epu8(_mm_cvtsi32_si128(static_cast<int>(d)), _mm_cvtsi32_si128(static_cast<int>(colour)))));
}

// d = d * (S + 1 - A), alpha kept
inline uint32_t MultiplyAlpha(uint32_t d, uint32_t s, uint32_t param) {
  if ((s >> 24) == 0) return d;
  const __m128i source = Scaled(s, param);
  // The alpha lane's factor comes out as A + 255 - A: the alpha stays.
  const __m128i factor = _mm_add_epi16(source, _mm_sub_epi16(_mm_set1_epi16(255), AlphaLanes(source)));
  return Narrow(Mul255Lanes(Widen(d), factor));
}
#endif

}  // namespace affine_sampler

// Samples count points and hands each texel to put(i, texel).
template <typename Put>
inline void SampleRowInto(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du,
                   int64_t dv, int32_t count, Put put) {
  const int32_t w = source.width;
  const int32_t h = source.height;
  const uint32_t opaque = source.hasAlpha ? 0u : 0xFF000000u;
  auto row = [&](int32_t y) { return source.pixels + static_cast<std::ptrdiff_t>(y) * source.stride; };
  if (!bilinear) {
    for (int32_t i = 0; i < count; ++i, u += du, v += dv) {
      const int64_t x = u >> 16;
      const int64_t y = v >> 16;
      const int32_t cx = repeat ? affine_sampler::Wrap(x, w) : affine_sampler::Clamp(x, w);
      const int32_t cy = repeat ? affine_sampler::Wrap(y, h) : affine_sampler::Clamp(y, h);
      put(i, row(cy)[cx] | opaque);
    }
    return;
  }
  // A row whose first and last sample squares lie inside the source needs no
  // clamping anywhere between (the samples run along a line).
  const int64_t lastU = u + du * (count - 1) - 0x8000;
  const int64_t lastV = v + dv * (count - 1) - 0x8000;
  auto inside = [&](int64_t uu, int64_t vv) {
    return uu >= 0 && vv >= 0 && (uu >> 16) < w - 1 && (vv >> 16) < h - 1;
  };
  if (count > 0 && inside(u - 0x8000, v - 0x8000) && inside(lastU, lastV)) {
    for (int32_t i = 0; i < count; ++i, u += du, v += dv) {
      const int64_t uu = u - 0x8000;
      const int64_t vv = v - 0x8000;
      const uint32_t* top = row(static_cast<int32_t>(vv >> 16)) + (uu >> 16);
      const uint32_t* bottom = top + source.stride;
      put(i, affine_sampler::Bilinear(top[0] | opaque, top[1] | opaque, bottom[0] | opaque, bottom[1] | opaque,
                      static_cast<uint32_t>((uu >> 8) & 0xFF), static_cast<uint32_t>((vv >> 8) & 0xFF)));
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i, u += du, v += dv) {
    const int64_t uu = u - 0x8000;
    const int64_t vv = v - 0x8000;
    const int64_t x = uu >> 16;
    const int64_t y = vv >> 16;
    const uint32_t fx = static_cast<uint32_t>((uu >> 8) & 0xFF);
    const uint32_t fy = static_cast<uint32_t>((vv >> 8) & 0xFF);
    int32_t x0, x1, y0, y1;
    if (repeat) {
      x0 = affine_sampler::Wrap(x, w);
      x1 = x0 + 1 == w ? 0 : x0 + 1;
      y0 = affine_sampler::Wrap(y, h);
      y1 = y0 + 1 == h ? 0 : y0 + 1;
    } else {
      x0 = affine_sampler::Clamp(x, w);
      x1 = affine_sampler::Clamp(x + 1, w);
      y0 = affine_sampler::Clamp(y, h);
      y1 = affine_sampler::Clamp(y + 1, h);
    }
    const uint32_t* top = row(y0);
    const uint32_t* bottom = row(y1);
    put(i, affine_sampler::Bilinear(top[x0] | opaque, top[x1] | opaque, bottom[x0] | opaque, bottom[x1] | opaque,
                                    fx, fy));
  }
}


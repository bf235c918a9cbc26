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

// Narrows [first, last) to the steps i where low <= start + i * step <= high.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
inline int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }
inline void LimitRun(int64_t start, int64_t step, int64_t low, int64_t high, int64_t* first, int64_t* last) {
  if (step == 0) {
    if (start < low || start > high) *last = *first;
    return;
  }
  const int64_t fromLow = step > 0 ? CeilDiv(low - start, step) : CeilDiv(high - start, step);
  const int64_t toHigh = step > 0 ? FloorDiv(high - start, step) : FloorDiv(low - start, step);
  *first = std::max(*first, fromLow);
  *last = std::min(*last, toHigh + 1);
}

inline int32_t Wrap(int64_t i, int32_t n) {
  const int64_t r = i % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}

inline int32_t Clamp(int64_t i, int32_t n) { return static_cast<int32_t>(std::clamp<int64_t>(i, 0, n - 1)); }

#if defined(__SSE2__)
// The vertical step of a bilinear sample: its top and bottom texel pairs
// (left texel in the low half) weighed by fy, as 16-bit lanes, the left
// texel's four low.
inline __m128i BilinearColumn(__m128i topPair, __m128i bottomPair, uint32_t fy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i topWeight = _mm_set1_epi16(static_cast<short>(256 - fy));
  const __m128i bottomWeight = _mm_set1_epi16(static_cast<short>(fy));
  const __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(topPair, zero), topWeight),
                                  _mm_mullo_epi16(_mm_unpacklo_epi8(bottomPair, zero), bottomWeight));
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_set1_epi16(128)), 8);
}

// The column's lanes times the horizontal weights of fx (left low, right high).
inline __m128i WeighedAcross(__m128i column, uint32_t fx) {
  const short wl = static_cast<short>(256 - fx);
  const short wr = static_cast<short>(fx);
  return _mm_mullo_epi16(column, _mm_set_epi16(wr, wr, wr, wr, wl, wl, wl, wl));
}

// Bilinear blend of two horizontal texel pairs (left texel in the low half).
inline uint32_t BilinearPairs(__m128i topPair, __m128i bottomPair, uint32_t fx, uint32_t fy) {
  const __m128i zero = _mm_setzero_si128();
  __m128i h = WeighedAcross(BilinearColumn(topPair, bottomPair, fy), fx);
  h = _mm_add_epi16(h, _mm_srli_si128(h, 8));
  h = _mm_srli_epi16(_mm_add_epi16(h, _mm_set1_epi16(128)), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(h, zero)));
}

// Two bilinear samples at once, the same arithmetic as BilinearPairs: 16-bit
// lanes, sample a in the low four.
inline __m128i BilinearTwo(__m128i topA, __m128i bottomA, uint32_t fxA, uint32_t fyA, __m128i topB, __m128i bottomB,
                           uint32_t fxB, uint32_t fyB) {
  const __m128i a = WeighedAcross(BilinearColumn(topA, bottomA, fyA), fxA);
  const __m128i b = WeighedAcross(BilinearColumn(topB, bottomB, fyB), fxB);
  const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

inline __m128i Pair(uint32_t left, uint32_t right) {
  return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(left)), _mm_cvtsi32_si128(static_cast<int>(right)));
}
#endif

inline uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
#if defined(__SSE2__)
  return BilinearPairs(Pair(p00, p10), Pair(p01, p11), fx, fy);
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

// The same blends on two pixels at once: d is two target pixels in the low
// eight bytes, s two samples in 16-bit lanes; the result is two pixels. Where
// a sample's alpha is 0 the target pixel stays, as in the forms above.
inline __m128i AlphaLanesTwo(__m128i lanes) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, 0xFF), 0xFF); }
inline __m128i ScaledTwo(__m128i s, uint32_t param) {
  return param == 255 ? s : Mul255Lanes(s, _mm_set1_epi16(static_cast<short>(param)));
}
inline __m128i KeepWhereClear(__m128i s, __m128i d, __m128i blended) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i clear = _mm_packs_epi16(_mm_cmpeq_epi16(AlphaLanesTwo(s), zero), zero);
  return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, blended));
}

inline __m128i OverTwo(__m128i d, __m128i s, uint32_t param) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i source = ScaledTwo(s, param);
  const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), AlphaLanesTwo(source));
  const __m128i blended = _mm_add_epi16(source, Mul255Lanes(_mm_unpacklo_epi8(d, zero), rest));
  return KeepWhereClear(s, d, _mm_packus_epi16(blended, zero));
}

inline __m128i AddTwo(__m128i d, __m128i s, uint32_t param) {
  return _mm_adds_epu8(d, _mm_packus_epi16(ScaledTwo(s, param), _mm_setzero_si128()));
}

inline __m128i SubtractTwo(__m128i d, __m128i s, uint32_t param) {
  const __m128i colour =
      _mm_and_si128(_mm_packus_epi16(ScaledTwo(s, param), _mm_setzero_si128()), _mm_set1_epi32(0x00FFFFFF));
  return KeepWhereClear(s, d, _mm_subs_epu8(d, colour));
}

inline __m128i MultiplyAlphaTwo(__m128i d, __m128i s, uint32_t param) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i source = ScaledTwo(s, param);
  const __m128i factor = _mm_add_epi16(source, _mm_sub_epi16(_mm_set1_epi16(255), AlphaLanesTwo(source)));
  return KeepWhereClear(s, d, _mm_packus_epi16(Mul255Lanes(_mm_unpacklo_epi8(d, zero), factor), zero));
}
#endif

}  // namespace affine_sampler

// One bilinear sample whose square (uu, vv: its corner in 16.16, measured
// from the texel centres) may reach past the source: edges extend, or the
// source repeats.
inline uint32_t BilinearEdgeSample(const TexelSource& source, bool repeat, int64_t uu, int64_t vv) {
  const int32_t w = source.width;
  const int32_t h = source.height;
  const uint32_t opaque = source.hasAlpha ? 0u : 0xFF000000u;
  const int64_t x = uu >> 16;
  const int64_t y = vv >> 16;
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
  const uint32_t* top = source.pixels + static_cast<std::ptrdiff_t>(y0) * source.stride;
  const uint32_t* bottom = source.pixels + static_cast<std::ptrdiff_t>(y1) * source.stride;
  return affine_sampler::Bilinear(top[x0] | opaque, top[x1] | opaque, bottom[x0] | opaque, bottom[x1] | opaque,
                                  static_cast<uint32_t>((uu >> 8) & 0xFF), static_cast<uint32_t>((vv >> 8) & 0xFF));
}

// One bilinear sample whose square lies wholly inside the source.
inline uint32_t BilinearInsideSample(const TexelSource& source, int64_t uu, int64_t vv) {
  const uint32_t* top = source.pixels + static_cast<std::ptrdiff_t>(vv >> 16) * source.stride + (uu >> 16);
  const uint32_t* bottom = top + source.stride;
  const uint32_t fx = static_cast<uint32_t>((uu >> 8) & 0xFF);
  const uint32_t fy = static_cast<uint32_t>((vv >> 8) & 0xFF);
#if defined(__SSE2__)
  const __m128i opaquePair = _mm_set1_epi32(static_cast<int>(source.hasAlpha ? 0u : 0xFF000000u));
  auto texelPair = [&](const uint32_t* at) {
    return _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), opaquePair);
  };
  return affine_sampler::BilinearPairs(texelPair(top), texelPair(bottom), fx, fy);
#else
  const uint32_t opaque = source.hasAlpha ? 0u : 0xFF000000u;
  return affine_sampler::Bilinear(top[0] | opaque, top[1] | opaque, bottom[0] | opaque, bottom[1] | opaque, fx, fy);
#endif
}

// Samples count points and hands each texel to put(i, texel). Inside the
// source, bilinear samples go two at a time to putTwo(i, lanes) (samples i
// and i + 1 as 16-bit lanes), where there is one.
template <typename Put, typename PutTwo>
inline void SampleRowInto(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du,
                          int64_t dv, int32_t count, Put put, PutTwo putTwo) {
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
  // Sample squares measured from the texel centres.
  const int64_t u0 = u - 0x8000;
  const int64_t v0 = v - 0x8000;
  auto edgeSample = [&](int32_t i) { put(i, BilinearEdgeSample(source, repeat, u0 + du * i, v0 + dv * i)); };
  // The samples run along a line, so those whose squares lie wholly inside
  // the source form one run [first, last): there no clamping is needed. Turned
  // drawing starts and ends each row at the image's edge, outside that run.
  int64_t first = 0;
  int64_t last = count;
  affine_sampler::LimitRun(u0, du, 0, (int64_t{w} - 1) * 65536 - 1, &first, &last);
  affine_sampler::LimitRun(v0, dv, 0, (int64_t{h} - 1) * 65536 - 1, &first, &last);
  if (last <= first) first = last = count;
  for (int32_t i = 0; i < first; ++i) edgeSample(i);
  int32_t i = static_cast<int32_t>(first);
#if defined(__SSE2__)
  // The two texels of each row side by side in one load.
  const __m128i opaquePair = _mm_set1_epi32(static_cast<int>(opaque));
  auto texelPair = [&](const uint32_t* at) {
    return _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), opaquePair);
  };
  for (; i + 1 < last; i += 2) {
    const int64_t ua = u0 + du * i;
    const int64_t va = v0 + dv * i;
    const int64_t ub = ua + du;
    const int64_t vb = va + dv;
    const uint32_t* topA = row(static_cast<int32_t>(va >> 16)) + (ua >> 16);
    const uint32_t* topB = row(static_cast<int32_t>(vb >> 16)) + (ub >> 16);
    auto fraction = [](int64_t at) { return static_cast<uint32_t>((at >> 8) & 0xFF); };
    putTwo(i,
           affine_sampler::BilinearTwo(texelPair(topA), texelPair(topA + source.stride), fraction(ua), fraction(va),
                                       texelPair(topB), texelPair(topB + source.stride), fraction(ub), fraction(vb)));
  }
#endif
  for (; i < last; ++i) put(i, BilinearInsideSample(source, u0 + du * i, v0 + dv * i));
  for (int32_t i = static_cast<int32_t>(last); i < count; ++i) edgeSample(i);
}

// The same, every sample handed to put alone.
template <typename Put>
inline void SampleRowInto(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du,
                          int64_t dv, int32_t count, Put put) {
#if defined(__SSE2__)
  auto putTwo = [&](int32_t i, __m128i lanes) {
    const __m128i pixels = _mm_packus_epi16(lanes, _mm_setzero_si128());
    put(i, static_cast<uint32_t>(_mm_cvtsi128_si32(pixels)));
    put(i + 1, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 4))));
  };
#else
  auto putTwo = [](int32_t, int) {};
#endif
  SampleRowInto(source, bilinear, repeat, u, v, du, dv, count, put, putTwo);
}

/*
 * Row kernels that draw one rectangle of 32-bit pixels onto another: a plain copy, a keyed copy
 * that skips zero words, pixman's premultiplied over, and a scaled saturating add. Each public
 * function walks rows with EachRow and hands each row to a kernel that takes groups of four with
 * SSE2 when compiled in, eight with AVX2 for AddRow when the processor has it, and finishes the
 * tail one pixel at a time.
 */
#include "platform/image/RectRows.h"

#include <algorithm>

#include "platform/image/AffineSampler.h"
#include "platform/image/PixelMath.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Only x86 builds compile the AVX2 kernel; whether it runs is still decided at run time by
// HasAvx2.
#define RECT_ROWS_WIDE 1
#endif

namespace {

// pixman's "over" of one premultiplied pixel: d * (1 - sa) + s per channel,
// rounded as Mul255, the sum saturated.
uint32_t OverPixel(uint32_t d, uint32_t s) {
  const uint32_t alpha = s >> 24;
  if (alpha == 255) return s;
  // A clear source leaves d, since Mul255(x, 255) is exactly x. Otherwise, e.g. a d channel of 200
  // under source alpha 128 and channel 60: Mul255(200, 127) is 100, giving 160.
  if (s == 0) return d;
  uint32_t out = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t channel = Mul255((d >> shift) & 255, 255 - alpha) + ((s >> shift) & 255);
    out |= std::min(channel, 255u) << shift;
  }
  return out;
}

// Each channel, alpha included, gains the source scaled by param, capped at 255: d 200 plus s 100
// at param 128 gives 200 + 50 = 250; d 230 would give 255.
uint32_t AddPixel(uint32_t d, uint32_t s, uint32_t param) {
  uint32_t out = 0;
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t channel = ((d >> shift) & 255) + Mul255((s >> shift) & 255, param);
    out |= std::min(channel, 255u) << shift;
  }
  return out;
}

#if defined(RECT_ROWS_WIDE)
// x * param / 255 rounded as Mul255 in 16-bit lanes: (t * 257) >> 16 with
// t = x * param + 128 is exact below 65536.
__attribute__((target("avx2"))) inline __m256i ScaledWide(__m256i lanes, __m256i factor) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(lanes, factor), _mm256_set1_epi16(128));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Eight pixels at a time; returns the pixels done.
__attribute__((target("avx2"))) int32_t AddRowWide(uint32_t* to, const uint32_t* from, int32_t count, uint32_t param,
                                                   uint32_t opaque) {
  const __m256i fill = _mm256_set1_epi32(static_cast<int>(opaque));
  // The 16-bit product stays exact only while param is at most 255, so that x * param + 128 stays
  // below 65536.
  const __m256i factor = _mm256_set1_epi16(static_cast<short>(param));
  const __m256i zero = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)), fill);
    // Unpacking against zero widens bytes to 16-bit lanes within each 128-bit half and packus
    // restores the same order; adds_epu8 gives AddPixel's cap at 255.
    const __m256i low = ScaledWide(_mm256_unpacklo_epi8(s, zero), factor);
    const __m256i high = ScaledWide(_mm256_unpackhi_epi8(s, zero), factor);
    auto* target = reinterpret_cast<__m256i*>(to + i);
    _mm256_storeu_si256(target, _mm256_adds_epu8(_mm256_loadu_si256(target), _mm256_packus_epi16(low, high)));
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

inline void CopyRow(uint32_t* to, const uint32_t* from, int32_t count, uint32_t opaque) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i fill = _mm_set1_epi32(static_cast<int>(opaque));
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(s, fill));
  }
#endif
  // The bits of opaque are set in every pixel; KeyedRect passes 0 for a plain copy.
  for (; i < count; ++i) to[i] = from[i] | opaque;
}

inline void KeyedRow(uint32_t* to, const uint32_t* from, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    auto* target = reinterpret_cast<__m128i*>(to + i);
    // All ones where the source word is 0, so (clear & d) | s keeps d there and writes s
    // elsewhere, matching the scalar loop.
    const __m128i clear = _mm_cmpeq_epi32(s, zero);
    _mm_storeu_si128(target, _mm_or_si128(_mm_and_si128(clear, _mm_loadu_si128(target)), s));
  }
#endif
  for (; i < count; ++i) {
    // A zero word is a keyed-out texel and leaves the destination as it was.
    if (from[i] != 0) to[i] = from[i];
  }
}

// Whole groups of opaque texels are copied and clear ones skipped; the others
// are blended in 16-bit lanes, the sum saturated as pixman does.
inline void OverRow(uint32_t* to, const uint32_t* from, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    // Four opaque texels are their own result, as in OverPixel; four zero words change nothing.
    // Mixed groups take the blend.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), s);
      continue;
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    const auto blend = [&](__m128i dLanes, __m128i sLanes) {
      const __m128i rest = _mm_sub_epi16(full, affine_sampler::AlphaLanesTwo(sLanes));
      // The sum is taken in 16-bit lanes, so packus saturating to 255 plays the part of
      // OverPixel's min.
      return _mm_add_epi16(sLanes, affine_sampler::Mul255Lanes(dLanes, rest));
    };
    const __m128i low = blend(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i) to[i] = OverPixel(to[i], from[i]);
}

inline void AddRow(uint32_t* to, const uint32_t* from, int32_t count, uint32_t param, uint32_t opaque) {
  int32_t i = 0;
#if defined(RECT_ROWS_WIDE)
  // The SSE2 loop below continues from the count AVX2 returns.
  if (HasAvx2()) i = AddRowWide(to, from, count, param, opaque);
#endif
#if defined(__SSE2__)
  const __m128i fill = _mm_set1_epi32(static_cast<int>(opaque));
  const __m128i factor = _mm_set1_epi16(static_cast<short>(param));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), fill);
    const __m128i low = affine_sampler::Mul255Lanes(_mm_unpacklo_epi8(s, zero), factor);
    const __m128i high = affine_sampler::Mul255Lanes(_mm_unpackhi_epi8(s, zero), factor);
    auto* target = reinterpret_cast<__m128i*>(to + i);
    _mm_storeu_si128(target, _mm_adds_epu8(_mm_loadu_si128(target), _mm_packus_epi16(low, high)));
  }
#endif
  for (; i < count; ++i) to[i] = AddPixel(to[i], from[i] | opaque, param);
}

// The row form over every row of the rectangle.
template <typename Row>
void EachRow(const RectCopy& rect, Row row) {
  uint32_t* to = rect.to;
  const uint32_t* from = rect.from;
  for (int32_t y = 0; y < rect.height; ++y, to += rect.toStride, from += rect.fromStride) row(to, from);
}

}  // namespace

void CopyRect(const RectCopy& rect, uint32_t opaque) {
  EachRow(rect, [&](uint32_t* to, const uint32_t* from) { CopyRow(to, from, rect.width, opaque); });
}

void KeyedRect(const RectCopy& rect, const uint8_t* opaqueRows) {
  if (opaqueRows == nullptr) {
    EachRow(rect, [&](uint32_t* to, const uint32_t* from) { KeyedRow(to, from, rect.width); });
    return;
  }
  int32_t y = 0;
  EachRow(rect, [&](uint32_t* to, const uint32_t* from) {
    // y counts the rows EachRow has handed over, so opaqueRows needs one entry per row of the
    // rectangle; a row marked opaque has no zero word to skip and is copied without the test.
    if (opaqueRows[y++] != 0) {
      CopyRow(to, from, rect.width, 0);
    } else {
      KeyedRow(to, from, rect.width);
    }
  });
}

void OverRect(const RectCopy& rect) {
  EachRow(rect, [&](uint32_t* to, const uint32_t* from) { OverRow(to, from, rect.width); });
}

void AddRect(const RectCopy& rect, uint32_t param, uint32_t opaque) {
  EachRow(rect, [&](uint32_t* to, const uint32_t* from) { AddRow(to, from, rect.width, param, opaque); });
}

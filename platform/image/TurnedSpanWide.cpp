/*
 * Picks at start-up the widest turned-drawing kernel level the processor supports and, on x86
 * builds, provides AVX2 kernels that take four samples of a source per step, bilinear or nearest,
 * and blend them into a row with one of four modes. BlendTurnedInteriorWide is the entry: it does
 * nothing unless the shared level allows four-wide work and the mode has a wide form, and
 * otherwise dispatches through WideKernelFor to InteriorFour or NearestFour. Those kernels step
 * 16.16 coordinates in 64-bit lanes, fetch texels, and hand samples widened to 16-bit lanes to
 * BlendFour. They return how many samples they did, a multiple of four, and the caller blends the
 * rest.
 */
#include "platform/image/TurnedSpanWide.h"

#include <algorithm>

#include "platform/PlatformImage.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TURNED_SPAN_WIDE 1
#endif

namespace {

// The eight-wide check comes first, then the run-time AVX2 check; without either, the level
// depends only on whether the build targets SSE2.
int32_t BestLevel() {
#if defined(TURNED_SPAN_WIDE)
  if (TurnedKernelEightAvailable()) return TURNED_KERNEL_EIGHT;
  if (__builtin_cpu_supports("avx2")) return TURNED_KERNEL_FOUR;
#endif
#if defined(__SSE2__)
  return TURNED_KERNEL_TWO;
#else
  return TURNED_KERNEL_GENERAL;
#endif
}

// Set during static initialisation, so the level is known before any drawing; SetTurnedKernelLevel
// is the only other writer.
int32_t gTurnedKernelLevel = BestLevel();

#if defined(TURNED_SPAN_WIDE)
// Lets these functions use AVX2 while the rest of the file does not; they may run only after the
// level check in BlendTurnedInteriorWide.
#define WIDE __attribute__((target("avx2")))

// Sixteen-bit lanes: two pixels (or two samples) in each 128-bit half.
WIDE inline __m256i Mul255(__m256i x, __m256i m) {
  // Rounded x * m / 255: t = x * m + 128, then (t + (t >> 8)) >> 8. For 255 * 255, t = 65153, plus
  // 254 gives 65407, and the shift gives 255; for 128 * 128 it gives 64. The shifts are logical,
  // so sums up to 65535 stay exact.
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, m), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
WIDE inline __m256i AlphaLanes(__m256i lanes) {
  // Control 0xFF copies lane 3 of each group of four 16-bit lanes, which is the pixel's alpha
  // byte, to all four channels of that pixel.
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lanes, 0xFF), 0xFF);
}
WIDE inline __m256i Scaled(__m256i s, uint32_t param) {
  // Every channel, alpha included, is scaled by param / 255; at 255 the multiply is skipped.
  return param == 255 ? s : Mul255(s, _mm256_set1_epi16(static_cast<short>(param)));
}
// Four pixels from sixteen lanes (saturated as the two-wide kernel packs).
WIDE inline __m128i Pack(__m256i lanes) {
  const __m256i packed = _mm256_packus_epi16(lanes, _mm256_setzero_si256());
  // Packing saturates and works per 128-bit half, leaving pixels 0 and 1 in 64-bit lane 0 and
  // pixels 2 and 3 in lane 2; control 0x08 moves lane 2 next to lane 0.
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
}
// Where a sample's alpha is 0 the target pixel stays.
WIDE inline __m256i KeepWhereClear(__m256i s, __m256i d, __m256i blended) {
  // Tests the unscaled sample's alpha, so a faded param never hides a clear sample, and a non-zero
  // alpha scaled down to zero still goes through the blend.
  const __m256i clear = _mm256_cmpeq_epi16(AlphaLanes(s), _mm256_setzero_si256());
  return _mm256_blendv_epi8(blended, d, clear);
}

template <int32_t MODE>
WIDE inline __m128i BlendFour(__m128i target, __m256i s, uint32_t param) {
  // The four target pixels spread to 16-bit lanes in the same order the samples use.
  const __m256i d = _mm256_cvtepu8_epi16(target);
  const __m256i source = Scaled(s, param);
  if constexpr (MODE == BLEND_MODE_ALPHA) {
    const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), AlphaLanes(source));
    const __m256i blended = _mm256_add_epi16(source, Mul255(d, rest));
    // Sums above 255 saturate, as the two-wide kernel's pack does (they stay below 32768).
    return Pack(KeepWhereClear(s, d, _mm256_min_epu16(blended, _mm256_set1_epi16(255))));
  } else if constexpr (MODE == BLEND_MODE_ADD) {
    return _mm_adds_epu8(target, Pack(source));
  } else if constexpr (MODE == BLEND_MODE_SUBTRACT) {
    // Zeroing the sample's alpha byte means the subtraction leaves the target's alpha as it was,
    // while each colour byte saturates at 0.
    const __m128i colour = _mm_and_si128(Pack(source), _mm_set1_epi32(0x00FFFFFF));
    const __m256i result = _mm256_cvtepu8_epi16(_mm_subs_epu8(target, colour));
    return Pack(KeepWhereClear(s, d, result));
  } else {
    // Only these four modes are instantiated, by WideKernelFor; any other mode fails to compile.
    static_assert(MODE == BLEND_MODE_MULTIPLY_ALPHA);
    // Each channel's factor is c + 255 - a; for the alpha lane that is 255, so the target's alpha
    // is kept, and a clear black sample (all zero) gives 255 and leaves the target unchanged.
    const __m256i factor = _mm256_add_epi16(source, _mm256_sub_epi16(_mm256_set1_epi16(255), AlphaLanes(source)));
    const __m256i result = _mm256_min_epu16(Mul255(d, factor), _mm256_set1_epi16(255));
    return Pack(KeepWhereClear(s, d, result));
  }
}

// The texel pair (left, right) of a sample's row, widened: one sample per half.
WIDE inline __m256i PairsOf(const uint32_t* a, const uint32_t* b, __m128i opaque) {
  // Each eight-byte load takes a texel and its right neighbour. OR-ing opaque sets alpha to 255
  // only when the source has no alpha. After widening, the low half holds a's pair and the high
  // half holds b's pair.
  const __m128i both = _mm_or_si128(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                                       _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b))),
                                    opaque);
  return _mm256_cvtepu8_epi16(both);
}

// Two samples weighed (one per half): the vertical step, then the
// horizontal weights, as the two-wide kernel. fy and fx hold each half's
// fraction in every lane.
WIDE inline __m256i WeighTwo(__m256i top, __m256i bottom, __m256i fy, __m256i fx) {
  // Fractions run from 0 to 255 on a scale of 256, so 255 * 256 = 65280 at most fits an unsigned
  // 16-bit lane before the rounding shift.
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i v =
      _mm256_add_epi16(_mm256_mullo_epi16(top, _mm256_sub_epi16(full, fy)), _mm256_mullo_epi16(bottom, fy));
  const __m256i column = _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), 8);
  // Left texel's lanes by 256 - fx, right texel's by fx.
  return _mm256_mullo_epi16(column, _mm256_blend_epi16(_mm256_sub_epi16(full, fx), fx, 0xF0));
}

template <int32_t MODE>
WIDE int32_t InteriorFour(const TexelSource& source, int64_t u0, int64_t v0, int64_t du, int64_t dv, int32_t first,
                          int32_t last, uint32_t* row, uint32_t param) {
  // 0xFF000000 forces alpha to 255 for sources without alpha; 0 leaves the texels as stored.
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(source.hasAlpha ? 0u : 0xFF000000u));
  const std::ptrdiff_t stride = source.stride;
  // The four samples' 16.16 points, one per 64-bit lane; inside the run
  // they are never negative.
  __m256i us = _mm256_add_epi64(_mm256_set1_epi64x(u0 + du * first), _mm256_setr_epi64x(0, du, 2 * du, 3 * du));
  __m256i vs = _mm256_add_epi64(_mm256_set1_epi64x(v0 + dv * first), _mm256_setr_epi64x(0, dv, 2 * dv, 3 * dv));
  // One loop pass covers four samples, so each lane advances by four steps.
  const __m256i stepU = _mm256_set1_epi64x(4 * du);
  const __m256i stepV = _mm256_set1_epi64x(4 * dv);
  const __m256i strides = _mm256_set1_epi64x(stride);
  // Bits 8..15 of a 16.16 coordinate, the top byte of its fraction. For u = 0x0003C000 the texel
  // column is 3 and fx = 192, so the right texel weighs 192/256.
  const __m256i fraction = _mm256_set1_epi64x(0xFF);
  // Byte 0 of a half's first (even) or second (odd) 64-bit lane into every 16-bit lane.
  const __m256i evenLanes = _mm256_set1_epi16(static_cast<short>(0x8000));
  const __m256i oddLanes = _mm256_set1_epi16(static_cast<short>(0x8008));
  int32_t i = first;
  // Runs only while four whole samples remain; up to three are left to the caller.
  for (; i + 3 < last; i += 4) {
    const __m256i offsets =
        _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(vs, 16), strides), _mm256_srli_epi64(us, 16));
    alignas(32) int64_t at[4];
    // The offsets are spilled to memory to build four scalar texel pointers for the pair loads.
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), offsets);
    // Fractions of samples 0, 1 | 2, 3; samples 0 and 2 go in one register,
    // 1 and 3 in the other, so the horizontal sums come out in order.
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi64(us, 8), fraction);
    const __m256i fy = _mm256_and_si256(_mm256_srli_epi64(vs, 8), fraction);
    const uint32_t* p[4] = {source.pixels + at[0], source.pixels + at[1], source.pixels + at[2], source.pixels + at[3]};
    // Reads the texel and its right neighbour on the sample's row and on the row below, which is
    // why the whole 2x2 square must lie inside the source.
    const __m256i even = WeighTwo(PairsOf(p[0], p[2], opaque), PairsOf(p[0] + stride, p[2] + stride, opaque),
                                  _mm256_shuffle_epi8(fy, evenLanes), _mm256_shuffle_epi8(fx, evenLanes));
    const __m256i odd = WeighTwo(PairsOf(p[1], p[3], opaque), PairsOf(p[1] + stride, p[3] + stride, opaque),
                                 _mm256_shuffle_epi8(fy, oddLanes), _mm256_shuffle_epi8(fx, oddLanes));
    // Pairing the left halves with the right halves adds each sample's two weighted texels and
    // leaves samples 0, 1 | 2, 3 in order; each sum stays at most 65280.
    const __m256i sum = _mm256_add_epi16(_mm256_unpacklo_epi64(even, odd), _mm256_unpackhi_epi64(even, odd));
    const __m256i samples = _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
    // Unaligned loads and stores, since row + i has no alignment guarantee.
    auto* target = reinterpret_cast<__m128i*>(row + i);
    _mm_storeu_si128(target, BlendFour<MODE>(_mm_loadu_si128(target), samples, param));
    us = _mm256_add_epi64(us, stepU);
    vs = _mm256_add_epi64(vs, stepV);
  }
  return i - first;
}

// Nearest sampling: the four samples' texels gathered by their offsets.
template <int32_t MODE>
WIDE int32_t NearestFour(const TexelSource& source, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t first,
                         int32_t last, uint32_t* row, uint32_t param) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(source.hasAlpha ? 0u : 0xFF000000u));
  __m256i us = _mm256_add_epi64(_mm256_set1_epi64x(u + du * first), _mm256_setr_epi64x(0, du, 2 * du, 3 * du));
  __m256i vs = _mm256_add_epi64(_mm256_set1_epi64x(v + dv * first), _mm256_setr_epi64x(0, dv, 2 * dv, 3 * dv));
  const __m256i stepU = _mm256_set1_epi64x(4 * du);
  const __m256i stepV = _mm256_set1_epi64x(4 * dv);
  const __m256i strides = _mm256_set1_epi64x(source.stride);
  // The gather reads 32-bit elements, so texels are addressed as ints.
  const int* base = reinterpret_cast<const int*>(source.pixels);
  int32_t i = first;
  for (; i + 3 < last; i += 4) {
    const __m256i offsets =
        _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(vs, 16), strides), _mm256_srli_epi64(us, 16));
    // Scale 4 turns the texel offsets into byte offsets; the four 32-bit texels come back in
    // sample order.
    const __m128i texels = _mm_or_si128(_mm256_i64gather_epi32(base, offsets, 4), opaque);
    auto* target = reinterpret_cast<__m128i*>(row + i);
    _mm_storeu_si128(target, BlendFour<MODE>(_mm_loadu_si128(target), _mm256_cvtepu8_epi16(texels), param));
    us = _mm256_add_epi64(us, stepU);
    vs = _mm256_add_epi64(vs, stepV);
  }
  return i - first;
}

using WideKernel = int32_t (*)(const TexelSource&, int64_t, int64_t, int64_t, int64_t, int32_t, int32_t, uint32_t*,
                               uint32_t);

// The kernel of a mode, or null for a mode without a wide form.
WideKernel WideKernelFor(bool bilinear, int32_t mode) {
  switch (mode) {
    case BLEND_MODE_ALPHA: return bilinear ? InteriorFour<BLEND_MODE_ALPHA> : NearestFour<BLEND_MODE_ALPHA>;
    case BLEND_MODE_ADD: return bilinear ? InteriorFour<BLEND_MODE_ADD> : NearestFour<BLEND_MODE_ADD>;
    case BLEND_MODE_SUBTRACT: return bilinear ? InteriorFour<BLEND_MODE_SUBTRACT> : NearestFour<BLEND_MODE_SUBTRACT>;
    case BLEND_MODE_MULTIPLY_ALPHA:
      return bilinear ? InteriorFour<BLEND_MODE_MULTIPLY_ALPHA> : NearestFour<BLEND_MODE_MULTIPLY_ALPHA>;
    default: return nullptr;
  }
}
#endif

}  // namespace

int32_t TurnedKernelLevel() { return gTurnedKernelLevel; }

// BestLevel is asked again on each call, so a raised level never exceeds what the processor has:
// setting 3 on an AVX2-only machine gives 2, and a negative level gives 0.
void SetTurnedKernelLevel(int32_t level) { gTurnedKernelLevel = std::clamp(level, 0, BestLevel()); }

int32_t BlendTurnedInteriorWide(const TexelSource& source, bool bilinear, int64_t u, int64_t v, int64_t du, int64_t dv,
                                int32_t first, int32_t last, uint32_t* row, int32_t mode, uint32_t param) {
#if defined(TURNED_SPAN_WIDE)
  // The level never exceeds BestLevel, so this check also keeps the AVX2 kernels from running
  // where BestLevel found no four-wide support.
  if (gTurnedKernelLevel < TURNED_KERNEL_FOUR) return 0;
  const WideKernel kernel = WideKernelFor(bilinear, mode);
  // Returning 0 leaves every sample to the caller.
  return kernel == nullptr ? 0 : kernel(source, u, v, du, dv, first, last, row, param);
#else
  (void)source, (void)bilinear, (void)u, (void)v, (void)du, (void)dv, (void)first, (void)last, (void)row, (void)mode,
      (void)param;
  return 0;
#endif
}

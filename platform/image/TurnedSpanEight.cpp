// Turned drawing eight samples at a time with AVX-512 (F and BW), where the
// processor has it. Every sample clamps its own texel positions, so a whole
// row goes through here, its edges included, and the last group is cut to
// the row by masks. The channels are weighed and blended with the very
// arithmetic of the one-sample forms (AffineSampler.h): the same pixels.
#include "platform/image/TurnedSpanWide.h"

#include "platform/PlatformImage.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#if !defined(__clang__)
// GCC 12 takes the headers' deliberately undefined vectors (the merge source
// of unmasked AVX-512 forms) for uninitialised reads.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

#define EIGHT __attribute__((target("avx2,avx512f,avx512bw")))

// Sixteen-bit lanes, four per pixel (blue, green, red, alpha), pixels in order.
// x * m / 255 rounded: with t = x * m + 128 (below 65536), (t + (t >> 8)) >> 8
// is (t * 257) >> 16 exactly.
EIGHT inline __m512i Mul255(__m512i x, __m512i m) {
  const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, m), _mm512_set1_epi16(128));
  return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}
EIGHT inline __m512i AlphaLanes(__m512i lanes) {
  return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(lanes, 0xFF), 0xFF);
}
// Bytes from lanes, saturated as the narrower kernels pack.
EIGHT inline __m256i Pack(__m512i lanes) { return _mm512_cvtusepi16_epi8(lanes); }

template <int32_t MODE>
EIGHT inline __m256i BlendEight(__m256i target, __m512i s, uint32_t param) {
  const __m512i d = _mm512_cvtepu8_epi16(target);
  const __m512i source = param == 255 ? s : Mul255(s, _mm512_set1_epi16(static_cast<short>(param)));
  // Where a sample's alpha is 0 the target pixel stays.
  const __mmask32 clear = _mm512_cmpeq_epi16_mask(AlphaLanes(s), _mm512_setzero_si512());
  const __m512i full = _mm512_set1_epi16(255);
  if constexpr (MODE == BLEND_MODE_ALPHA) {
    const __m512i blended = _mm512_add_epi16(source, Mul255(d, _mm512_sub_epi16(full, AlphaLanes(source))));
    return Pack(_mm512_mask_blend_epi16(clear, _mm512_min_epu16(blended, full), d));
  } else if constexpr (MODE == BLEND_MODE_ADD) {
    return _mm256_adds_epu8(target, Pack(source));
  } else if constexpr (MODE == BLEND_MODE_SUBTRACT) {
    const __m256i colour = _mm256_and_si256(Pack(source), _mm256_set1_epi32(0x00FFFFFF));
    return Pack(_mm512_mask_blend_epi16(clear, _mm512_cvtepu8_epi16(_mm256_subs_epu8(target, colour)), d));
  } else {
    static_assert(MODE == BLEND_MODE_MULTIPLY_ALPHA);
    const __m512i factor = _mm512_add_epi16(source, _mm512_sub_epi16(full, AlphaLanes(source)));
    return Pack(_mm512_mask_blend_epi16(clear, _mm512_min_epu16(Mul255(d, factor), full), d));
  }
}

// Byte 0 of each 64-bit lane into its four 16-bit lanes: a sample's fraction
// for each of its channels.
EIGHT inline __m512i FractionLanes(__m512i points) {
  const __m512i pattern = _mm512_set4_epi32(static_cast<int>(0x80088008u), static_cast<int>(0x80088008u),
                                            static_cast<int>(0x80008000u), static_cast<int>(0x80008000u));
  return _mm512_shuffle_epi8(_mm512_and_si512(_mm512_srli_epi64(points, 8), _mm512_set1_epi64(0xFF)), pattern);
}

// The whole texel position of each point, clamped to [0, size - 1].
EIGHT inline __m512i ClampedCell(__m512i points, int64_t add, int32_t size) {
  const __m512i cell = _mm512_add_epi64(_mm512_srai_epi64(points, 16), _mm512_set1_epi64(add));
  return _mm512_max_epi64(_mm512_min_epi64(cell, _mm512_set1_epi64(size - 1)), _mm512_setzero_si512());
}

EIGHT inline __m256i Gather(__m512i offsets, __mmask8 mask, const uint32_t* pixels, __m256i opaque) {
  return _mm256_or_si256(_mm512_mask_i64gather_epi32(_mm256_setzero_si256(), mask, offsets, pixels, 4), opaque);
}

// The points start + k * step, k = 0..7.
EIGHT inline __m512i Points(int64_t start, int64_t step) {
  return _mm512_setr_epi64(start, start + step, start + 2 * step, start + 3 * step, start + 4 * step, start + 5 * step,
                           start + 6 * step, start + 7 * step);
}

// The texels at rowStart + column, widened to lanes.
EIGHT inline __m512i Texels(__m512i rowStart, __m512i column, __mmask8 mask, const uint32_t* pixels, __m256i opaque) {
  return _mm512_cvtepu8_epi16(Gather(_mm512_add_epi64(rowStart, column), mask, pixels, opaque));
}

// The low texel of each texel pair, widened to lanes.
EIGHT inline __m512i LeftTexels(__m512i pairs) { return _mm512_cvtepu8_epi16(_mm512_cvtepi64_epi32(pairs)); }

// (a * (256 - f) + b * f + 128) / 256 in each lane: one weighing step.
EIGHT inline __m512i Weigh(__m512i a, __m512i b, __m512i f) {
  const __m512i sum =
      _mm512_add_epi16(_mm512_mullo_epi16(a, _mm512_sub_epi16(_mm512_set1_epi16(256), f)), _mm512_mullo_epi16(b, f));
  return _mm512_srli_epi16(_mm512_add_epi16(sum, _mm512_set1_epi16(128)), 8);
}

template <int32_t MODE, bool BILINEAR>
EIGHT void RowEight(const TexelSource& source, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t count,
                    uint32_t* row, uint32_t param) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(source.hasAlpha ? 0u : 0xFF000000u));
  const __m512i strides = _mm512_set1_epi64(source.stride);
  // Bilinear squares are measured from the texel centres.
  const int64_t shift = BILINEAR ? 0x8000 : 0;
  __m512i us = Points(u - shift, du);
  __m512i vs = Points(v - shift, dv);
  const __m512i stepU = _mm512_set1_epi64(8 * du);
  const __m512i stepV = _mm512_set1_epi64(8 * dv);
  // Groups whose samples all lie inside the source (bilinear: their whole
  // squares) read their texels without clamping, a row's two texels at once.
  const int64_t reach = BILINEAR ? 1 : 0;
  const __m512i highU = _mm512_set1_epi64((int64_t{source.width} - reach) * 65536 - 1);
  const __m512i highV = _mm512_set1_epi64((int64_t{source.height} - reach) * 65536 - 1);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i opaquePairs = _mm512_set1_epi32(static_cast<int>(source.hasAlpha ? 0u : 0xFF000000u));
  for (int32_t i = 0; i < count; i += 8) {
    const int32_t n = count - i < 8 ? count - i : 8;
    const __mmask8 mask = static_cast<__mmask8>((1u << n) - 1);
    const __mmask64 bytes = (__mmask64{1} << (4 * n)) - 1;
    const __mmask8 within = _mm512_cmpge_epi64_mask(us, zero) & _mm512_cmple_epi64_mask(us, highU) &
                            _mm512_cmpge_epi64_mask(vs, zero) & _mm512_cmple_epi64_mask(vs, highV);
    const bool inside = n == 8 && within == 0xFF;
    __m512i samples;
    if (inside) {
      const __m512i at =
          _mm512_add_epi64(_mm512_mul_epu32(_mm512_srli_epi64(vs, 16), strides), _mm512_srli_epi64(us, 16));
      if constexpr (BILINEAR) {
        const __m512i upper = _mm512_or_si512(_mm512_i64gather_epi64(at, source.pixels, 4), opaquePairs);
        const __m512i lower =
            _mm512_or_si512(_mm512_i64gather_epi64(_mm512_add_epi64(at, strides), source.pixels, 4), opaquePairs);
        const __m512i fy = FractionLanes(vs);
        const __m512i left = Weigh(LeftTexels(upper), LeftTexels(lower), fy);
        const __m512i right =
            Weigh(LeftTexels(_mm512_srli_epi64(upper, 32)), LeftTexels(_mm512_srli_epi64(lower, 32)), fy);
        samples = Weigh(left, right, FractionLanes(us));
      } else {
        samples = _mm512_cvtepu8_epi16(Gather(at, mask, source.pixels, opaque));
      }
    } else {
      const __m512i x0 = ClampedCell(us, 0, source.width);
      const __m512i top = _mm512_mul_epu32(ClampedCell(vs, 0, source.height), strides);
      if constexpr (BILINEAR) {
        const __m512i x1 = ClampedCell(us, 1, source.width);
        const __m512i bottom = _mm512_mul_epu32(ClampedCell(vs, 1, source.height), strides);
        const __m512i fy = FractionLanes(vs);
        // Down each column, then across, each step rounded.
        const __m512i left =
            Weigh(Texels(top, x0, mask, source.pixels, opaque), Texels(bottom, x0, mask, source.pixels, opaque), fy);
        const __m512i right =
            Weigh(Texels(top, x1, mask, source.pixels, opaque), Texels(bottom, x1, mask, source.pixels, opaque), fy);
        samples = Weigh(left, right, FractionLanes(us));
      } else {
        samples = _mm512_cvtepu8_epi16(Gather(_mm512_add_epi64(top, x0), mask, source.pixels, opaque));
      }
    }
    // Whole groups load and store just their 32 bytes: a masked store of the
    // full width would hold up the next group's load, which it overlaps.
    auto* pixels = reinterpret_cast<__m256i*>(row + i);
    if (n == 8) {
      _mm256_storeu_si256(pixels, BlendEight<MODE>(_mm256_loadu_si256(pixels), samples, param));
    } else {
      const __m256i target = _mm512_castsi512_si256(_mm512_maskz_loadu_epi8(bytes, pixels));
      _mm512_mask_storeu_epi8(pixels, bytes, _mm512_castsi256_si512(BlendEight<MODE>(target, samples, param)));
    }
    us = _mm512_add_epi64(us, stepU);
    vs = _mm512_add_epi64(vs, stepV);
  }
}

using RowKernel = void (*)(const TexelSource&, int64_t, int64_t, int64_t, int64_t, int32_t, uint32_t*, uint32_t);

template <bool BILINEAR>
RowKernel RowKernelFor(int32_t mode) {
  switch (mode) {
    case BLEND_MODE_ALPHA: return RowEight<BLEND_MODE_ALPHA, BILINEAR>;
    case BLEND_MODE_ADD: return RowEight<BLEND_MODE_ADD, BILINEAR>;
    case BLEND_MODE_SUBTRACT: return RowEight<BLEND_MODE_SUBTRACT, BILINEAR>;
    case BLEND_MODE_MULTIPLY_ALPHA: return RowEight<BLEND_MODE_MULTIPLY_ALPHA, BILINEAR>;
    default: return nullptr;
  }
}

}  // namespace

bool TurnedKernelEightAvailable() {
  // Also asked during start-up, perhaps before the run-time library has looked.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}

bool BlendTurnedRowEight(const TexelSource& source, bool bilinear, int64_t u, int64_t v, int64_t du, int64_t dv,
                         int32_t count, uint32_t* row, int32_t mode, uint32_t param) {
  if (TurnedKernelLevel() < TURNED_KERNEL_EIGHT) return false;
  const RowKernel kernel = bilinear ? RowKernelFor<true>(mode) : RowKernelFor<false>(mode);
  if (kernel == nullptr) return false;
  kernel(source, u, v, du, dv, count, row, param);
  return true;
}

#else

bool TurnedKernelEightAvailable() { return false; }

bool BlendTurnedRowEight(const TexelSource&, bool, int64_t, int64_t, int64_t, int64_t, int32_t, uint32_t*, int32_t,
                         uint32_t) {
  return false;
}

#endif

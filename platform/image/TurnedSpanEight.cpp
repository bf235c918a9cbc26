// Turned drawing eight samples at a time with AVX-512 (F, BW and VBMI),
// where the processor has it. A whole row goes through here, its edges
// included: the groups inside the source read their texels straight, the
// others clamp each texel position, and the last group is cut to the row by
// masks. The channels are weighed and blended with the very arithmetic of
// the one-sample forms (AffineSampler.h): the same pixels.
#include "platform/image/TurnedSpanWide.h"

#include <cstddef>

#include "platform/PlatformImage.h"
#include "platform/image/AffineSampler.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#if !defined(__clang__)
// GCC 12 takes the headers' deliberately undefined vectors (the merge source
// of unmasked AVX-512 forms) for uninitialised reads.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

#define EIGHT __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))

// Sixteen-bit lanes, four per pixel (blue, green, red, alpha), pixels in order.
// x * m / 255 rounded: with t = x * m + 128 (below 65536), (t + (t >> 8)) >> 8
// is (t * 257) >> 16 exactly.
EIGHT inline __m512i Mul255(__m512i x, __m512i m) {
  const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(x, m), _mm512_set1_epi16(128));
  return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}
// Each pixel's alpha lane into its four lanes.
EIGHT inline __m512i AlphaLanes(__m512i lanes) {
  const __m512i pattern = _mm512_set4_epi32(0x0F0E0F0E, 0x0F0E0F0E, 0x07060706, 0x07060706);
  return _mm512_shuffle_epi8(lanes, pattern);
}
// Bytes from lanes, saturated as the narrower kernels pack: sums above 255
// come out as 255.
EIGHT inline __m256i Pack(__m512i lanes) { return _mm512_cvtusepi16_epi8(lanes); }

template <int32_t MODE>
EIGHT inline __m256i BlendEight(__m256i target, __m512i s, uint32_t param) {
  const __m512i d = _mm512_cvtepu8_epi16(target);
  const __m512i source = param == 255 ? s : Mul255(s, _mm512_set1_epi16(static_cast<short>(param)));
  // Where a sample's alpha is 0 the target pixel stays.
  const __mmask8 clear = _mm512_testn_epi64_mask(s, _mm512_set1_epi64(static_cast<int64_t>(0xFFFF000000000000u)));
  const __m512i full = _mm512_set1_epi16(255);
  if constexpr (MODE == BLEND_MODE_ALPHA) {
    const __m512i blended = _mm512_add_epi16(source, Mul255(d, _mm512_sub_epi16(full, AlphaLanes(source))));
    return Pack(_mm512_mask_blend_epi64(clear, blended, d));
  } else if constexpr (MODE == BLEND_MODE_ADD) {
    return _mm256_adds_epu8(target, Pack(source));
  } else if constexpr (MODE == BLEND_MODE_SUBTRACT) {
    const __m256i colour = _mm256_and_si256(Pack(source), _mm256_set1_epi32(0x00FFFFFF));
    return Pack(_mm512_mask_blend_epi64(clear, _mm512_cvtepu8_epi16(_mm256_subs_epu8(target, colour)), d));
  } else {
    static_assert(MODE == BLEND_MODE_MULTIPLY_ALPHA);
    const __m512i factor = _mm512_add_epi16(source, _mm512_sub_epi16(full, AlphaLanes(source)));
    return Pack(_mm512_mask_blend_epi64(clear, Mul255(d, factor), d));
  }
}

// The fraction byte (bits 8 to 15) of each 64-bit lane's point, times 128,
// into the four 16-bit lanes of its sample: the weight as the weighing step
// takes it.
EIGHT inline __m512i FractionLanes(__m512i points) {
  const __m512i pattern = _mm512_set4_epi32(static_cast<int>(0x09800980u), static_cast<int>(0x09800980u),
                                            static_cast<int>(0x01800180u), static_cast<int>(0x01800180u));
  return _mm512_srli_epi16(_mm512_shuffle_epi8(points, pattern), 1);
}

// The whole texel position of each point, clamped to [0, size - 1].
EIGHT inline __m512i ClampedCell(__m512i points, int64_t add, int32_t size) {
  const __m512i cell = _mm512_add_epi64(_mm512_srai_epi64(points, 16), _mm512_set1_epi64(add));
  return _mm512_max_epi64(_mm512_min_epi64(cell, _mm512_set1_epi64(size - 1)), _mm512_setzero_si512());
}

// The texels at the offsets, widened to lanes.
EIGHT inline __m512i Gather(__m512i offsets, __mmask8 mask, const uint32_t* pixels) {
  return _mm512_cvtepu8_epi16(_mm512_mask_i64gather_epi32(_mm256_setzero_si256(), mask, offsets, pixels, 4));
}

// The texel pairs at the offsets (the left texel in the low half).
EIGHT inline __m512i GatherPairs(__m512i offsets, __mmask8 mask, const uint32_t* pixels) {
  return _mm512_mask_i64gather_epi64(_mm512_setzero_si512(), mask, offsets, pixels, 4);
}

// The points start + k * step, k = 0..7.
EIGHT inline __m512i Points(int64_t start, int64_t step) {
  return _mm512_setr_epi64(start, start + step, start + 2 * step, start + 3 * step, start + 4 * step, start + 5 * step,
                           start + 6 * step, start + 7 * step);
}

// The texel pairs in the rows at the offsets rows for samples whose left
// columns (cells) may lie outside the source, each texel clamped to it as a
// lone sample's would be.
EIGHT inline __m512i ClampedPairs(__m512i rows, __m512i cells, __mmask8 mask, const TexelSource& source) {
  if (source.width < 2) {
    // One column: both texels of a pair are its.
    const __m512i single =
        _mm512_cvtepu32_epi64(_mm512_mask_i64gather_epi32(_mm256_setzero_si256(), mask, rows, source.pixels, 4));
    return _mm512_or_si512(single, _mm512_slli_epi64(single, 32));
  }
  // Columns brought near the source first, so that their halves compare as
  // 32-bit numbers: the low one is the column, the high one its sign.
  const __m512i near =
      _mm512_max_epi64(_mm512_min_epi64(cells, _mm512_set1_epi64(source.width)), _mm512_set1_epi64(-1));
  const __m512i start =
      _mm512_max_epi64(_mm512_min_epi64(near, _mm512_set1_epi64(source.width - 2)), _mm512_setzero_si512());
  const __m512i pairs = GatherPairs(_mm512_add_epi64(rows, start), mask, source.pixels);
  // Left of the source both texels are the first column's, right of it the
  // last column's.
  const __mmask16 left = _mm512_cmplt_epi32_mask(near, _mm512_setzero_si512()) & 0xAAAA;
  const __mmask16 right = _mm512_cmpgt_epi32_mask(near, _mm512_set1_epi32(source.width - 2)) & 0x5555;
  const __m512i leftDone = _mm512_mask_shuffle_epi32(pairs, left, pairs, _MM_PERM_CCAA);
  return _mm512_mask_shuffle_epi32(leftDone, right, leftDone, _MM_PERM_DDBB);
}

// (a * (256 - f) + b * f + 128) / 256 in each lane, one weighing step, as
// a + ((b - a) * f + 128) / 256: with weight = f * 128 the rounded high
// product gives the second term exactly, one multiplication in place of two.
EIGHT inline __m512i Weigh(__m512i a, __m512i b, __m512i weight) {
  return _mm512_add_epi16(a, _mm512_mulhrs_epi16(_mm512_sub_epi16(b, a), weight));
}

// For each 16-bit lane of a sample, the byte of its channel in texel t of
// the sample's 64-bit pair (0 the left texel, 1 the right).
struct TexelIndex {
  alignas(64) uint8_t bytes[64];
};
constexpr TexelIndex MakeTexelIndex(int32_t texel) {
  TexelIndex index{};
  for (int32_t i = 0; i < 64; ++i) index.bytes[i] = static_cast<uint8_t>(8 * (i / 8) + 4 * texel + (i % 8) / 2);
  return index;
}
constexpr TexelIndex LEFT_TEXEL = MakeTexelIndex(0);
constexpr TexelIndex RIGHT_TEXEL = MakeTexelIndex(1);

// One texel of each pair, its channels widened to the sample's lanes.
EIGHT inline __m512i TexelLanes(__m512i pairs, const TexelIndex& index) {
  return _mm512_maskz_permutexvar_epi8(0x5555555555555555u, _mm512_load_si512(index.bytes), pairs);
}

// Eight bilinear samples from their upper and lower texel pairs, each pair's
// left texel in its low half: down each column, then across, each step
// rounded. The samples come out in order, four lanes each.
EIGHT inline __m512i WeighPairs(__m512i upper, __m512i lower, __m512i us, __m512i vs) {
  const __m512i fy = FractionLanes(vs);
  const __m512i left = Weigh(TexelLanes(upper, LEFT_TEXEL), TexelLanes(lower, LEFT_TEXEL), fy);
  const __m512i right = Weigh(TexelLanes(upper, RIGHT_TEXEL), TexelLanes(lower, RIGHT_TEXEL), fy);
  return Weigh(left, right, FractionLanes(us));
}

template <int32_t MODE, bool BILINEAR>
EIGHT void RowEight(const TexelSource& source, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t count,
                    uint32_t* row, uint32_t param) {
  const __m512i strides = _mm512_set1_epi64(source.stride);
  // Bilinear squares are measured from the texel centres.
  const int64_t shift = BILINEAR ? 0x8000 : 0;
  __m512i us = Points(u - shift, du);
  __m512i vs = Points(v - shift, dv);
  const __m512i stepU = _mm512_set1_epi64(8 * du);
  const __m512i stepV = _mm512_set1_epi64(8 * dv);
  // The samples that lie inside the source (bilinear: their whole squares)
  // form one run [first, last) along the row; groups within it read their
  // texels without clamping.
  const int64_t reach = BILINEAR ? 1 : 0;
  int64_t first = 0;
  int64_t last = count;
  affine_sampler::LimitRun(u - shift, du, 0, (int64_t{source.width} - reach) * 65536 - 1, &first, &last);
  affine_sampler::LimitRun(v - shift, dv, 0, (int64_t{source.height} - reach) * 65536 - 1, &first, &last);
  // A source without alpha counts every alpha as 255; the weighing keeps that.
  const __m512i opaque = _mm512_set1_epi64(static_cast<int64_t>(0x00FF000000000000u));
  for (int32_t i = 0; i < count; i += 8) {
    const int32_t n = count - i < 8 ? count - i : 8;
    const __mmask8 mask = static_cast<__mmask8>((1u << n) - 1);
    const __mmask64 bytes = (__mmask64{1} << (4 * n)) - 1;
    const bool inside = i >= first && i + n <= last;
    __m512i samples;
    if (inside) {
      const __m512i at =
          _mm512_add_epi64(_mm512_mul_epu32(_mm512_srli_epi64(vs, 16), strides), _mm512_srli_epi64(us, 16));
      if constexpr (BILINEAR) {
        const __m512i upper = GatherPairs(at, mask, source.pixels);
        const __m512i lower = GatherPairs(_mm512_add_epi64(at, strides), mask, source.pixels);
        samples = WeighPairs(upper, lower, us, vs);
      } else {
        samples = Gather(at, mask, source.pixels);
      }
    } else {
      const __m512i top = _mm512_mul_epu32(ClampedCell(vs, 0, source.height), strides);
      if constexpr (BILINEAR) {
        const __m512i bottom = _mm512_mul_epu32(ClampedCell(vs, 1, source.height), strides);
        const __m512i cells = _mm512_srai_epi64(us, 16);
        samples = WeighPairs(ClampedPairs(top, cells, mask, source), ClampedPairs(bottom, cells, mask, source), us, vs);
      } else {
        const __m512i x0 = ClampedCell(us, 0, source.width);
        samples = Gather(_mm512_add_epi64(top, x0), mask, source.pixels);
      }
    }
    if (!source.hasAlpha) samples = _mm512_or_si512(samples, opaque);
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
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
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

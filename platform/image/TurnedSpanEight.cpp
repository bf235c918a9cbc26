// Turned drawing eight samples at a time with AVX-512 (F, BW, VL and VBMI),
// where the processor has it. A whole row goes through here, its edges
// included: the groups inside the source read their texels straight, the
// others clamp each texel position (bilinear: each square, which comes to
// the same), and the last group is cut to the row by masks. A bilinear row
// reads each group's texels while the group before it is weighed and
// blended. The channels are weighed and blended with the very arithmetic of the one-sample forms
// (AffineSampler.h): the same pixels.
#include "platform/image/TurnedSpanWide.h"

#include <algorithm>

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

// VL lets the narrower steps use all 32 vector registers too.
#define EIGHT __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))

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
EIGHT inline __m512i ClampedCell(__m512i points, int32_t size) {
  const __m512i cell = _mm512_srai_epi64(points, 16);
  return _mm512_max_epi64(_mm512_min_epi64(cell, _mm512_set1_epi64(size - 1)), _mm512_setzero_si512());
}

// The texels at the offsets, widened to lanes.
EIGHT inline __m512i Gather(__m512i offsets, __mmask8 mask, const uint32_t* pixels) {
  return _mm512_cvtepu8_epi16(_mm512_mask_i64gather_epi32(_mm256_setzero_si256(), mask, offsets, pixels, 4));
}

// Two texel pairs, a's in the low half.
EIGHT inline __m128i TwoPairs(const uint32_t* a, const uint32_t* b) {
  const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
  return _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(b)));
}

// Four 128-bit parts in one vector, the first lowest.
EIGHT inline __m512i Join(const __m128i (&parts)[4]) {
  const __m512i low = _mm512_inserti32x4(_mm512_castsi128_si512(parts[0]), parts[1], 1);
  return _mm512_inserti32x4(_mm512_inserti32x4(low, parts[2], 2), parts[3], 3);
}

// The texel pairs (the left texel in the low half) of eight samples at the
// offsets, in the rows from upper and from lower, loaded one by one: on some
// processors a gather of pairs costs more than the rest of the sample. The
// offsets leave the vector unit two to a word, half the moves.
EIGHT inline void LoadPairs(__m512i offsets, const uint32_t* upper, const uint32_t* lower, __m512i* upperPairs,
                            __m512i* lowerPairs) {
  const __m256i packed = _mm512_cvtepi64_epi32(offsets);
  const __m128i low = _mm256_castsi256_si128(packed);
  const __m128i high = _mm256_extracti128_si256(packed, 1);
  const uint64_t words[4] = {
      static_cast<uint64_t>(_mm_cvtsi128_si64(low)), static_cast<uint64_t>(_mm_extract_epi64(low, 1)),
      static_cast<uint64_t>(_mm_cvtsi128_si64(high)), static_cast<uint64_t>(_mm_extract_epi64(high, 1))};
  __m128i upperParts[4];
  __m128i lowerParts[4];
  for (int32_t k = 0; k < 4; ++k) {
    const auto a = static_cast<uint32_t>(words[k]);
    const auto b = static_cast<uint32_t>(words[k] >> 32);
    upperParts[k] = TwoPairs(upper + a, upper + b);
    lowerParts[k] = TwoPairs(lower + a, lower + b);
  }
  *upperPairs = Join(upperParts);
  *lowerPairs = Join(lowerParts);
}

// The points start + k * step, k = 0..7.
EIGHT inline __m512i Points(int64_t start, int64_t step) {
  return _mm512_setr_epi64(start, start + step, start + 2 * step, start + 3 * step, start + 4 * step, start + 5 * step,
                           start + 6 * step, start + 7 * step);
}

// (a * (256 - f) + b * f + 128) / 256 in each lane, one weighing step, as
// a + ((b - a) * f + 128) / 256: with weight = f * 128 the rounded high
// product gives the second term exactly, one multiplication in place of two.
EIGHT inline __m512i Weigh(__m512i a, __m512i b, __m512i weight) {
  return _mm512_add_epi16(a, _mm512_mulhrs_epi16(_mm512_sub_epi16(b, a), weight));
}

// For each byte of a sample's four 16-bit lanes, the byte of its 128-bit lane
// that holds its channel in texel t of the sample's 64-bit pair (0 the left
// texel, 1 the right); the high bytes take zero (0x80).
struct TexelIndex {
  alignas(64) uint8_t bytes[64];
};
constexpr TexelIndex MakeTexelIndex(int32_t texel) {
  TexelIndex index{};
  for (int32_t i = 0; i < 64; ++i)
    index.bytes[i] = i % 2 == 1 ? 0x80 : static_cast<uint8_t>((8 * (i / 8) + 4 * texel + (i % 8) / 2) % 16);
  return index;
}
constexpr TexelIndex LEFT_TEXEL = MakeTexelIndex(0);
constexpr TexelIndex RIGHT_TEXEL = MakeTexelIndex(1);

// One texel of each pair, its channels widened to the sample's lanes.
EIGHT inline __m512i TexelLanes(__m512i pairs, const TexelIndex& index) {
  return _mm512_shuffle_epi8(pairs, _mm512_load_si512(index.bytes));
}

// The offsets of the points' texels (the left upper texel for bilinear
// squares); the points must not be negative.
EIGHT inline __m512i Offsets(__m512i us, __m512i vs, __m512i strides) {
  return _mm512_add_epi64(_mm512_mul_epu32(_mm512_srli_epi64(vs, 16), strides), _mm512_srli_epi64(us, 16));
}

// The texel pairs of a group of bilinear squares, read, with what the
// weighing needs of the squares.
struct LoadedSquares {
  __m512i us, vs;  // the squares as read
  __m512i upper, lower;
  __mmask8 pastRight;  // squares that take the right column whole
};

// Reads the pairs of squares that lie inside the source.
EIGHT inline LoadedSquares LoadInside(const TexelSource& source, __m512i us, __m512i vs, __m512i strides) {
  LoadedSquares squares{us, vs, _mm512_setzero_si512(), _mm512_setzero_si512(), 0};
  LoadPairs(Offsets(us, vs, strides), source.pixels, source.pixels + source.stride, &squares.upper, &squares.lower);
  return squares;
}

// Reads the pairs of squares that may reach past a source of at least two
// columns and rows, with the pixels of edges extended texel by texel. Each
// square is moved inside: one reaching before the first column (row) starts
// there with the weight of the next one 0, which gives the first column
// alone; one reaching past the last column (row) takes the last column (row)
// whole. Every lane reads inside the source, those past the row's end too.
EIGHT inline LoadedSquares LoadAtEdges(const TexelSource& source, __m512i us, __m512i vs, __m512i strides) {
  const __m512i lastU = _mm512_set1_epi64((int64_t{source.width} - 1) * 65536);
  const __m512i lastV = _mm512_set1_epi64((int64_t{source.height} - 1) * 65536);
  const __m512i one = _mm512_set1_epi64(1);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i insideU = _mm512_max_epi64(_mm512_min_epi64(us, _mm512_sub_epi64(lastU, one)), zero);
  const __m512i insideV = _mm512_max_epi64(_mm512_min_epi64(vs, _mm512_sub_epi64(lastV, one)), zero);
  LoadedSquares squares = LoadInside(source, insideU, insideV, strides);
  squares.upper = _mm512_mask_mov_epi64(squares.upper, _mm512_cmpge_epi64_mask(vs, lastV), squares.lower);
  squares.pastRight = _mm512_cmpge_epi64_mask(us, lastU);
  return squares;
}

// The eight bilinear samples of read squares: down each column, then
// across, each step rounded. The samples come out in order, four lanes each.
EIGHT inline __m512i WeighSquares(const LoadedSquares& squares) {
  const __m512i fy = FractionLanes(squares.vs);
  const __m512i left = Weigh(TexelLanes(squares.upper, LEFT_TEXEL), TexelLanes(squares.lower, LEFT_TEXEL), fy);
  const __m512i right = Weigh(TexelLanes(squares.upper, RIGHT_TEXEL), TexelLanes(squares.lower, RIGHT_TEXEL), fy);
  return _mm512_mask_mov_epi64(Weigh(left, right, FractionLanes(squares.us)), squares.pastRight, right);
}

// A source without alpha counts every alpha as 255; the weighing keeps that.
EIGHT inline __m512i WithAlpha(const TexelSource& source, __m512i samples) {
  const __m512i opaque = _mm512_set1_epi64(static_cast<int64_t>(0x00FF000000000000u));
  return source.hasAlpha ? samples : _mm512_or_si512(samples, opaque);
}

// Blends the samples into the first n (at most eight) pixels of the row.
// Whole groups load and store just their 32 bytes: a masked store of the
// full width would hold up the next group's load, which it overlaps.
template <int32_t MODE>
EIGHT inline void BlendInto(uint32_t* pixels, int32_t n, __m512i samples, uint32_t param) {
  if (n == 8) {
    auto* at = reinterpret_cast<__m256i*>(pixels);
    _mm256_storeu_si256(at, BlendEight<MODE>(_mm256_loadu_si256(at), samples, param));
  } else {
    const __mmask64 bytes = (__mmask64{1} << (4 * n)) - 1;
    const __m256i target = _mm512_castsi512_si256(_mm512_maskz_loadu_epi8(bytes, pixels));
    _mm512_mask_storeu_epi8(pixels, bytes, _mm512_castsi256_si512(BlendEight<MODE>(target, samples, param)));
  }
}

// The squares of a group read straight where the group lies inside the
// source, else at the edges.
EIGHT inline LoadedSquares LoadSquares(const TexelSource& source, __m512i us, __m512i vs, __m512i strides,
                                       bool inside) {
  return inside ? LoadInside(source, us, vs, strides) : LoadAtEdges(source, us, vs, strides);
}

template <int32_t MODE, bool BILINEAR>
EIGHT void RowEight(const TexelSource& texels, int64_t u, int64_t v, int64_t du, int64_t dv, int32_t count,
                    uint32_t* row, uint32_t param) {
  const __m512i strides = _mm512_set1_epi64(texels.stride);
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
  affine_sampler::LimitRun(u - shift, du, 0, (int64_t{texels.width} - reach) * 65536 - 1, &first, &last);
  affine_sampler::LimitRun(v - shift, dv, 0, (int64_t{texels.height} - reach) * 65536 - 1, &first, &last);
  auto inside = [&](int32_t from, int32_t to) { return from >= first && to <= last; };
  if constexpr (BILINEAR) {
    // A copy the row's stores cannot reach: its fields stay in registers.
    const TexelSource source = texels;
    // Each group's texels are read while the group before it is weighed and
    // blended. A cut group reads at the edges: its lanes past the row's end
    // may point outside the source.
    auto whole = [&](int32_t i) { return i + 8 <= count && inside(i, i + 8); };
    LoadedSquares squares = LoadSquares(source, us, vs, strides, whole(0));
    for (int32_t i = 0; i < count; i += 8) {
      us = _mm512_add_epi64(us, stepU);
      vs = _mm512_add_epi64(vs, stepV);
      const LoadedSquares next = i + 8 < count ? LoadSquares(source, us, vs, strides, whole(i + 8)) : squares;
      BlendInto<MODE>(row + i, std::min(count - i, 8), WithAlpha(source, WeighSquares(squares)), param);
      squares = next;
    }
  } else {
    for (int32_t i = 0; i < count; i += 8) {
      const int32_t n = count - i < 8 ? count - i : 8;
      const __mmask8 mask = static_cast<__mmask8>((1u << n) - 1);
      __m512i samples;
      if (inside(i, i + n)) {
        samples = Gather(Offsets(us, vs, strides), mask, texels.pixels);
      } else {
        const __m512i top = _mm512_mul_epu32(ClampedCell(vs, texels.height), strides);
        samples = Gather(_mm512_add_epi64(top, ClampedCell(us, texels.width)), mask, texels.pixels);
      }
      BlendInto<MODE>(row + i, n, WithAlpha(texels, samples), param);
      us = _mm512_add_epi64(us, stepU);
      vs = _mm512_add_epi64(vs, stepV);
    }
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
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
}

bool BlendTurnedRowEight(const TexelSource& source, bool bilinear, int64_t u, int64_t v, int64_t du, int64_t dv,
                         int32_t count, uint32_t* row, int32_t mode, uint32_t param) {
  if (TurnedKernelLevel() < TURNED_KERNEL_EIGHT) return false;
  // Bilinear squares here read two texels each way.
  if (bilinear && (source.width < 2 || source.height < 2)) return false;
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

#include "platform/image/Compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/PlatformImage.h"
#include "platform/image/AffineSampler.h"
#include "platform/image/BlendKernel.h"
#include "platform/image/DrawState.h"
#include "platform/image/ImageStore.h"
#include "platform/image/MaskScreen.h"
#include "platform/image/RectRows.h"
#include "platform/image/TurnedSpanWide.h"

namespace {

// Rows per pass of the sampled path: the temporary stays in cache.
constexpr int32_t STRIP_ROWS = 32;

// Scratch buffers of the main thread, reused so drawing allocates nothing once
// they have grown.
struct Scratch {
  std::vector<uint32_t> texels;       // sampled source rows
  std::vector<uint32_t> sourceCopy;   // a source that lies in the target
  std::vector<uint8_t> coverage;      // sampled coverage rows
  std::vector<pixman_box32_t> boxes;  // spans as pixman boxes
};

Scratch& GetScratch() {
  static auto* scratch = new Scratch();
  return *scratch;
}

// Grows a scratch buffer without clearing what it already holds.
template <typename T>
T* ScratchOf(std::vector<T>& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

// The solid opacity masks of the blend parameter, made once.
pixman_image_t* OpacityMask(uint32_t param) {
  static pixman_image_t* masks[256] = {};
  if (masks[param] == nullptr) {
    const uint16_t value = static_cast<uint16_t>(param * 257);
    const pixman_color_t colour{value, value, value, value};
    masks[param] = pixman_image_create_solid_fill(&colour);
  }
  return masks[param];
}

// Wraps pixels without copying them.
pixman_image_t* WrapPixels(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride, bool hasAlpha) {
  return pixman_image_create_bits(hasAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width, height,
                                  const_cast<uint32_t*>(pixels), stride * static_cast<int32_t>(sizeof(uint32_t)));
}

pixman_image_t* WrapTarget(PixelBlock& target) {
  return WrapPixels(target.pixels.data(), target.width, target.height, target.width, true);
}

BlendSetup MakeSetup(bool transparent, bool perPixelCoverage, bool sourceHasAlpha, const PixelBlock& target) {
  const DrawState& state = CurrentDrawState();
  BlendSetup setup;
  setup.mode = state.blendMode;
  setup.param = state.blendParam;
  // Unblended drawing that honours transparency is alpha blending at full
  // opacity; a copy cannot carry per-pixel opacity either.
  if (setup.mode == BLEND_MODE_NONE && (transparent || perPixelCoverage)) {
    setup.mode = BLEND_MODE_ALPHA;
    setup.param = 255;
  }
  setup.brightRed = state.brightRed;
  setup.brightGreen = state.brightGreen;
  setup.brightBlue = state.brightBlue;
  setup.targetAlpha = target.hasAlpha;
  setup.forceOpaque = !sourceHasAlpha;
  return setup;
}

// The pixman operator that computes exactly what our kernel would, or -1
// when the kernel must do it.
int32_t PixmanOperator(const BlendSetup& setup, bool perPixelCoverage) {
  const DrawState& state = CurrentDrawState();
  if (perPixelCoverage || !state.FullBright() || ActiveMaskScreen() != nullptr) return -1;
  switch (setup.mode) {
    case BLEND_MODE_NONE: return PIXMAN_OP_SRC;
    case BLEND_MODE_ALPHA: return PIXMAN_OP_OVER;
    case BLEND_MODE_ADD: return PIXMAN_OP_ADD;
    default: return -1;
  }
}

pixman_image_t* OpacityMaskFor(const BlendSetup& setup) {
  return (setup.mode == BLEND_MODE_NONE || setup.param == 255) ? nullptr : OpacityMask(setup.param);
}

// Up to this many pixels pixman's setup per call costs more than the pixels
// themselves (map tiles and their quarters, character cells).
constexpr int64_t SMALL_RECT_PIXELS = 32 * 32;

// The target's rectangle [left, right) x [top, bottom) that a source drawn
// unscaled at (x, y) covers; empty when it misses the target.
struct TargetRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

TargetRect CutToTarget(const TexelSource& source, int32_t x, int32_t y, const PixelBlock& target) {
  return TargetRect{std::max(x, 0), std::max(y, 0),
                    static_cast<int32_t>(std::min<int64_t>(int64_t{x} + source.width, target.width)),
                    static_cast<int32_t>(std::min<int64_t>(int64_t{y} + source.height, target.height))};
}

// Unscaled drawing onto the target's rectangle [left, right) x [top, bottom),
// the source's top-left pixel at (x, y), by our own row loops where they give
// pixman's pixels without its per-call set-up: copies, "over" at full opacity
// of opaque and colour-keyed sources and of small ones, "add" at any opacity.
// False where pixman should do it.
// Inlined: a batch of map tiles calls it for each small tile.
[[gnu::always_inline]] inline bool CompositeRows(const TexelSource& source, int32_t op, uint32_t param,
                                                 PixelBlock& target, int32_t x, int32_t y, const TargetRect& rect) {
  const int32_t left = rect.left;
  const int32_t top = rect.top;
  const int32_t right = rect.right;
  const int32_t bottom = rect.bottom;
  // A source without alpha counts every alpha as 255.
  const uint32_t opaque = source.hasAlpha ? 0u : 0xFF000000u;
  const bool fullOver = op == PIXMAN_OP_OVER && param == 255;
  const bool copy = op == PIXMAN_OP_SRC || (fullOver && (opaque != 0 || source.opacity == TEXELS_OPAQUE));
  const bool keyed = fullOver && source.opacity == TEXELS_KEYED;
  const bool small = int64_t{right - left} * (bottom - top) <= SMALL_RECT_PIXELS;
  if (!copy && !keyed && op != PIXMAN_OP_ADD && !(fullOver && small)) return false;
  const uint32_t* from = source.pixels + static_cast<std::size_t>(top - y) * source.stride + (left - x);
  const RectCopy rows{target.Row(top) + left, target.width, from, source.stride, right - left, bottom - top};
  if (copy) {
    CopyRect(rows, opaque);
  } else if (keyed) {
    KeyedRect(rows, source.opaqueRows != nullptr ? source.opaqueRows + (top - y) : nullptr);
  } else if (op == PIXMAN_OP_ADD) {
    AddRect(rows, param, opaque);
  } else {
    OverRect(rows);
  }
  return true;
}

// Blends [x0, x1) of row y, honouring the mask screen where it reaches.
void BlendRow(PixelBlock& target, int32_t y, int32_t x0, int32_t x1, const uint32_t* texels, uint32_t solid,
              const uint8_t* coverage, const BlendSetup& setup) {
  uint32_t* row = target.Row(y) + x0;
  const MaskPlane* mask = ActiveMaskScreen();
#if defined(__SSE2__)
  // Subtracting and multiplying at full brightness, unmasked: the same
  // arithmetic in 16-bit lanes.
  const bool fullBright = (setup.brightRed & setup.brightGreen & setup.brightBlue) == 255;
  if (mask == nullptr && coverage == nullptr && fullBright &&
      (setup.mode == BLEND_MODE_SUBTRACT || setup.mode == BLEND_MODE_MULTIPLY_ALPHA)) {
    const auto blend = setup.mode == BLEND_MODE_SUBTRACT ? affine_sampler::Subtract : affine_sampler::MultiplyAlpha;
    const uint32_t opaque = setup.forceOpaque ? 0xFF000000u : 0u;
    for (int32_t i = 0; i < x1 - x0; ++i) {
      row[i] = blend(row[i], (texels != nullptr ? texels[i] : solid) | opaque, setup.param);
    }
    return;
  }
#endif
  int32_t maskedEnd = x0;
  if (mask != nullptr && y < mask->height) maskedEnd = std::clamp(mask->width, x0, x1);
  if (maskedEnd > x0) {
    const uint8_t* maskRow = mask->bits.data() + static_cast<std::size_t>(y) * mask->width + x0;
    BlendSpan(row, texels, solid, coverage, maskRow, maskedEnd - x0, setup);
  }
  if (x1 > maskedEnd) {
    const int32_t skip = maskedEnd - x0;
    BlendSpan(row + skip, texels != nullptr ? texels + skip : nullptr, solid,
              coverage != nullptr ? coverage + skip : nullptr, nullptr, x1 - maskedEnd, setup);
  }
}

// A source inside the target block is copied away first, so that drawing an
// image onto its own screen reads the pixels as they were.
TexelSource DetachFromTarget(const TexelSource& source, const PixelBlock& target) {
  const uint32_t* begin = target.pixels.data();
  const uint32_t* end = begin + target.pixels.size();
  if (source.pixels < begin || source.pixels >= end) return source;
  uint32_t* copy = ScratchOf(GetScratch().sourceCopy, static_cast<std::size_t>(source.width) * source.height);
  for (int32_t y = 0; y < source.height; ++y) {
    std::memcpy(copy + static_cast<std::size_t>(y) * source.width,
                source.pixels + static_cast<std::size_t>(y) * source.stride, source.width * sizeof(uint32_t));
  }
  TexelSource detached = source;
  detached.pixels = copy;
  detached.stride = source.width;
  return detached;
}

void SpansToBoxes(const std::vector<Span>& spans, std::size_t first, std::size_t last, int32_t dx, int32_t dy) {
  std::vector<pixman_box32_t>& boxes = GetScratch().boxes;
  boxes.clear();
  for (std::size_t i = first; i < last; ++i) {
    boxes.push_back(pixman_box32_t{spans[i].x0 - dx, spans[i].y - dy, spans[i].x1 - dx, spans[i].y + 1 - dy});
  }
}

struct Bounds {
  int32_t left = INT32_MAX;
  int32_t top = INT32_MAX;
  int32_t right = INT32_MIN;
  int32_t bottom = INT32_MIN;
};

Bounds SpanBounds(const std::vector<Span>& spans) {
  Bounds bounds;
  for (const Span& span : spans) {
    bounds.left = std::min(bounds.left, span.x0);
    bounds.right = std::max(bounds.right, span.x1);
    bounds.top = std::min(bounds.top, span.y);
    bounds.bottom = std::max(bounds.bottom, span.y + 1);
  }
  return bounds;
}

// pixman's 16.16 matrix of the map, for target points measured from (ox, oy).
// False when a value does not fit.
bool PixmanTransform(const AffineMap& map, int32_t ox, int32_t oy, bool nearest, int32_t repeatWidth,
                     int32_t repeatHeight, pixman_transform_t* transform) {
  double x0 = map.x0 + map.xx * ox + map.xy * oy;
  double y0 = map.y0 + map.yx * ox + map.yy * oy;
  if (repeatWidth > 0) {
    x0 = std::fmod(x0, repeatWidth);
    y0 = std::fmod(y0, repeatHeight);
  }
  const double values[6] = {map.xx, map.xy, x0, map.yx, map.yy, y0};
  pixman_fixed_t fixed[6];
  for (int32_t i = 0; i < 6; ++i) {
    if (!(std::fabs(values[i]) < 32767.0)) return false;
    fixed[i] = static_cast<pixman_fixed_t>(std::lround(values[i] * 65536.0));
  }
  // A sample point exactly on a pixel boundary (common at simple scale
  // ratios) takes the pixel after it, as floor does; pixman's nearest
  // sampling takes the one before, and the 16.16 steps drift by a few units
  // across a row. A nudge of 1/512 pixel settles both.
  if (nearest) {
    fixed[2] += pixman_fixed_1 / 512;
    fixed[5] += pixman_fixed_1 / 512;
  }
  *transform =
      pixman_transform_t{{{fixed[0], fixed[1], fixed[2]}, {fixed[3], fixed[4], fixed[5]}, {0, 0, pixman_fixed_1}}};
  return true;
}

pixman_image_t* MappedSource(pixman_image_t* image, const AffineMap& map, int32_t ox, int32_t oy, bool repeat,
                             int32_t width, int32_t height) {
  const bool nearest = !CurrentDrawState().bilinear;
  pixman_transform_t transform;
  if (image == nullptr || !PixmanTransform(map, ox, oy, nearest, repeat ? width : 0, repeat ? height : 0, &transform)) {
    if (image != nullptr) pixman_image_unref(image);
    return nullptr;
  }
  pixman_image_set_transform(image, &transform);
  pixman_image_set_filter(image, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(image, repeat ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_PAD);
  return image;
}

// Runs the spans through pixman with a clip region: one composite call.
void CompositeSpansWithPixman(pixman_op_t op, pixman_image_t* source, pixman_image_t* mask, PixelBlock& target,
                              const std::vector<Span>& spans, const Bounds& bounds) {
  pixman_image_t* destination = WrapTarget(target);
  SpansToBoxes(spans, 0, spans.size(), 0, 0);
  std::vector<pixman_box32_t>& boxes = GetScratch().boxes;
  pixman_region32_t region;
  pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size()));
  pixman_image_set_clip_region32(destination, &region);
  pixman_image_composite32(op, source, mask, destination, 0, 0, 0, 0, bounds.left, bounds.top,
                           bounds.right - bounds.left, bounds.bottom - bounds.top);
  pixman_region32_fini(&region);
  pixman_image_unref(destination);
}

// Samples a strip of rows of the source into a temporary (premultiplied ARGB
// or 8-bit), clipped to the spans of the strip.
void SampleStrip(pixman_image_t* source, pixman_image_t* temporary, const std::vector<Span>& spans, std::size_t first,
                 std::size_t last, const Bounds& bounds, int32_t stripTop) {
  SpansToBoxes(spans, first, last, bounds.left, stripTop);
  std::vector<pixman_box32_t>& boxes = GetScratch().boxes;
  pixman_region32_t region;
  pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size()));
  pixman_image_set_clip_region32(temporary, &region);
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, temporary, 0, stripTop - bounds.top, 0, 0, 0, 0,
                           bounds.right - bounds.left, STRIP_ROWS);
  pixman_region32_fini(&region);
}

// The strips of a span list sorted by row: [first, last) of each strip.
template <typename F>
void ForEachStrip(const std::vector<Span>& spans, F&& f) {
  std::size_t first = 0;
  while (first < spans.size()) {
    const int32_t stripTop = spans[first].y;
    std::size_t last = first;
    while (last < spans.size() && spans[last].y >= stripTop && spans[last].y < stripTop + STRIP_ROWS) ++last;
    if (last == first) ++last;  // rows out of order: a strip of one span
    f(first, last, stripTop);
    first = last;
  }
}

// std::llround (halves away from zero) without the library call, for |x|
// below 2^62: the part after the point of a double is exact.
int64_t RoundHalfAway(double x) {
  const auto whole = static_cast<int64_t>(x);
  const double rest = x - static_cast<double>(whole);
  return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

// One span of turned drawing: sampled texels blended as they come.
using TurnedSpan = void (*)(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du,
                            int64_t dv, int32_t count, uint32_t* row, const BlendSetup& setup);

template <int32_t MODE, bool TARGET_ALPHA>
void BlendTurnedSpan(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du,
                     int64_t dv, int32_t count, uint32_t* row, const BlendSetup& setup) {
  SampleRowInto(source, bilinear, repeat, u, v, du, dv, count,
                [&](int32_t i, uint32_t texel) { row[i] = BlendPixel<MODE, TARGET_ALPHA>(row[i], texel, setup); });
}

void CopyTurnedSpan(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du, int64_t dv,
                    int32_t count, uint32_t* row, const BlendSetup&) {
  SampleRowInto(source, bilinear, repeat, u, v, du, dv, count, [&](int32_t i, uint32_t texel) { row[i] = texel; });
}

#if defined(__SSE2__)
// Full brightness, no mask: the blend in 16-bit lanes as each texel comes.
// Rows hand their inside run to the four-wide kernel where there is one; the
// samples it leaves go two at a time as before.
template <uint32_t (*BLEND)(uint32_t, uint32_t, uint32_t), __m128i (*BLEND_TWO)(__m128i, __m128i, uint32_t)>
void FastTurnedSpan(const TexelSource& source, bool bilinear, bool repeat, int64_t u, int64_t v, int64_t du, int64_t dv,
                    int32_t count, uint32_t* row, const BlendSetup& setup) {
  const uint32_t param = setup.param;
  auto twoWide = [&](int32_t from, int32_t n) {
    uint32_t* part = row + from;
    SampleRowInto(
        source, bilinear, repeat, u + du * from, v + dv * from, du, dv, n,
        [&](int32_t i, uint32_t texel) { part[i] = BLEND(part[i], texel, param); },
        [&](int32_t i, __m128i samples) {
          auto* pair = reinterpret_cast<__m128i*>(part + i);
          _mm_storel_epi64(pair, BLEND_TWO(_mm_loadl_epi64(pair), samples, param));
        });
  };
  if (!repeat && BlendTurnedRowEight(source, bilinear, u, v, du, dv, count, row, setup.mode, param)) return;
  if (!repeat && count >= 8 && TurnedKernelLevel() >= TURNED_KERNEL_FOUR) {
    // Bilinear samples are measured from the texel centres.
    const int64_t shift = bilinear ? 0x8000 : 0;
    const int64_t u0 = u - shift;
    const int64_t v0 = v - shift;
    const int64_t reach = bilinear ? 1 : 0;  // texels a sample reads past its own
    int64_t first = 0;
    int64_t last = count;
    affine_sampler::LimitRun(u0, du, 0, (int64_t{source.width} - reach) * 65536 - 1, &first, &last);
    affine_sampler::LimitRun(v0, dv, 0, (int64_t{source.height} - reach) * 65536 - 1, &first, &last);
    if (last - first >= 4) {
      const int32_t start = static_cast<int32_t>(first);
      const int32_t end = static_cast<int32_t>(last);
      const int32_t done =
          BlendTurnedInteriorWide(source, bilinear, u0, v0, du, dv, start, end, row, setup.mode, param);
      if (done > 0) {
        // The edges and what the wide kernel left, one sample at a time.
        const uint32_t opaque = source.hasAlpha ? 0u : 0xFF000000u;
        auto sample = [&](int32_t i, bool inside) {
          const int64_t uu = u0 + du * i;
          const int64_t vv = v0 + dv * i;
          if (!bilinear) {
            const int32_t x = affine_sampler::Clamp(uu >> 16, source.width);
            const int32_t y = affine_sampler::Clamp(vv >> 16, source.height);
            return source.pixels[static_cast<std::ptrdiff_t>(y) * source.stride + x] | opaque;
          }
          return inside ? BilinearInsideSample(source, uu, vv) : BilinearEdgeSample(source, false, uu, vv);
        };
        for (int32_t i = 0; i < start; ++i) row[i] = BLEND(row[i], sample(i, false), param);
        for (int32_t i = start + done; i < end; ++i) row[i] = BLEND(row[i], sample(i, true), param);
        for (int32_t i = end; i < count; ++i) row[i] = BLEND(row[i], sample(i, false), param);
        return;
      }
    }
  }
  twoWide(0, count);
}
#endif

template <bool TARGET_ALPHA>
TurnedSpan TurnedSpanForMode(int32_t mode) {
  switch (mode) {
    case BLEND_MODE_NONE: return BlendTurnedSpan<BLEND_MODE_NONE, TARGET_ALPHA>;
    case BLEND_MODE_ALPHA: return BlendTurnedSpan<BLEND_MODE_ALPHA, TARGET_ALPHA>;
    case BLEND_MODE_ADD: return BlendTurnedSpan<BLEND_MODE_ADD, TARGET_ALPHA>;
    case BLEND_MODE_SUBTRACT: return BlendTurnedSpan<BLEND_MODE_SUBTRACT, TARGET_ALPHA>;
    case BLEND_MODE_MULTIPLY: return BlendTurnedSpan<BLEND_MODE_MULTIPLY, TARGET_ALPHA>;
    case BLEND_MODE_INVERT: return BlendTurnedSpan<BLEND_MODE_INVERT, TARGET_ALPHA>;
    default: return BlendTurnedSpan<BLEND_MODE_MULTIPLY_ALPHA, TARGET_ALPHA>;
  }
}

// Turned or sheared drawing: our own row sampler feeding the blend. With the
// mask screen in use the texels go through the masked kernel instead.
void CompositeTurned(const TexelSource& source, const AffineMap& map, const std::vector<Span>& spans, bool repeat,
                     const BlendSetup& setup, PixelBlock& target) {
  const bool bilinear = CurrentDrawState().bilinear;
  // See PixmanTransform: a point on a pixel boundary takes the pixel after it.
  const double nudge = bilinear ? 0.0 : 1.0 / 512;
  const double limit = 1e12;
  if (!(std::fabs(map.xx) < 32767 && std::fabs(map.xy) < 32767 && std::fabs(map.yx) < 32767 &&
        std::fabs(map.yy) < 32767)) {
    return;
  }
  const int64_t du = std::llround(map.xx * 65536);
  const int64_t dv = std::llround(map.yx * 65536);
  BlendSetup sampled = setup;
  sampled.forceOpaque = false;
  const bool masked = ActiveMaskScreen() != nullptr;
  TurnedSpan blend = target.hasAlpha ? TurnedSpanForMode<true>(setup.mode) : TurnedSpanForMode<false>(setup.mode);
  if (setup.mode == BLEND_MODE_NONE && CurrentDrawState().FullBright()) blend = CopyTurnedSpan;
#if defined(__SSE2__)
  if (CurrentDrawState().FullBright() && TurnedKernelLevel() >= TURNED_KERNEL_TWO) {
    using namespace affine_sampler;
    if (setup.mode == BLEND_MODE_ALPHA) blend = FastTurnedSpan<Over, OverTwo>;
    if (setup.mode == BLEND_MODE_ADD) blend = FastTurnedSpan<Add, AddTwo>;
    if (setup.mode == BLEND_MODE_SUBTRACT) blend = FastTurnedSpan<Subtract, SubtractTwo>;
    if (setup.mode == BLEND_MODE_MULTIPLY_ALPHA) blend = FastTurnedSpan<MultiplyAlpha, MultiplyAlphaTwo>;
  }
#endif
  for (const Span& span : spans) {
    const double x = span.x0 + 0.5;
    const double y = span.y + 0.5;
    const double u = map.xx * x + map.xy * y + map.x0 + nudge;
    const double v = map.yx * x + map.yy * y + map.y0 + nudge;
    if (!(std::fabs(u) < limit && std::fabs(v) < limit)) continue;
    const int32_t count = span.x1 - span.x0;
    const int64_t fixedU = RoundHalfAway(u * 65536);
    const int64_t fixedV = RoundHalfAway(v * 65536);
    if (masked) {
      uint32_t* texels = ScratchOf(GetScratch().texels, static_cast<std::size_t>(count));
      SampleRowInto(source, bilinear, repeat, fixedU, fixedV, du, dv, count,
                    [texels](int32_t i, uint32_t texel) { texels[i] = texel; });
      BlendRow(target, span.y, span.x0, span.x1, texels, 0, nullptr, sampled);
    } else {
      blend(source, bilinear, repeat, fixedU, fixedV, du, dv, count, target.Row(span.y) + span.x0, sampled);
    }
  }
  target.Touch();
}

}  // namespace

bool AffineMap::Invert(AffineMap* inverse) const {
  const double determinant = xx * yy - xy * yx;
  if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-12) return false;
  inverse->xx = yy / determinant;
  inverse->xy = -xy / determinant;
  inverse->yx = -yx / determinant;
  inverse->yy = xx / determinant;
  inverse->x0 = -(inverse->xx * x0 + inverse->xy * y0);
  inverse->y0 = -(inverse->yx * x0 + inverse->yy * y0);
  return true;
}

void CompositeRect(const TexelSource& original, int32_t x, int32_t y, bool transparent, const uint8_t* coverage) {
  PixelBlock& target = DrawTargetBlock();
  const TargetRect rect = CutToTarget(original, x, y, target);
  const int32_t left = rect.left;
  const int32_t top = rect.top;
  const int32_t right = rect.right;
  const int32_t bottom = rect.bottom;
  if (right <= left || bottom <= top) return;
  const TexelSource source = DetachFromTarget(original, target);
  const BlendSetup setup = MakeSetup(transparent, coverage != nullptr, source.hasAlpha, target);
  const int32_t op = PixmanOperator(setup, coverage != nullptr);
  if (op >= 0 && CompositeRows(source, op, setup.param, target, x, y, rect)) {
    // done by the row loops
  } else if (op >= 0) {
    pixman_image_t* image = WrapPixels(source.pixels, source.width, source.height, source.stride, source.hasAlpha);
    pixman_image_t* destination = WrapTarget(target);
    pixman_image_composite32(static_cast<pixman_op_t>(op), image, OpacityMaskFor(setup), destination, left - x, top - y,
                             0, 0, left, top, right - left, bottom - top);
    pixman_image_unref(destination);
    pixman_image_unref(image);
  } else {
    for (int32_t row = top; row < bottom; ++row) {
      const std::size_t sourceRow = static_cast<std::size_t>(row - y);
      const uint8_t* coverageRow = coverage != nullptr ? coverage + sourceRow * original.width + (left - x) : nullptr;
      BlendRow(target, row, left, right, source.pixels + sourceRow * source.stride + (left - x), 0, coverageRow, setup);
    }
  }
  target.Touch();
}

RectBatch::RectBatch(bool transparent) : target_(DrawTargetBlock()), transparent_(transparent) {
  const BlendSetup setup = MakeSetup(transparent, false, true, target_);
  op_ = PixmanOperator(setup, false);
  param_ = setup.param;
}

void RectBatch::Draw(const TexelSource& source, int32_t x, int32_t y) {
  const TargetRect rect = CutToTarget(source, x, y, target_);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const uint32_t* begin = target_.pixels.data();
  const bool inTarget = source.pixels >= begin && source.pixels < begin + target_.pixels.size();
  if (op_ < 0 || inTarget || !CompositeRows(source, op_, param_, target_, x, y, rect)) {
    CompositeRect(source, x, y, transparent_);
    return;
  }
  target_.Touch();
}

void CompositeMapped(const TexelSource& original, const AffineMap& targetToSource, const std::vector<Span>& spans,
                     bool repeat, bool transparent) {
  PixelBlock& target = DrawTargetBlock();
  if (spans.empty() || original.width <= 0 || original.height <= 0) return;
  const TexelSource source = DetachFromTarget(original, target);
  const BlendSetup setup = MakeSetup(transparent, false, source.hasAlpha, target);
  if (targetToSource.xy != 0 || targetToSource.yx != 0) {
    CompositeTurned(source, targetToSource, spans, repeat, setup, target);
    return;
  }
  const Bounds bounds = SpanBounds(spans);
  pixman_image_t* image =
      MappedSource(WrapPixels(source.pixels, source.width, source.height, source.stride, source.hasAlpha),
                   targetToSource, bounds.left, bounds.top, repeat, source.width, source.height);
  if (image == nullptr) return;
  const int32_t op = PixmanOperator(setup, false);
  if (op >= 0) {
    CompositeSpansWithPixman(static_cast<pixman_op_t>(op), image, OpacityMaskFor(setup), target, spans, bounds);
  } else {
    // Sampled into a temporary that is opaque wherever the source was.
    BlendSetup sampled = setup;
    sampled.forceOpaque = false;
    const int32_t width = bounds.right - bounds.left;
    uint32_t* texels = ScratchOf(GetScratch().texels, static_cast<std::size_t>(width) * STRIP_ROWS);
    pixman_image_t* temporary = WrapPixels(texels, width, STRIP_ROWS, width, true);
    ForEachStrip(spans, [&](std::size_t first, std::size_t last, int32_t stripTop) {
      SampleStrip(image, temporary, spans, first, last, bounds, stripTop);
      for (std::size_t i = first; i < last; ++i) {
        const Span& span = spans[i];
        const uint32_t* row = texels + static_cast<std::size_t>(span.y - stripTop) * width;
        BlendRow(target, span.y, span.x0, span.x1, row + (span.x0 - bounds.left), 0, nullptr, sampled);
      }
    });
    pixman_image_unref(temporary);
  }
  pixman_image_unref(image);
  target.Touch();
}

void CompositeSolid(uint32_t colour, const std::vector<Span>& spans) {
  PixelBlock& target = DrawTargetBlock();
  if (spans.empty()) return;
  const uint32_t solid = 0xFF000000u | (colour & 0x00FFFFFFu);
  const BlendSetup setup = MakeSetup(false, false, true, target);
  const int32_t op = PixmanOperator(setup, false);
  if (op >= 0) {
    // The colour already carries the parameter, as the kernel would apply it.
    const uint32_t param = setup.mode == BLEND_MODE_NONE ? 255 : setup.param;
    auto channel = [&](int32_t shift) {
      const uint32_t t = ((solid >> shift) & 255) * param + 128;
      return static_cast<uint16_t>(((t + (t >> 8)) >> 8) * 257);
    };
    const pixman_color_t fill{channel(16), channel(8), channel(0), channel(24)};
    pixman_image_t* image = pixman_image_create_solid_fill(&fill);
    CompositeSpansWithPixman(static_cast<pixman_op_t>(op), image, nullptr, target, spans, SpanBounds(spans));
    pixman_image_unref(image);
  } else {
    for (const Span& span : spans) BlendRow(target, span.y, span.x0, span.x1, nullptr, solid, nullptr, setup);
  }
  target.Touch();
}

void CompositeCoverage(int32_t x, int32_t y, const uint8_t* coverage, int32_t width, int32_t height, int32_t stride,
                       uint32_t colour) {
  PixelBlock& target = DrawTargetBlock();
  const int32_t left = std::max(x, 0);
  const int32_t top = std::max(y, 0);
  const int32_t right = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + width, target.width));
  const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{y} + height, target.height));
  if (right <= left || bottom <= top) return;
  const BlendSetup setup = MakeSetup(false, true, true, target);
  const uint32_t solid = 0xFF000000u | (colour & 0x00FFFFFFu);
  for (int32_t row = top; row < bottom; ++row) {
    const uint8_t* coverageRow = coverage + static_cast<std::size_t>(row - y) * stride + (left - x);
    BlendRow(target, row, left, right, nullptr, solid, coverageRow, setup);
  }
  target.Touch();
}

void CompositeCoverageMapped(const uint8_t* coverage, int32_t width, int32_t height, int32_t stride, uint32_t colour,
                             const AffineMap& targetToSource, const std::vector<Span>& spans) {
  PixelBlock& target = DrawTargetBlock();
  if (spans.empty() || width <= 0 || height <= 0) return;
  // pixman wants rows on 4-byte boundaries.
  const int32_t paddedStride = (width + 3) & ~3;
  const std::size_t sourceBytes = static_cast<std::size_t>(paddedStride) * height;
  const Bounds bounds = SpanBounds(spans);
  const int32_t boundsWidth = bounds.right - bounds.left;
  const int32_t sampleStride = (boundsWidth + 3) & ~3;
  uint8_t* scratch =
      ScratchOf(GetScratch().coverage, sourceBytes + static_cast<std::size_t>(sampleStride) * STRIP_ROWS);
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(scratch + static_cast<std::size_t>(y) * paddedStride, coverage + static_cast<std::size_t>(y) * stride,
                width);
  }
  uint8_t* samples = scratch + sourceBytes;
  pixman_image_t* image = MappedSource(
      pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(scratch), paddedStride),
      targetToSource, bounds.left, bounds.top, false, width, height);
  if (image == nullptr) return;
  pixman_image_t* temporary =
      pixman_image_create_bits(PIXMAN_a8, boundsWidth, STRIP_ROWS, reinterpret_cast<uint32_t*>(samples), sampleStride);
  const BlendSetup setup = MakeSetup(false, true, true, target);
  const uint32_t solid = 0xFF000000u | (colour & 0x00FFFFFFu);
  ForEachStrip(spans, [&](std::size_t first, std::size_t last, int32_t stripTop) {
    SampleStrip(image, temporary, spans, first, last, bounds, stripTop);
    for (std::size_t i = first; i < last; ++i) {
      const Span& span = spans[i];
      const uint8_t* row = samples + static_cast<std::size_t>(span.y - stripTop) * sampleStride;
      BlendRow(target, span.y, span.x0, span.x1, nullptr, solid, row + (span.x0 - bounds.left), setup);
    }
  });
  pixman_image_unref(temporary);
  pixman_image_unref(image);
  target.Touch();
}

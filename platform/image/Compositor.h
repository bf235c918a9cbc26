#pragma once
// The compositor: everything that puts pixels on the drawing target goes
// through here, through the draw state (blend mode and parameter, brightness,
// sampling) and the mask screen.
//
// Vocabulary: a *texel source* is a rectangle of premultiplied pixels to draw
// from; a *span* is a run of target pixels on one row (see Rasterizer.h); a
// *target-to-source map* takes a target pixel's centre (x + 0.5, y + 0.5) to
// the point of the source that it shows, in source pixels from the source's
// top-left corner (pixel i covers [i, i + 1)).
//
// The fonts code draws glyphs with CompositeCoverage (an 8-bit coverage
// bitmap in a colour) and, scaled or turned, with CompositeCoverageMapped or
// CompositeMapped (a premultiplied ARGB bitmap).
#include <cstdint>
#include <vector>

#include "platform/image/Rasterizer.h"
#include "platform/image/TexelOpacity.h"

struct TexelSource {
  const uint32_t* pixels = nullptr;  // the top-left pixel
  int32_t stride = 0;                // in pixels
  int32_t width = 0;
  int32_t height = 0;
  bool hasAlpha = true;  // false: every alpha counts as 255
  // The TEXELS_ kind of the texels where known (it then holds for any part
  // of them), else TEXELS_MIXED.
  uint8_t opacity = TEXELS_MIXED;
  // For a keyed source, where known: one byte per row, nonzero where the
  // row's texels are all opaque (else null).
  const uint8_t* opaqueRows = nullptr;
};

struct AffineMap {
  // source = (xx * x + xy * y + x0, yx * x + yy * y + y0) for target point (x, y)
  double xx = 1, xy = 0, x0 = 0;
  double yx = 0, yy = 1, y0 = 0;

  // The map that undoes this one; false when it cannot be undone.
  bool Invert(AffineMap* inverse) const;
  PointF Apply(PointF p) const { return PointF{xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0}; }
};

// The texel source of an image handle for a draw with the transparent flag:
// alpha images keep their alpha, the others their colour key when drawn
// transparent (with the kind of their texels, once known); otherwise alpha
// counts as 255 (except when copying onto a target with alpha). False for a
// dead handle or an empty image.
bool ImageTexelSource(int32_t image, bool transparent, TexelSource* source);

// An image's texel source as a batch of draws knows it (see BatchTexelSources).
struct KnownTexelSource {
  int32_t image = 0;
  uint64_t batch = 0;
  TexelSource source;
};

// The texel sources of a batch of draws with one transparent flag onto one
// target: each image is looked up once, unless its pixels are the target's
// or their kind is still being learned. Valid only while the batch's draws
// run (nothing else changes images then).
class BatchTexelSources {
 public:
  explicit BatchTexelSources(bool transparent);
  // The image's source, or null for a dead handle or an empty image.
  const TexelSource* Find(int32_t image) {
    const KnownTexelSource& known = known_[static_cast<uint32_t>(image) % KNOWN_SLOTS];
    if (known.image == image && known.batch == batch_) return &known.source;
    return LookUp(image);
  }

  // Images made one after another (the cells of a sheet) take slots one
  // after another: a row of map tiles from two sheets keeps them all.
  static constexpr uint32_t KNOWN_SLOTS = 256;

 private:
  const TexelSource* LookUp(int32_t image);

  KnownTexelSource* known_;  // KNOWN_SLOTS of them, kept from batch to batch
  bool transparent_;
  uint64_t batch_;
  TexelSource looked_;
};

struct ImageRecord;

// Per row of the image's area, 1 where a transparent draw reads only opaque
// texels; null while that is not known yet (see ImageRecord).
const std::vector<uint8_t>* ImageOpaqueRows(ImageRecord& record);

// Bounds of the drawing target as a clip box.
ClipBox TargetClipBox();

// Draws the source unscaled with its top-left pixel at (x, y). coverage, when
// given, holds one opacity per source pixel with the source's width as stride.
void CompositeRect(const TexelSource& source, int32_t x, int32_t y, bool transparent,
                   const uint8_t* coverage = nullptr);

struct PixelBlock;

// Many unscaled draws one after another in one draw state (a row of map
// tiles): the target and the blend are set up once, then each Draw gives
// CompositeRect's pixels.
class RectBatch {
 public:
  explicit RectBatch(bool transparent);
  void Draw(const TexelSource& source, int32_t x, int32_t y);

 private:
  PixelBlock& target_;
  bool transparent_;
  int32_t op_;
  uint32_t param_;
};

// Draws the source over the spans through a target-to-source map; repeat
// tiles the source, otherwise its edge pixels extend outwards.
void CompositeMapped(const TexelSource& source, const AffineMap& targetToSource, const std::vector<Span>& spans,
                     bool repeat, bool transparent);

// Fills the spans with a colour (0x00RRGGBB).
void CompositeSolid(uint32_t colour, const std::vector<Span>& spans);

// Draws an 8-bit coverage bitmap in a colour (0x00RRGGBB) with its top-left
// pixel at (x, y).
void CompositeCoverage(int32_t x, int32_t y, const uint8_t* coverage, int32_t width, int32_t height, int32_t stride,
                       uint32_t colour);

// The same through a target-to-source map over the spans (sampled as the
// draw mode says, edges extended).
void CompositeCoverageMapped(const uint8_t* coverage, int32_t width, int32_t height, int32_t stride, uint32_t colour,
                             const AffineMap& targetToSource, const std::vector<Span>& spans);

#pragma once
// The store behind the image handles: pixel blocks, the images that show a
// rectangle of one, and the drawing target.
//
// Vocabulary: a *block* owns pixels (premultiplied 0xAARRGGBB, stride = width).
// An *image* is a handle on a rectangle of a block; a derived image shares the
// block of its source, so new pixels in the block show in every image of it.
// A block without alpha keeps every alpha byte at 0xFF, unless it is keyed in
// place: then its pure black pixels are kept as 0, transparent, so that its
// pixels are their own colour-keyed form. Every draw that counts alpha as
// 255 reads them as they were; decoded pictures, which nothing draws onto,
// are kept so, and need no keyed copy beside them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/HandleTable.h"
#include "platform/image/PixelStore.h"
#include "platform/image/TexelOpacity.h"

struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct PixelBlock {
  int32_t width = 0;
  int32_t height = 0;
  PixelStore pixels;
  bool hasAlpha = false;
  bool keyedInPlace = false;
  // Bumped whenever the pixels change; cached derivatives compare it.
  uint64_t version = 0;
  // The colour-keyed copy (pure black made transparent) for transparent draws
  // of a block without alpha, valid while keyedVersion == version.
  std::vector<uint32_t> keyed;
  uint64_t keyedVersion = ~uint64_t{0};

  // Resizes to width x height filled with one value.
  void Reset(int32_t newWidth, int32_t newHeight, uint32_t fill);
  uint32_t* Row(int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const uint32_t* KeyedPixels();
  // The word kept for an opaque pixel written into the block.
  uint32_t Stored(uint32_t opaquePixel) const {
    return keyedInPlace && (opaquePixel & 0x00FFFFFFu) == 0 ? 0u : opaquePixel;
  }
  // Keys the pixels of a block without alpha in place, or puts every alpha
  // back to 0xFF; neither touches the version.
  void KeyInPlace();
  void Unkey();
  void Touch() { ++version; }
};

struct ImageRecord {
  std::shared_ptr<PixelBlock> block;
  PixelRect rect;        // the asked rectangle of a derived image
  bool derived = false;  // false: the image is the whole block, whatever its size
  bool screen = false;   // may be a drawing target
  // The TEXELS_ kind of the texels a transparent draw reads, valid while the
  // block's version is opacityVersion. It is looked for only once the pixels
  // held still from one transparent draw to the next (drawnVersion), so that
  // a screen drawn on between its draws does not pay for the look each time.
  uint8_t opacity = TEXELS_MIXED;
  uint64_t opacityVersion = ~uint64_t{0};
  uint64_t drawnVersion = ~uint64_t{0};
  // Per row of the area, 1 where all its texels are opaque, on the same
  // terms, for the versions opaqueRowsVersion and rowsAskedVersion.
  std::vector<uint8_t> opaqueRows;
  uint64_t opaqueRowsVersion = ~uint64_t{0};
  uint64_t rowsAskedVersion = ~uint64_t{0};

  // The rectangle shown now: the whole block, or the derived rectangle cut to
  // the block's present size (which may have changed by a re-creation).
  PixelRect Area() const {
    if (!derived) return PixelRect{0, 0, block->width, block->height};
    const int32_t left = std::clamp(rect.x, 0, block->width);
    const int32_t top = std::clamp(rect.y, 0, block->height);
    const int32_t right = std::clamp(rect.x + rect.width, left, block->width);
    const int32_t bottom = std::clamp(rect.y + rect.height, top, block->height);
    return PixelRect{left, top, right - left, bottom - top};
  }
};

// Images larger than this are refused (decoders, blank images, screens).
inline constexpr int32_t IMAGE_MAX_SIDE = 32768;
inline constexpr int64_t IMAGE_MAX_PIXELS = 64LL * 1024 * 1024;
bool IsAcceptableImageSize(int64_t width, int64_t height);

HandleTable<ImageRecord>& ImageTable();

// A new image handle for a whole block, or -1.
int32_t AddBlockImage(std::shared_ptr<PixelBlock> block, bool screen);

// The drawing target's block (the back buffer unless a screen is chosen).
PixelBlock& DrawTargetBlock();
// The back buffer's block (defined with the back buffer).
PixelBlock& BackBufferBlock();
// Makes the back buffer width x height, cleared to black, in memory of that
// many words lent to it (see PixelStore::Lend).
void MakeBackBufferIn(uint32_t* memory, int32_t width, int32_t height);
// Copies the rectangle (x1, y1)-(x2, y2) of the drawing target into the
// destination rectangle from its top-left corner, cut to both. A copy into a
// block without alpha keeps its alpha bytes at 0xFF.
int32_t CopyTargetRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, PixelBlock& dest, const PixelRect& destArea);

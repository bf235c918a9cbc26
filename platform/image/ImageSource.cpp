// Texel sources of image handles, with the kind of their texels found once
// their pixels held still.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/PlatformImage.h"
#include "platform/image/Compositor.h"
#include "platform/image/DrawState.h"
#include "platform/image/ImageStore.h"

namespace {

// The TEXELS_ kind of the texels a transparent draw of the record reads
// (see ImageRecord).
uint8_t TransparentOpacity(ImageRecord& record, const uint32_t* texels, int32_t stride, const PixelRect& area) {
  const uint64_t version = record.block->version;
  if (record.opacityVersion == version) return record.opacity;
  if (record.drawnVersion != version) {
    record.drawnVersion = version;
    return TEXELS_MIXED;
  }
  record.opacity = FindTexelOpacity(texels, stride, area.width, area.height);
  record.opacityVersion = version;
  return record.opacity;
}

// The texels a transparent draw of the record reads: its keyed copy for a
// block without alpha.
const uint32_t* TransparentTexels(ImageRecord& record, const PixelRect& area) {
  PixelBlock& block = *record.block;
  const uint32_t* base = block.hasAlpha ? block.pixels.data() : block.KeyedPixels();
  return base + static_cast<std::size_t>(area.y) * block.width + area.x;
}

}  // namespace

const std::vector<uint8_t>* ImageOpaqueRows(ImageRecord& record) {
  const uint64_t version = record.block->version;
  if (record.opaqueRowsVersion == version) return &record.opaqueRows;
  if (record.rowsAskedVersion != version) {
    record.rowsAskedVersion = version;
    return nullptr;
  }
  const PixelRect area = record.Area();
  const uint32_t* texels = TransparentTexels(record, area);
  record.opaqueRows.resize(static_cast<std::size_t>(std::max(area.height, 0)));
  for (int32_t y = 0; y < area.height; ++y) {
    const uint32_t* row = texels + static_cast<std::size_t>(y) * record.block->width;
    record.opaqueRows[static_cast<std::size_t>(y)] =
        FindTexelOpacity(row, record.block->width, area.width, 1) == TEXELS_OPAQUE ? 1 : 0;
  }
  record.opaqueRowsVersion = version;
  return &record.opaqueRows;
}

namespace {

bool RecordTexelSource(ImageRecord* record, bool transparent, TexelSource* source) {
  if (record == nullptr) return false;
  const PixelRect area = record->Area();
  if (area.width <= 0 || area.height <= 0) return false;
  PixelBlock& block = *record->block;
  const uint32_t* texels = transparent ? TransparentTexels(*record, area)
                                       : block.pixels.data() + static_cast<std::size_t>(area.y) * block.width + area.x;
  bool hasAlpha = true;
  uint8_t opacity = TEXELS_MIXED;
  if (transparent) {
    opacity = TransparentOpacity(*record, texels, block.width, area);
  } else {
    // Copying onto a target with alpha carries the alpha along; everything
    // else drawn without transparency is opaque.
    hasAlpha = block.hasAlpha && CurrentDrawState().blendMode == BLEND_MODE_NONE && DrawTargetBlock().hasAlpha;
  }
  source->pixels = texels;
  source->stride = block.width;
  source->width = area.width;
  source->height = area.height;
  source->hasAlpha = hasAlpha;
  source->opacity = opacity;
  // Rows known opaque (the clear under a distant view asks for them) are
  // copied rather than picked.
  const bool rowsKnown = record->opaqueRowsVersion == block.version;
  source->opaqueRows = opacity == TEXELS_KEYED && rowsKnown ? record->opaqueRows.data() : nullptr;
  return true;
}

}  // namespace

bool ImageTexelSource(int32_t image, bool transparent, TexelSource* source) {
  return RecordTexelSource(ImageTable().Find(image), transparent, source);
}

namespace {

// Kept from batch to batch so that a batch starts without clearing them; the
// batch number tells which are its own.
struct KnownSources {
  KnownTexelSource slots[BatchTexelSources::KNOWN_SLOTS];
  uint64_t batches = 0;
};

KnownSources& Known() {
  static auto* known = new KnownSources();
  return *known;
}

}  // namespace

BatchTexelSources::BatchTexelSources(bool transparent)
    : known_(Known().slots), transparent_(transparent), batch_(++Known().batches) {}

const TexelSource* BatchTexelSources::LookUp(int32_t image) {
  KnownTexelSource& known = known_[static_cast<uint32_t>(image) % KNOWN_SLOTS];
  ImageRecord* record = ImageTable().Find(image);
  if (!RecordTexelSource(record, transparent_, &looked_)) return nullptr;
  // Only what no draw of the batch can change is kept: the pixels of another
  // block than the target's, their kind known for this version.
  const bool settled = !transparent_ || record->opacityVersion == record->block->version;
  if (settled && record->block.get() != &DrawTargetBlock()) {
    known = KnownTexelSource{image, batch_, looked_};
    return &known.source;
  }
  return &looked_;
}

ClipBox TargetClipBox() {
  const PixelBlock& target = DrawTargetBlock();
  return ClipBox{0, 0, target.width, target.height};
}

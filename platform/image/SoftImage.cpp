// Soft images: pixel blocks in their own table that survive graphics resets,
// written by screen captures.
#include "platform/image/SoftImage.h"

#include <algorithm>

#include "platform/PlatformImage.h"
#include "platform/image/PackedPixels.h"

// Packed and plain pixels are never both kept: whatever PackPixels leaves in words becomes the
// content and the other form is emptied, so HasPlainPixels tells which form holds the pixels.
void SoftImage::Take(const uint32_t* pixels, int32_t stride) {
  PixelWords words;
  if (PackPixels(pixels, stride, block.width, block.height, words)) {
    packed = std::move(words);
    block.pixels = PixelWords();
  } else {
    block.pixels = std::move(words);
    packed = PixelWords();
  }
  block.Touch();
}

// Zero-filling width*height words first gives an unwritten image its all-zero pixels and gives
// UnpackPixels its buffer; packed is dropped afterwards, so later calls return at once.
PixelBlock& SoftImage::Plain() {
  if (HasPlainPixels()) return block;
  block.pixels.assign(static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height), 0u);
  UnpackPixels(packed, block.width, block.height, block.pixels.data());
  packed = PixelWords();
  return block;
}

// Works from either form without unpacking this image, so a packed capture stays packed.
void SoftImage::CopyPixelsTo(PixelBlock& out) const {
  if (HasPlainPixels()) {
    out.width = block.width;
    out.height = block.height;
    out.pixels = block.pixels;
    out.Touch();
    return;
  }
  out.Reset(block.width, block.height, 0u);
  UnpackPixels(packed, block.width, block.height, out.pixels.data());
}

// Leaked on purpose, like the image table.
HandleTable<SoftImage>& SoftImageTable() {
  static auto* table = new HandleTable<SoftImage>(HANDLE_KIND_SOFT_IMAGE);
  return *table;
}

int32_t PlatformMakeSoftImage(int32_t width, int32_t height) {
  if (!IsAcceptableImageSize(width, height)) return -1;
  auto soft = std::make_unique<SoftImage>();
  soft->block.width = width;
  soft->block.height = height;
  soft->block.hasAlpha = true;
  return SoftImageTable().Add(std::move(soft));
}

int32_t PlatformDeleteSoftImage(int32_t softImage) { return SoftImageTable().Remove(softImage) ? 0 : -1; }

int32_t PlatformDeleteAllSoftImages() {
  SoftImageTable().Clear();
  return 0;
}

// The corners may come in either order, and the whole test is done in 64 bits so the sums cannot
// overflow. Example: a 100 x 50 soft image with corners (110, 70) and (10, 20) on a 640 x 480
// target gives spans of 100 and 50 and ends at 110 and 70, all inside, so it is taken whole.
int32_t PlatformCaptureScreenToSoftImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t softImage) {
  SoftImage* soft = SoftImageTable().Find(softImage);
  if (soft == nullptr) return -1;
  const PixelBlock& target = DrawTargetBlock();
  const int32_t left = std::min(x1, x2);
  const int32_t top = std::min(y1, y2);
  // A rectangle that covers the whole soft image replaces it, packed straight
  // from the target; with alpha, the soft image takes the pixels as they are.
  const bool whole = left >= 0 && top >= 0 && int64_t{std::max(x1, x2)} - left >= soft->block.width &&
                     int64_t{std::max(y1, y2)} - top >= soft->block.height &&
                     int64_t{left} + soft->block.width <= target.width &&
                     int64_t{top} + soft->block.height <= target.height;
  if (whole) {
    soft->Take(target.pixels.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(target.width) + left,
               target.width);
    return 0;
  }
  // A partial capture overwrites only part of the image, so a packed image is unpacked first to
  // keep the rest.
  PixelBlock& plain = soft->Plain();
  return CopyTargetRect(x1, y1, x2, y2, plain, PixelRect{0, 0, plain.width, plain.height});
}

// An unknown handle gives -1; the new image gets a copy, so later captures do not change it.
int32_t PlatformCreateImageFromSoftImage(int32_t softImage) {
  const SoftImage* soft = SoftImageTable().Find(softImage);
  if (soft == nullptr) return -1;
  auto block = std::make_shared<PixelBlock>();
  block->hasAlpha = true;
  soft->CopyPixelsTo(*block);
  return AddBlockImage(std::move(block), false);
}

// Reading unpacks a packed image for good; the view's stride equals the width, and an unknown
// handle gives an empty view.
PlatformPixelView PlatformGetSoftImagePixels(int32_t softImage) {
  SoftImage* soft = SoftImageTable().Find(softImage);
  if (soft == nullptr) return PlatformPixelView{};
  const PixelBlock& block = soft->Plain();
  return PlatformPixelView{block.width, block.height, block.width, block.pixels.data()};
}

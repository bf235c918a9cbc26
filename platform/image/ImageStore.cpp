/*
 * Keeps images as records in one handle table, each holding a shared pixel block; a derived image
 * shares its parent's block and reads only a rectangle of it, so writes through either show in
 * both. A block keeps straight pixels and, on demand, a keyed copy rebuilt only when the block's
 * version has moved since the copy was made; a block keyed in place serves its own pixels instead.
 * Makers check sizes with IsAcceptableImageSize before allocating.
 */
#include "platform/image/ImageStore.h"

#include <algorithm>

#include "platform/PlatformImage.h"
#include "platform/movie/MoviePlayer.h"

void PixelBlock::Reset(int32_t newWidth, int32_t newHeight, uint32_t fill) {
  width = std::max(newWidth, 0);
  height = std::max(newHeight, 0);
  // Sides are clamped to zero first, so a negative request gives an empty block rather than a huge
  // size_t product.
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  keyedInPlace = false;
  // The keyed copy and its memory are dropped because the new fill is not keyed in place.
  keyed.clear();
  keyed.shrink_to_fit();
  Touch();
}

const uint32_t* PixelBlock::KeyedPixels() {
  if (keyedInPlace) return pixels.data();
  if (keyedVersion != version) {
    keyed.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // For example 0xFF000000 (opaque black) and 0x7F000000 both become 0, while 0xFF000001 is
      // kept.
      keyed[i] = (pixels[i] & 0x00FFFFFFu) == 0 ? 0u : pixels[i];
    }
    keyedVersion = version;
  }
  return keyed.data();
}

void PixelBlock::KeyInPlace() {
  keyedInPlace = true;
  for (uint32_t& pixel : pixels) pixel = Stored(pixel);
  keyed.clear();
  keyed.shrink_to_fit();
}

void PixelBlock::Unkey() {
  keyedInPlace = false;
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
}

bool IsAcceptableImageSize(int64_t width, int64_t height) {
  // The product is reached only once both sides are positive and within IMAGE_MAX_SIDE, and it is
  // taken in 64 bits.
  return width > 0 && height > 0 && width <= IMAGE_MAX_SIDE && height <= IMAGE_MAX_SIDE &&
         width * height <= IMAGE_MAX_PIXELS;
}

// Leaked on purpose: game objects built before main() and destroyed after it
// delete their images, so the tables must outlive every static destructor.
HandleTable<ImageRecord>& ImageTable() {
  static auto* table = new HandleTable<ImageRecord>(HANDLE_KIND_IMAGE);
  return *table;
}

int32_t AddBlockImage(std::shared_ptr<PixelBlock> block, bool screen) {
  auto record = std::make_unique<ImageRecord>();
  record->block = std::move(block);
  record->screen = screen;
  return ImageTable().Add(std::move(record));
}

int32_t PlatformDeriveImage(int32_t x, int32_t y, int32_t width, int32_t height, int32_t source) {
  const ImageRecord* parent = ImageTable().Find(source);
  if (parent == nullptr || width <= 0 || height <= 0) return -1;
  const PixelRect area = parent->Area();
  // In parent coordinates, cut to the parent; kept as block coordinates.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  // Example: a parent area at block (10, 20), 100 by 50, asked for x -5, y 5, width 30, height
  // 100, gives left 0, top 5, right 25, bottom 50, so rect (10, 25, 25, 45). The 64-bit sums keep
  // x + width from overflowing.
  const int64_t right = std::min<int64_t>(int64_t{x} + width, area.width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + height, area.height);
  if (right <= left || bottom <= top) return -1;
  auto record = std::make_unique<ImageRecord>();
  record->block = parent->block;
  record->derived = true;
  record->rect = PixelRect{area.x + static_cast<int32_t>(left), area.y + static_cast<int32_t>(top),
                           static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
  return ImageTable().Add(std::move(record));
}

int32_t PlatformGetImageSize(int32_t image, int32_t* width, int32_t* height) {
  const ImageRecord* record = ImageTable().Find(image);
  if (record == nullptr) return -1;
  const PixelRect area = record->Area();
  if (width != nullptr) *width = area.width;
  if (height != nullptr) *height = area.height;
  return 0;
}

int32_t PlatformGetImageHandleCount() { return ImageTable().Count(); }

int32_t PlatformMakeImage(int32_t width, int32_t height, int32_t /*flags*/) {
  if (!IsAcceptableImageSize(width, height)) return -1;
  auto block = std::make_shared<PixelBlock>();
  block->Reset(width, height, 0xFF000000u);
  return AddBlockImage(std::move(block), false);
}

int32_t PlatformMakeScreenImage(int32_t width, int32_t height, int32_t withAlpha) {
  if (!IsAcceptableImageSize(width, height)) return -1;
  auto block = std::make_shared<PixelBlock>();
  block->hasAlpha = withAlpha != 0;
  // A screen with alpha starts fully transparent; any other block starts opaque black.
  block->Reset(width, height, block->hasAlpha ? 0u : 0xFF000000u);
  return AddBlockImage(std::move(block), true);
}

int32_t PlatformDeleteImage(int32_t image) {
  ForgetMovie(image);
  return ImageTable().Remove(image) ? 0 : -1;
}

int32_t PlatformDeleteAllImages(int32_t /*flags*/) {
  ForgetAllMovies();
  ImageTable().Clear();
  return 0;
}

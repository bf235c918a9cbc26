// Images from files and from file bytes in memory, and new pixels for an
// existing image.
#include <algorithm>
#include <vector>

#include "platform/PlatformFile.h"
#include "platform/PlatformImage.h"
#include "platform/image/ImageDecode.h"
#include "platform/image/ImageStore.h"
#include "platform/image/PixelMath.h"
#include "platform/movie/MoviePlayer.h"

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
  return PlatformReadWholeFile(path, bytes, IMAGE_FILE_MAX_BYTES);
}

namespace {

// Hands the decoded pixels to a new block, premultiplied in place, or keyed
// in place when they have no alpha (premultiplying leaves those as they are).
std::shared_ptr<PixelBlock> BlockFromDecoded(DecodedImage& image) {
  auto block = std::make_shared<PixelBlock>();
  block->width = image.width;
  block->height = image.height;
  block->hasAlpha = image.hasAlpha;
  block->pixels = std::move(image.pixels);
  if (block->hasAlpha) {
    for (uint32_t& pixel : block->pixels) pixel = Premultiply(pixel);
  } else {
    block->KeyInPlace();
  }
  return block;
}

std::shared_ptr<PixelBlock> DecodeToBlock(const void* bytes, std::size_t size) {
  DecodedImage image;
  if (!DecodeImage(static_cast<const uint8_t*>(bytes), size, &image)) return nullptr;
  return BlockFromDecoded(image);
}

// Puts decoded pixels into an image: the whole block of a plain image (its
// size may change; derived images are cut to it), or the rectangle of a
// derived one.
int32_t ReplacePixels(const void* bytes, std::size_t size, int32_t image) {
  ImageRecord* record = ImageTable().Find(image);
  if (record == nullptr) return -1;
  std::shared_ptr<PixelBlock> decoded = DecodeToBlock(bytes, size);
  if (decoded == nullptr) return -1;
  PixelBlock& block = *record->block;
  if (!record->derived) {
    // Drawing keeps a screen's black opaque: its pixels stay plain.
    if (record->screen && decoded->keyedInPlace) decoded->Unkey();
    block.width = decoded->width;
    block.height = decoded->height;
    block.hasAlpha = decoded->hasAlpha;
    block.keyedInPlace = decoded->keyedInPlace;
    block.pixels = std::move(decoded->pixels);
    block.keyed = std::vector<uint32_t>();
    block.Touch();
    return 0;
  }
  const PixelRect area = record->Area();
  const int32_t width = std::min(area.width, decoded->width);
  const int32_t height = std::min(area.height, decoded->height);
  const uint32_t opaque = block.hasAlpha ? 0u : 0xFF000000u;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* in = decoded->Row(y);
    uint32_t* out = block.Row(area.y + y) + area.x;
    for (int32_t x = 0; x < width; ++x) out[x] = block.Stored(in[x] | opaque);
  }
  block.Touch();
  return 0;
}

}  // namespace

int32_t PlatformCreateImageFromMemory(const void* bytes, std::size_t size, int32_t /*flags*/) {
  std::shared_ptr<PixelBlock> block = DecodeToBlock(bytes, size);
  return block == nullptr ? -1 : AddBlockImage(std::move(block), false);
}

int32_t PlatformLoadImage(const std::string& path, int32_t flags) {
  if (IsMovieImagePath(path)) return OpenMovieImage(path);
  std::vector<uint8_t> bytes;
  if (!ReadImageFile(path, bytes)) return -1;
  return PlatformCreateImageFromMemory(bytes.data(), bytes.size(), flags);
}

int32_t PlatformRecreateImageFromMemory(const void* bytes, std::size_t size, int32_t image) {
  return ReplacePixels(bytes, size, image);
}

int32_t PlatformReloadImage(const std::string& path, int32_t image, int32_t /*flags*/) {
  std::vector<uint8_t> bytes;
  if (ImageTable().Find(image) == nullptr || !ReadImageFile(path, bytes)) return -1;
  return ReplacePixels(bytes.data(), bytes.size(), image);
}

int32_t PlatformLoadBlendImage(const std::string& path) {
  std::vector<uint8_t> bytes;
  DecodedImage image;
  if (!ReadImageFile(path, bytes) || !DecodeImage(bytes.data(), bytes.size(), &image)) return -1;
  // Only the blue byte of a rule image counts; keep it as an opaque grey.
  for (uint32_t& pixel : image.pixels) pixel = 0xFF000000u | ((pixel & 0xFFu) * 0x010101u);
  image.hasAlpha = false;
  return AddBlockImage(BlockFromDecoded(image), false);
}

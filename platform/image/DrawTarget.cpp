// The drawing target, clearing it, and copies out of it.
#include <algorithm>
#include <cstring>

#include "platform/PlatformImage.h"
#include "platform/image/ImageStore.h"

namespace {

// The chosen screen; a handle that died since falls back to the back buffer.
int32_t& ChosenScreen() {
  static int32_t screen = DRAW_SCREEN_BACK;
  return screen;
}

ImageRecord* ChosenScreenRecord() {
  int32_t& screen = ChosenScreen();
  if (screen == DRAW_SCREEN_BACK) return nullptr;
  ImageRecord* record = ImageTable().Find(screen);
  if (record == nullptr) screen = DRAW_SCREEN_BACK;
  return record;
}

}  // namespace

int32_t CopyTargetRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, PixelBlock& dest, const PixelRect& destArea) {
  PixelBlock& source = DrawTargetBlock();
  // Pixel (i, j) of the destination takes target pixel (sx + i, sy + j).
  const int64_t sx = std::min(x1, x2);
  const int64_t sy = std::min(y1, y2);
  const int64_t i0 = std::max<int64_t>(0, -sx);
  const int64_t j0 = std::max<int64_t>(0, -sy);
  const int64_t i1 = std::min({int64_t{std::max(x1, x2)} - sx, int64_t{destArea.width}, source.width - sx});
  const int64_t j1 = std::min({int64_t{std::max(y1, y2)} - sy, int64_t{destArea.height}, source.height - sy});
  if (i1 <= i0 || j1 <= j0) return 0;
  const uint32_t alphaFill = (dest.hasAlpha || !source.hasAlpha) ? 0u : 0xFF000000u;
  std::vector<uint32_t> row(static_cast<std::size_t>(i1 - i0));
  for (int64_t j = j0; j < j1; ++j) {
    // Through a row buffer: source and destination may be one block.
    const uint32_t* in = source.Row(static_cast<int32_t>(sy + j)) + (sx + i0);
    std::memcpy(row.data(), in, row.size() * sizeof(uint32_t));
    uint32_t* out = dest.Row(static_cast<int32_t>(destArea.y + j)) + (destArea.x + i0);
    for (std::size_t i = 0; i < row.size(); ++i) out[i] = row[i] | alphaFill;
  }
  dest.Touch();
  return 0;
}

PixelBlock& DrawTargetBlock() {
  ImageRecord* record = ChosenScreenRecord();
  return record == nullptr ? BackBufferBlock() : *record->block;
}

int32_t PlatformSetDrawScreen(int32_t screen) {
  if (screen == DRAW_SCREEN_BACK) {
    ChosenScreen() = DRAW_SCREEN_BACK;
    return 0;
  }
  const ImageRecord* record = ImageTable().Find(screen);
  if (record == nullptr || !record->screen || record->derived) return -1;
  ChosenScreen() = screen;
  return 0;
}

int32_t PlatformGetDrawScreen() {
  ChosenScreenRecord();
  return ChosenScreen();
}

int32_t PlatformClearDrawScreen() {
  PixelBlock& target = DrawTargetBlock();
  std::fill(target.pixels.begin(), target.pixels.end(), target.hasAlpha ? 0u : 0xFF000000u);
  target.Touch();
  return 0;
}

int32_t PlatformCaptureScreenToImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image,
                                     int32_t /*clientArea*/) {
  ImageRecord* record = ImageTable().Find(image);
  if (record == nullptr) return -1;
  return CopyTargetRect(x1, y1, x2, y2, *record->block, record->Area());
}

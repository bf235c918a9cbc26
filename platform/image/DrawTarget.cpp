// The drawing target, clearing it, and copies out of it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/PlatformImage.h"
#include "platform/image/Compositor.h"
#include "platform/image/DrawState.h"
#include "platform/image/ImageStore.h"
#include "platform/image/MaskScreen.h"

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

// The C library's wide-character fill stores 32-bit words at memset's speed
// (a plain loop runs at about half of it on a frame that leaves the cache).
void FillPixels(uint32_t* pixels, std::size_t count, uint32_t value) {
  if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
    std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(value), count);
  } else {
    std::fill(pixels, pixels + count, value);
  }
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
    for (std::size_t i = 0; i < row.size(); ++i) out[i] = dest.Stored(row[i] | alphaFill);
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
  FillPixels(target.pixels.data(), target.pixels.size(), target.hasAlpha ? 0u : 0xFF000000u);
  target.Touch();
  return 0;
}

int32_t PlatformClearDrawScreenUnder(int32_t image, int32_t originY) {
  PixelBlock& target = DrawTargetBlock();
  const uint32_t value = target.hasAlpha ? 0u : 0xFF000000u;
  ImageRecord* record = ImageTable().Find(image);
  const std::vector<uint8_t>* opaqueRows = record != nullptr ? ImageOpaqueRows(*record) : nullptr;
  const int32_t height = record != nullptr ? record->Area().height : 0;
  // Dimmed or masked drawing, or an image in the target itself, may not
  // replace what lies below.
  const bool known = opaqueRows != nullptr && height > 0 && record->Area().width >= target.width &&
                     record->block.get() != &target && CurrentDrawState().FullBright() && ActiveMaskScreen() == nullptr;
  auto covered = [&](int32_t y) {
    if (!known || y >= height) return false;
    const int64_t row = (int64_t{y} - originY) % height;
    return (*opaqueRows)[static_cast<std::size_t>(row < 0 ? row + height : row)] != 0;
  };
  // Runs of rows to clear, each one fill.
  for (int32_t y = 0; y < target.height;) {
    if (covered(y)) {
      ++y;
      continue;
    }
    int32_t end = y + 1;
    while (end < target.height && !covered(end)) ++end;
    FillPixels(target.Row(y), static_cast<std::size_t>(end - y) * target.width, value);
    y = end;
  }
  target.Touch();
  return record != nullptr ? 0 : -1;
}

int32_t PlatformCaptureScreenToImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image,
                                     int32_t /*clientArea*/) {
  ImageRecord* record = ImageTable().Find(image);
  if (record == nullptr) return -1;
  return CopyTargetRect(x1, y1, x2, y2, *record->block, record->Area());
}

// The image filters, which work on a private copy of the picture's image so
// that other pictures showing the same file keep it unfiltered.
#include <algorithm>

#include "platform/PlatformImage.h"
#include "platform/Saturating.h"
#include "presentation/Game_Picture.h"

namespace {

enum ImageFilterKind : int32_t {
  FILTER_HSB_RELATIVE = 0,
  FILTER_HSB_ABSOLUTE = 1,
  FILTER_BLUR = 2,
  FILTER_INVERT = 3,
  FILTER_LEVELS = 5,
};

}  // namespace

void Game_Picture::DeriveCells() {
  live.patternHandles.clear();
  for (int32_t y = 0; y < saved.divisionY; ++y) {
    for (int32_t x = 0; x < saved.divisionX; ++x) {
      live.patternHandles.push_back(PlatformDeriveImage(x * saved.cellWidth.target, y * saved.cellHeight.target,
                                                        saved.cellWidth.target, saved.cellHeight.target,
                                                        live.imageHandle));
    }
  }
}

// The filter copy is an image of this picture alone, drawn from the shared
// one; its cells are derived from it, so every cell shows the filtered image.
// The shared cells are kept aside, never deleted: other pictures draw them.
void Game_Picture::PrepareFilterCopy() {
  if (live.filterCopyHandle != -1) return;
  int32_t acrossCells = saved.isFramePicture ? 3 : saved.divisionX;
  int32_t downCells = saved.isFramePicture ? 3 : saved.divisionY;
  if (static_cast<int64_t>(acrossCells) * downCells != static_cast<int64_t>(live.patternHandles.size())) {
    // The loader kept one cell (a division larger than the image).
    acrossCells = downCells = 1;
  }
  const int32_t withAlpha = saved.captureSource >= PICTURE_CAPTURE_MAP ? 0 : 1;
  const int32_t copy =
      PlatformMakeScreenImage(saved.cellWidth.target * acrossCells, saved.cellHeight.target * downCells, withAlpha);
  if (copy == -1) return;
  const int32_t target = PlatformGetDrawScreen();
  PlatformSetDrawScreen(copy);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  PlatformDrawImage(0, 0, live.imageHandle, 1);
  PlatformSetDrawScreen(target);
  live.unfilteredHandle = live.imageHandle;
  live.unfilteredPatterns = live.patternHandles;
  live.imageHandle = live.filterCopyHandle = copy;
  const int32_t savedX = saved.divisionX;
  const int32_t savedY = saved.divisionY;
  saved.divisionX = acrossCells;
  saved.divisionY = downCells;
  DeriveCells();
  saved.divisionX = savedX;
  saved.divisionY = savedY;
}

void Game_Picture::ApplyImageFilter(const std::vector<int32_t>& filter) {
  if (saved.isStringPicture || saved.shapeKind >= 0 || filter.empty()) return;
  PrepareFilterCopy();
  if (live.filterCopyHandle == -1) return;
  auto value = [&](size_t i) { return i < filter.size() ? filter[i] : 0; };
  const int32_t first = value(1), second = value(2), third = value(3), fourth = value(4);
  switch (filter[0]) {
    case FILTER_HSB_RELATIVE:
      PlatformFilterImage(live.imageHandle, IMAGE_FILTER_HSB, 0, (first % 360 + 180) % 360 - 180, second, third);
      break;
    case FILTER_HSB_ABSOLUTE: PlatformFilterImage(live.imageHandle, IMAGE_FILTER_HSB, 1, first, second, third); break;
    case FILTER_BLUR: {
      const int32_t width = first <= 7 ? 8 : first <= 11 ? 16 : 32;
      // Strengths past the first 16 grow with the value, held to the int32 range.
      const int32_t strength = SaturatingMultiply32(std::clamp(first, 0, 16) * 10, SaturatingAdd32(first, 1));
      PlatformFilterImage(live.imageHandle, IMAGE_FILTER_GAUSS, width, strength);
      break;
    }
    case FILTER_INVERT: PlatformFilterImage(live.imageHandle, IMAGE_FILTER_INVERT); break;
    case FILTER_LEVELS:
      PlatformFilterImage(live.imageHandle, IMAGE_FILTER_LEVEL, std::clamp(first, 0, 255), std::clamp(second, 0, 255),
                          100, std::clamp(third, 0, 255), std::clamp(fourth, 0, 255));
      break;
    default: break;
  }
}

void Game_Picture::DropFilterCopy() {
  live.DropFilterCopy();
  saved.imageFilters.clear();
}

void Game_Picture::DropImageFilters() {
  DropFilterCopy();
  if (live.patternHandles.empty()) DeriveCells();
}

void Game_Picture::ReapplyImageFilters() {
  const std::vector<std::vector<int32_t>> filters = saved.imageFilters;
  for (const std::vector<int32_t>& filter : filters) ApplyImageFilter(filter);
}

#include "presentation/Game_Picture.h"

#include "core/Globals.h"
#include "platform/PlatformImage.h"

Game_Picture::Game_Picture(const Game_Picture& other) : Game_PictureRecord(other) { CopyFrom(other); }

Game_Picture::Game_Picture(Game_Picture&& other) noexcept : Game_PictureRecord(std::move(other)) {
  other.filterCopyHandle = -1;
}

Game_Picture& Game_Picture::operator=(const Game_Picture& other) {
  if (this == &other) return *this;
  DeleteFilterCopy();
  Game_PictureRecord::operator=(other);
  CopyFrom(other);
  return *this;
}

Game_Picture& Game_Picture::operator=(Game_Picture&& other) noexcept {
  if (this == &other) return *this;
  DeleteFilterCopy();
  Game_PictureRecord::operator=(std::move(other));
  other.filterCopyHandle = -1;
  return *this;
}

Game_Picture::~Game_Picture() { DeleteFilterCopy(); }

// The filter copy and its cells stay with the original: the copy shows the
// shared image underneath.
void Game_Picture::CopyFrom(const Game_Picture& other) {
  if (other.filterCopyHandle == -1) return;
  imageHandle = other.unfilteredHandle;
  patternHandles = other.unfilteredPatterns;
  filterCopyHandle = -1;
  unfilteredHandle = -1;
  unfilteredPatterns.clear();
}

void Game_Picture::DeleteFilterCopy() {
  if (filterCopyHandle == -1) return;
  for (const int32_t cell : patternHandles) PlatformDeleteImage(cell);
  PlatformDeleteImage(filterCopyHandle);
  filterCopyHandle = -1;
}

void Game_Picture::DropFilterCopy() {
  if (filterCopyHandle == -1) return;
  DeleteFilterCopy();
  imageHandle = unfilteredHandle;
  patternHandles = unfilteredPatterns;
  unfilteredHandle = -1;
  unfilteredPatterns.clear();
}

void Game_Picture::TickTimer() {
  changeTimer -= gFrameTicks;
  if (changeTimer < 0) changeTimer = -1;
}

int32_t Game_Picture::Interpolate(int32_t target, int32_t start) const {
  const int64_t timer = changeTimer < 0 ? 0 : changeTimer;
  const int64_t total = changeTotal < 1 ? 1 : changeTotal;
  return static_cast<int32_t>(target + (static_cast<int64_t>(start) - target) * timer / total);
}

double Game_Picture::Interpolate(double target, double start) const {
  const double timer = changeTimer < 0 ? 0 : changeTimer;
  const double total = changeTotal < 1 ? 1 : changeTotal;
  return target + (start - target) * timer / total;
}

int32_t PictureColorOffset(int32_t percent) { return static_cast<int32_t>((percent - 100) * 2.55); }

std::array<int32_t, 3> PictureColorOffsets(int32_t colorCode) {
  return {PictureColorOffset(ColorCodeChannel(colorCode, 0)), PictureColorOffset(ColorCodeChannel(colorCode, 1)),
          PictureColorOffset(ColorCodeChannel(colorCode, 2))};
}

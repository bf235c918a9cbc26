/*
 * Keeps a picture's private filter copy apart from the shared image it was made from, and gives
 * the picture its change timing and colour offsets. While filterCopyHandle is set, imageHandle and
 * patternHandles show the copy, and unfilteredHandle and unfilteredPatterns keep the shared ones.
 * Copying gives the new object the shared ones, moving takes the copy over, and destruction
 * deletes it. Interpolate blends start toward target as the change timer counts down.
 */
#include "presentation/Game_Picture.h"

#include "core/Globals.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"

// Without CopyFrom both objects would hold the same filter copy, and each destructor would delete
// it.
Game_PictureLive::Game_PictureLive(const Game_PictureLive& other) : Game_PictureLiveFields(other) { CopyFrom(other); }

Game_PictureLive::Game_PictureLive(Game_PictureLive&& other) noexcept : Game_PictureLiveFields(std::move(other)) {
  // The source gives up the copy, so its destructor deletes nothing the new object now holds.
  other.filterCopyHandle = -1;
}

Game_PictureLive& Game_PictureLive::operator=(const Game_PictureLive& other) {
  if (this == &other) return *this;
  DeleteFilterCopy();
  Game_PictureLiveFields::operator=(other);
  CopyFrom(other);
  return *this;
}

Game_PictureLive& Game_PictureLive::operator=(Game_PictureLive&& other) noexcept {
  if (this == &other) return *this;
  DeleteFilterCopy();
  Game_PictureLiveFields::operator=(std::move(other));
  other.filterCopyHandle = -1;
  return *this;
}

Game_PictureLive::~Game_PictureLive() { DeleteFilterCopy(); }

// The filter copy and its cells stay with the original: the copy shows the
// shared image underneath.
void Game_PictureLive::CopyFrom(const Game_PictureLive& other) {
  if (other.filterCopyHandle == -1) return;
  imageHandle = other.unfilteredHandle;
  patternHandles = other.unfilteredPatterns;
  filterCopyHandle = -1;
  unfilteredHandle = -1;
  unfilteredPatterns.clear();
}

void Game_PictureLive::DeleteFilterCopy() {
  if (filterCopyHandle == -1) return;
  for (const int32_t cell : patternHandles) PlatformDeleteImage(cell);
  PlatformDeleteImage(filterCopyHandle);
  filterCopyHandle = -1;
}

void Game_PictureLive::DropFilterCopy() {
  if (filterCopyHandle == -1) return;
  DeleteFilterCopy();
  imageHandle = unfilteredHandle;
  patternHandles = unfilteredPatterns;
  unfilteredHandle = -1;
  unfilteredPatterns.clear();
}

void Game_Picture::TickTimer() {
  // A change of a negative frame count ends at once.
  saved.changeTimer = SaturatingSubtract32(saved.changeTimer, gFrameTicks);
  if (saved.changeTimer < 0) saved.changeTimer = -1;
}

int32_t Game_Picture::Interpolate(int32_t target, int32_t start) const {
  // Timer 5 of total 10, start 0 and target 100 give 100 - 100 * 5 / 10 = 50. A timer of 0 or less
  // gives the target, and a total below 1 counts as 1 so nothing divides by zero.
  const int64_t timer = saved.changeTimer < 0 ? 0 : saved.changeTimer;
  const int64_t total = saved.changeTotal < 1 ? 1 : saved.changeTotal;
  return static_cast<int32_t>(target + (static_cast<int64_t>(start) - target) * timer / total);
}

double Game_Picture::Interpolate(double target, double start) const {
  const double timer = saved.changeTimer < 0 ? 0 : saved.changeTimer;
  const double total = saved.changeTotal < 1 ? 1 : saved.changeTotal;
  return target + (start - target) * timer / total;
}

// 150 gives 50 * 2.55 = 127.5, truncated to 127; 100 gives 0 and 0 gives -255.
int32_t PictureColorOffset(int32_t percent) { return static_cast<int32_t>((percent - 100) * 2.55); }

std::array<int32_t, 3> PictureColorOffsets(int32_t colorCode) {
  return {PictureColorOffset(ColorCodeChannel(colorCode, 0)), PictureColorOffset(ColorCodeChannel(colorCode, 1)),
          PictureColorOffset(ColorCodeChannel(colorCode, 2))};
}

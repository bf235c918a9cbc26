/*
 * Turns the basic screen settings into drawing geometry: the scale, the chip size, the scaled
 * screen size and the frame ticks, with fixed fallbacks for values outside their range.
 */
#include "app/ScreenGeometry.h"

#include <algorithm>

ScreenGeometry ComputeScreenGeometry(const BasicScreenSettings& basic, int32_t currentChipSize) {
  ScreenGeometry geometry;
  geometry.screenScale = std::max(1, basic.screenScale);
  if (basic.customScreenSize == 1 && basic.screenWidth == 320 && basic.screenHeight == 240) {
    // For example, a 320 x 240 game with scale 1 is drawn at 640 x 480.
    geometry.screenScale = 2;
  }
  const int32_t chip = basic.chipSize;
  geometry.chipSize = (chip == 16 || chip == 32 || chip == 40 || chip == 48) ? chip : currentChipSize;
  geometry.screenWidth = basic.screenWidth * geometry.screenScale;
  geometry.screenHeight = basic.screenHeight * geometry.screenScale;
  geometry.frameTicks = FrameTicksForRate(basic.frameRate);
  return geometry;
}

// For example, rate 30 gives 2 ticks, rate 0 gives 60, and rate 45 gives 1 by integer division.
int32_t FrameTicksForRate(int32_t frameRate) { return 60 / std::clamp(frameRate, 1, 60); }

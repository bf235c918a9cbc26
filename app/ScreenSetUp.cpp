/*
 * Copies gBasicData's screen fields into BasicScreenSettings for ComputeScreenGeometry, which
 * changes no global. Only ApplyScreenGeometry then writes the result into the drawing globals.
 */
#include "app/ScreenSetUp.h"

#include "core/Globals.h"
#include "data/Game_BasicData.h"

ScreenGeometry ComputeBasicDataScreenGeometry() {
  BasicScreenSettings basic;
  basic.chipSize = gBasicData.ChipSize();
  basic.frameRate = gBasicData.FrameRate();
  basic.customScreenSize = gBasicData.CustomScreenSize();
  basic.screenScale = gBasicData.ScreenScale();
  basic.screenWidth = gBasicData.ScreenWidth();
  basic.screenHeight = gBasicData.ScreenHeight();
  // gChipSize is the fallback, so an unknown chip size leaves it unchanged once the result is
  // applied.
  return ComputeScreenGeometry(basic, gChipSize);
}

void ApplyScreenGeometry(const ScreenGeometry& geometry) {
  gScreenScale = geometry.screenScale;
  gChipSize = geometry.chipSize;
  gScreenWidth = geometry.screenWidth;
  gScreenHeight = geometry.screenHeight;
  gFrameTicks = geometry.frameTicks;
}

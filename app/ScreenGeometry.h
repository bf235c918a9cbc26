#pragma once
// The drawing size, chip size and frame timing that start-up derives from the
// game's basic data.
#include <cstdint>

struct BasicScreenSettings {
  int32_t chipSize = 32;
  int32_t frameRate = 60;
  int32_t customScreenSize = 0;
  int32_t screenScale = 1;
  int32_t screenWidth = 640;  // the game's size before scaling
  int32_t screenHeight = 480;
};

struct ScreenGeometry {
  int32_t screenScale = 1;
  int32_t chipSize = 32;
  int32_t screenWidth = 640;  // drawing size: the game's size times the scale
  int32_t screenHeight = 480;
  int32_t frameTicks = 1;
};

// A chip size other than 16, 32, 40 or 48 keeps currentChipSize. A scale below
// 1 counts as 1; a 320 x 240 game with the custom size on is drawn twice as large.
ScreenGeometry ComputeScreenGeometry(const BasicScreenSettings& basic, int32_t currentChipSize);

// Ticks of 1/60 s per game frame: 60 divided by the frame rate, the rate taken
// as 1 when below 1 and as 60 when above (so the result is 1 to 60, never 0).
int32_t FrameTicksForRate(int32_t frameRate);

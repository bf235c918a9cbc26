#pragma once
// What the map scene's drawing records share: the map zoom as a transform of
// game-pixel positions, and the drawing of an image over a game-pixel box at
// the screen scale.
#include <cstdint>

#include "platform/Saturating.h"
#include "platform/WholePeriods.h"

// The map zoom of this frame: every position v becomes
// v + (v - centre) * (percent - 100) / 100; a percent of 0 counts as 1.
struct MapZoom {
  int32_t percent = 100;
  int32_t centreX = 0;
  int32_t centreY = 0;

  bool IsIdentity() const { return percent == 100; }
  int32_t X(int32_t v) const { return Apply(v, centreX); }
  int32_t Y(int32_t v) const { return Apply(v, centreY); }
  int32_t Apply(int32_t v, int32_t centre) const {
    return SaturateToInt32(v + (static_cast<int64_t>(v) - centre) * (percent - 100) / 100);
  }
};

MapZoom CurrentMapZoom();

// The logical screen size (the drawing size over the screen scale).
int32_t LogicalScreenWidth();
int32_t LogicalScreenHeight();

// Draws image over the game-pixel box [left, right) x [top, bottom): plainly
// at (left, top) when the scale is 1 and plain is true, else stretched to
// the box times the screen scale.
void DrawMapImage(int32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom, bool plain);
// The rectangle (sourceX, sourceY, width, height) of image over the box, in
// the same way.
void DrawMapImagePart(int32_t image, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, int32_t left,
                      int32_t top, int32_t right, int32_t bottom, bool plain);

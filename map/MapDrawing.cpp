/*
 * Gives the map scene its zoom and logical screen size, and draws an image or part of one over a
 * game-pixel box: copied as it is at screen scale 1, else stretched to the box times the scale.
 */
#include "map/MapDrawing.h"

#include <algorithm>

#include "core/Globals.h"
#include "map/Game_Map.h"
#include "platform/PlatformImage.h"

MapZoom CurrentMapZoom() {
  MapZoom zoom;
  // A zoom percent of 0 or below becomes 1, so the zoom never collapses every position onto its
  // centre.
  zoom.percent = std::max(1, gMap.zoomPercent);
  zoom.centreX = gMap.zoomX;
  zoom.centreY = gMap.zoomY;
  return zoom;
}

// A scale of 0 or below counts as 1, which keeps the division defined.
int32_t LogicalScreenWidth() { return gScreenWidth / std::max(1, gScreenScale); }
int32_t LogicalScreenHeight() { return gScreenHeight / std::max(1, gScreenScale); }

namespace {

// A game-pixel place at the screen scale; a box far out on a zoomed map
// stays at the range's end, off the screen.
int32_t Scaled(int32_t v, int32_t scale) { return SaturatingMultiply32(v, scale); }

}  // namespace

void DrawMapImage(int32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom, bool plain) {
  const int32_t s = std::max(1, gScreenScale);
  // Only an unscaled, plain request skips the stretch; at scale 2 a box of (10, 20)-(42, 52) is
  // drawn over (20, 40)-(84, 104).
  if (plain && s == 1) {
    PlatformDrawImage(left, top, image, 1);
  } else {
    PlatformDrawImageStretched(Scaled(left, s), Scaled(top, s), Scaled(right, s), Scaled(bottom, s), image, 1);
  }
}

void DrawMapImagePart(int32_t image, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, int32_t left,
                      int32_t top, int32_t right, int32_t bottom, bool plain) {
  const int32_t s = std::max(1, gScreenScale);
  if (plain && s == 1) {
    PlatformDrawImagePart(left, top, sourceX, sourceY, width, height, image, 1);
  } else {
    PlatformDrawImagePartStretched(Scaled(left, s), Scaled(top, s), Scaled(right, s), Scaled(bottom, s), sourceX,
                                   sourceY, width, height, image, 1);
  }
}

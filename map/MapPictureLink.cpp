/*
 * Hands the picture code a table of plain functions, each reading gMap when it is called, so
 * pictures see the current map number, scroll and looping. Pixel sizes are tiles times gChipSize,
 * saturating rather than overflowing.
 */
#include "map/MapPictureLink.h"

#include "core/Globals.h"
#include "map/Game_Map.h"
#include "platform/Saturating.h"
#include "presentation/PictureMapLink.h"

namespace {

int32_t MapId() { return gMap.mapId; }
int32_t ScrollX() { return gMap.scrollX; }
int32_t ScrollY() { return gMap.scrollY; }
bool LoopsX() { return gMap.loopX != 0; }
bool LoopsY() { return gMap.loopY != 0; }
int32_t WidthPixels() { return SaturatingMultiply32(gMap.GetWidth(), gChipSize); }
int32_t HeightPixels() { return SaturatingMultiply32(gMap.GetHeight(), gChipSize); }

}  // namespace

void InstallMapPictureLink() {
  PictureMapLink link;
  link.mapId = MapId;
  link.scrollX = ScrollX;
  link.scrollY = ScrollY;
  link.loopsX = LoopsX;
  link.loopsY = LoopsY;
  link.widthPixels = WidthPixels;
  link.heightPixels = HeightPixels;
  InstallPictureMapLink(link);
}

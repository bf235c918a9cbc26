// The player's camera: the map scroll centred on the player's cell, and the
// scroll following the player's drawn moves past the screen's centre line.
// Both are shifted by the game-system record's camera offset.
#include <algorithm>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/Saturating.h"

namespace {

// Scroll that centres cell on a screen of screenSize pixels, kept on a map
// that does not loop; a map smaller than the screen scrolls to 0.
int32_t CentredScroll(int32_t cell, int32_t screenSize, int32_t cameraOffset, int32_t mapSize, bool loops) {
  const int64_t scroll = (2LL * cell + 2) * gChipSize - 2LL * screenSize - 4LL * cameraOffset;
  if (loops) return SaturateToInt32(scroll);
  const int64_t highest = (static_cast<int64_t>(mapSize) * gChipSize - screenSize) * 4;
  return SaturateToInt32(std::max<int64_t>(0, std::min(scroll, highest)));
}

// Where a drawn position stands on the screen, wrapped into a looping map.
int64_t OnScreen(int64_t drawn, int64_t scroll, bool loops, int64_t size) {
  int64_t value = drawn - scroll;
  if (loops && size > 0) value = ((value % size) + size) % size;
  return value;
}

}  // namespace

void Game_Player::CenterScrollOn(int32_t cellX, int32_t cellY) {
  const int32_t scale = std::max(1, gScreenScale);
  gMap.scrollX = CentredScroll(cellX, gScreenWidth / scale, gSystem.cameraOffsetX, gMap.GetWidth(), gMap.loopX);
  gMap.scrollY = CentredScroll(cellY, gScreenHeight / scale, gSystem.cameraOffsetY, gMap.GetHeight(), gMap.loopY);
}

void Game_Player::FollowWithCamera(int32_t movedX, int32_t movedY) {
  if (gSystem.scrollLocked) return;
  const int32_t screenWidth = gScreenWidth / std::max(1, gScreenScale);
  const int32_t screenHeight = gScreenHeight / std::max(1, gScreenScale);
  const int64_t lineX = (static_cast<int64_t>(screenWidth) + 2LL * gSystem.cameraOffsetX - gChipSize) * 2;
  const int64_t lineY = (static_cast<int64_t>(screenHeight) + 2LL * gSystem.cameraOffsetY - gChipSize) * 2;
  const int64_t mapWidthQ = 4LL * gMap.GetWidth() * gChipSize;
  const int64_t mapHeightQ = 4LL * gMap.GetHeight() * gChipSize;
  const int64_t screenX = OnScreen(drawX, gMap.scrollX, gMap.loopX, mapWidthQ);
  const int64_t screenY = OnScreen(drawY, gMap.scrollY, gMap.loopY, mapHeightQ);
  if (movedX > 0 && screenX > lineX) gMap.ScrollRight(movedX);
  // The least move has no int32 negation.
  if (movedX < 0 && screenX < lineX) gMap.ScrollLeft(SaturateToInt32(-int64_t{movedX}));
  if (movedY > 0 && screenY > lineY) gMap.ScrollDown(movedY);
  if (movedY < 0 && screenY < lineY) gMap.ScrollUp(SaturateToInt32(-int64_t{movedY}));
}

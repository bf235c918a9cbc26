// The player's record with its party, and the placement that a map transfer
// uses.
#include "map/Game_Player.h"

#include <algorithm>

#include "core/Game_System.h"
#include "core/Globals.h"
#include "map/Game_Map.h"

namespace {

constexpr size_t FOLLOW_TRAIL_LENGTH = 100;

// Scroll that centres cell on a screen of screenSize pixels, kept on a map
// that does not loop.
int32_t CentredScroll(int32_t cell, int32_t screenSize, int32_t cameraOffset, int32_t mapSize, bool loops) {
  const int64_t scroll = (2LL * cell + 2) * gChipSize - 2LL * screenSize - 4LL * cameraOffset;
  if (loops) return static_cast<int32_t>(scroll);
  const int64_t highest = (static_cast<int64_t>(mapSize) * gChipSize - screenSize) * 4;
  return static_cast<int32_t>(std::max<int64_t>(0, std::min(scroll, highest)));
}

}  // namespace

Game_Player gPlayer{CharacterDefaultsOnly{}};

Game_Player::Game_Player() {
  SetUpParty();
  extraBytes[0] = static_cast<uint8_t>(gSystem.playerShadowNumber);
}

Game_Player::Game_Player(CharacterDefaultsOnly tag)
    : Game_Character(tag), followers{Game_Character(tag), Game_Character(tag), Game_Character(tag),
                                     Game_Character(tag), Game_Character(tag)} {
  SetUpParty();
}

void Game_Player::SetUpParty() {
  id = CHARACTER_ID_PLAYER;
  isPlayer = 1;
  slideAlways = 1;
  for (int32_t i = 0; i < CHARACTER_FOLLOWER_COUNT; ++i) {
    Game_Character& follower = followers[static_cast<size_t>(i)];
    follower.id = CHARACTER_ID_FIRST_FOLLOWER - i;
    follower.through = 1;
    follower.isFollower = 1;
  }
}

Game_Character* Game_Player::GetFollower(int32_t index) {
  return index >= 0 && index < CHARACTER_FOLLOWER_COUNT ? &followers[static_cast<size_t>(index)] : nullptr;
}

void Game_Player::MoveToAndCentre(int32_t cellX, int32_t cellY) {
  SetPosition(cellX, cellY, 1);
  CenterScrollOn(cellX, cellY);
}

void Game_Player::CenterScrollOn(int32_t cellX, int32_t cellY) {
  const int32_t scale = std::max(1, gScreenScale);
  gMap.scrollX = CentredScroll(cellX, gScreenWidth / scale, gSystem.cameraOffsetX, gMap.GetWidth(), gMap.loopX);
  gMap.scrollY = CentredScroll(cellY, gScreenHeight / scale, gSystem.cameraOffsetY, gMap.GetHeight(), gMap.loopY);
}

void Game_Player::GatherParty() {
  for (Game_Character& follower : followers) {
    follower.x = x;
    follower.y = y;
    follower.drawX = drawX;
    follower.drawY = drawY;
    follower.pixelOffsetX = pixelOffsetX;
    follower.pixelOffsetY = pixelOffsetY;
  }
  followTrail.assign(FOLLOW_TRAIL_LENGTH, 0);
}

#pragma once
// The player and the five followers that walk behind it.
#include <array>
#include <cstdint>

#include "map/Game_Character.h"

class Game_Player : public Game_Character {
 public:
  // The defaults with the basic data's settings applied.
  Game_Player();
  // The defaults alone, for the global built before any data is read.
  explicit Game_Player(CharacterDefaultsOnly);

  // Places the player on cell (cellX, cellY) and centres the scroll on it.
  void MoveToAndCentre(int32_t cellX, int32_t cellY);
  void CenterScrollOn(int32_t cellX, int32_t cellY);
  // Every follower stands on the player's cell with an empty trail.
  void GatherParty();
  // Follower index (0..4), or null.
  Game_Character* GetFollower(int32_t index);

  std::array<Game_Character, CHARACTER_FOLLOWER_COUNT> followers;
  // The party setting last applied; -1 makes the next update apply it again.
  int16_t appliedPartySetting = -1;

 private:
  void SetUpParty();
};

extern Game_Player gPlayer;

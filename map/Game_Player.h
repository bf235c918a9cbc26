#pragma once
// The player and the five followers that walk behind it.
//
// The player's frame has two phases: the move phase (movement, followers,
// camera, looping, routes and the touch triggers where it stands) and the
// input phase (a new step from the direction keys, then the confirm key).
// Trigger checks only request an event's start; the main interpreter picks
// the requests up.
#include <array>
#include <cstdint>
#include <vector>

#include "map/Game_Character.h"

class SaveStream;

// The trigger kinds a check looks at, indexed by the event's trigger.
using TriggerKinds = std::array<uint8_t, 5>;

class Game_Player : public Game_Character {
 public:
  // The defaults with the basic data's settings applied.
  Game_Player();
  // The defaults alone, for the global built before any data is read.
  explicit Game_Player(CharacterDefaultsOnly);

  void Refresh() override;
  // The player's two phases of a frame. The input phase takes a step from
  // the keys and checks the confirm key: true when that started an event in
  // front of the player. The move phase moves, scrolls and checks the
  // position triggers. Newer data runs them apart, around the interpreters;
  // older data runs both in one call, which measures the movement from before
  // the step and checks the confirm key last.
  bool UpdateInputPhase();
  void UpdateMovePhase();
  bool UpdateBothPhases();

  // Places the player on cell (cellX, cellY) and centres the scroll on it.
  void MoveToAndCentre(int32_t cellX, int32_t cellY);
  void CenterScrollOn(int32_t cellX, int32_t cellY);
  // The camera: the scroll follows a move of the player drawn over
  // (movedX, movedY) quarter pixels once it passes the screen's centre line
  // (shifted by the camera offset), unless the scroll is locked.
  void FollowWithCamera(int32_t movedX, int32_t movedY);
  // Every follower stands on the player's cell with an empty trail.
  void GatherParty();
  // Follower index (0..4), or null.
  Game_Character* GetFollower(int32_t index);
  void RecordPixelMove(int32_t dx, int32_t dy);
  void UpdateFollowers();

  // Trigger checks; true when an event was requested.
  bool CheckEventsAtPosition(const TriggerKinds& kinds);
  bool CheckEventsInFront(const TriggerKinds& kinds);
  bool CheckEventsAt(int32_t cellX, int32_t cellY, int32_t dir);

  // The step with touch that the eight direction forms of Game_Character
  // call: the touch triggers on the target cell are checked first.
  bool MoveWithTouch(int32_t dir, bool turnFirst) override;

  // The player section of a save: the player, its followers and trails.
  void SaveState(SaveStream& stream) const;
  bool LoadState(SaveStream& stream);

  uint8_t stepCopyMode = 0;
  uint8_t arrivedFlag = 0;
  int32_t copiedStepDirection = 0;
  std::array<Game_Character, CHARACTER_FOLLOWER_COUNT> followers;
  std::vector<int32_t> pixelTrailX;
  std::vector<int32_t> pixelTrailY;
  uint8_t pixelTrailPending = 0;
  // The party setting last applied; -1 makes the next update apply it again.
  int16_t appliedPartySetting = -1;

 protected:
  bool RecordStep(int32_t dir) override;
  void AfterPixelMove(int32_t movedX, int32_t movedY) override { FollowWithCamera(movedX, movedY); }

 private:
  void SetUpParty();
  // Whether the player may act on input: standing, no event running, no
  // forced route, no window, no transition holding the game.
  bool MayAct();
  void StepFromInput();
  bool CheckConfirmKey();
  void UpdateMovePhaseFrom(int32_t startX, int32_t startY, bool movingAtStart);
  void WrapIntoLoopingMap();
  void CheckPixelMoveTouch();
  bool CheckEventsBeyond(int32_t cellX, int32_t cellY, const TriggerKinds& kinds, int32_t o, int32_t q, int32_t r);
};

extern Game_Player gPlayer;

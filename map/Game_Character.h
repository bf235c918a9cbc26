#pragma once
// One figure on the map: the player, a follower or a map event.
//
// Vocabulary: a cell is half a tile; a character stands on a box of 2 x 2
// cells whose top-left cell is (x, y) and whose feet are row y + 1. Drawn
// positions are in quarter pixels (a cell is 2 * gChipSize of them); pixel
// offsets are pixels. A tick is 1/60 s; a frame lasts gFrameTicks ticks.
// Directions are laid out as on a numeric keypad.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/FrameChange.h"
#include "data/Game_MapData.h"
#include "data/Game_MoveRoute.h"

class CharacterSprite;
class MapEventIndex;
class SaveStream;

constexpr int16_t DIR_DOWN_LEFT = 1;
constexpr int16_t DIR_DOWN = 2;
constexpr int16_t DIR_DOWN_RIGHT = 3;
constexpr int16_t DIR_LEFT = 4;
constexpr int16_t DIR_CENTER = 5;  // the keypad's middle: no direction
constexpr int16_t DIR_RIGHT = 6;
constexpr int16_t DIR_UP_LEFT = 7;
constexpr int16_t DIR_UP = 8;
constexpr int16_t DIR_UP_RIGHT = 9;

constexpr int16_t MOVE_TYPE_NONE = 0;
constexpr int16_t MOVE_TYPE_CUSTOM = 1;
constexpr int16_t MOVE_TYPE_RANDOM = 2;
constexpr int16_t MOVE_TYPE_APPROACH = 3;

constexpr int32_t CHARACTER_ID_PLAYER = -2;
constexpr int32_t CHARACTER_ID_FIRST_FOLLOWER = -3;
constexpr int32_t CHARACTER_FOLLOWER_COUNT = 5;
constexpr size_t CHARACTER_MAX_OVERLAYS = 5;

// The cell change of a step of step cells in keypad direction dir.
constexpr int32_t DirectionStepX(int32_t dir, int32_t step) {
  if (dir == DIR_DOWN_RIGHT || dir == DIR_RIGHT || dir == DIR_UP_RIGHT) return step;
  if (dir == DIR_DOWN_LEFT || dir == DIR_LEFT || dir == DIR_UP_LEFT) return -step;
  return 0;
}
constexpr int32_t DirectionStepY(int32_t dir, int32_t step) {
  if (dir == DIR_DOWN_LEFT || dir == DIR_DOWN || dir == DIR_DOWN_RIGHT) return step;
  if (dir == DIR_UP_LEFT || dir == DIR_UP || dir == DIR_UP_RIGHT) return -step;
  return 0;
}

// The cells a character's position is held to either way, wherever an event
// or a save sets it, so that a stored position reads back the same after a
// save and a load. The limit keeps a held cell's drawn position in int32 at
// the largest chip with room for pixel offsets, moves and jumps, so that a
// character parked beyond it is drawn beyond the map, never wrapped onto it.
// Every cell of the longest map side lies within it.
constexpr int32_t CHARACTER_CELL_LIMIT = 2 * MAP_MAX_SIDE;
constexpr int32_t HeldCharacterCell(int64_t cell) {
  return static_cast<int32_t>(std::clamp<int64_t>(cell, -CHARACTER_CELL_LIMIT, CHARACTER_CELL_LIMIT));
}
// The drawn position (quarter pixels) of a cell with a pixel offset, held to
// the int32 range: a saved offset may be anything.
int32_t DrawnCellPosition(int32_t cell, int32_t pixelOffset = 0);

// A flash's counter runs from 0 to below this end and starts again: twice
// the cycle while rising and falling (mode 0), the cycle while fading (mode
// 1); 0 for other modes and cycles below 1, which do not step. A rise and
// fall longer than the int32 range restarts at its end.
constexpr int64_t FlashCounterEnd(int32_t mode, int32_t cycle) {
  if (cycle < 1) return 0;
  if (mode == 0) return std::min<int64_t>(2LL * cycle, int64_t{INT32_MAX} + 1);
  return mode == 1 ? cycle : 0;
}

// Tag of the constructor that reads no basic data: for records built before
// any data is read.
struct CharacterDefaultsOnly {};

class Game_Character {
 public:
  // The defaults with the basic data's settings applied.
  Game_Character();
  explicit Game_Character(CharacterDefaultsOnly) {}
  virtual ~Game_Character() = default;
  Game_Character(const Game_Character&) = default;
  Game_Character& operator=(const Game_Character&) = default;
  Game_Character(Game_Character&&) = default;
  Game_Character& operator=(Game_Character&&) = default;

  // The player and events choose their page or party settings here.
  virtual void Refresh() {}

  void ApplyBasicSettings();
  void Update();
  bool CheckMoving();
  bool IsMovingOrJustMoved() const { return moving || movingBefore || movingTwoBefore; }
  bool IsJumping() const { return jumpRemaining > 0; }
  void ResetAnimation();
  int32_t GetPriority() const { return aboveAll ? 999 : 0; }
  int32_t GetTileTag() const;
  bool IsPlayerOrFollower() const { return isPlayer || isFollower; }
  bool ShowsGraphic() const { return !graphicName.empty() || tileGraphic >= 0; }

  void SetGraphic(const std::string& name);
  void SetOverlayGraphic(const std::string& name, int32_t slot);
  void SetColorTone(uint32_t packedRgb, int32_t frames);
  void StartShake(int32_t amplitudeX, int32_t amplitudeY, int32_t swings, int32_t frames);
  void StartFlash(uint32_t packedRgb, int32_t mode, int32_t frames);
  void ChangeOpacityOffset(int32_t target, int32_t frames);
  int32_t GetOpacityOffset() const;

  // Screen positions in pixels: the figure's centre, its feet, and the feet
  // without jump arc or lift for sorting into rows.
  int32_t GetScreenX(bool wrap) const;
  int32_t GetScreenY(bool wrap) const;
  int32_t GetScreenBaseY() const;

  // Passability and steps. events: a long walk's index of the map's events,
  // or null to look at each event.
  bool CanMove(int32_t fromX, int32_t fromY, int32_t dir, const MapEventIndex* events = nullptr) const;
  bool MoveDown(bool turnFirst) { return MoveStraight(DIR_DOWN, turnFirst); }
  bool MoveLeft(bool turnFirst) { return MoveStraight(DIR_LEFT, turnFirst); }
  bool MoveRight(bool turnFirst) { return MoveStraight(DIR_RIGHT, turnFirst); }
  bool MoveUp(bool turnFirst) { return MoveStraight(DIR_UP, turnFirst); }
  bool MoveDownLeft(bool turnFirst) { return MoveDiagonal(DIR_DOWN_LEFT, turnFirst); }
  bool MoveDownRight(bool turnFirst) { return MoveDiagonal(DIR_DOWN_RIGHT, turnFirst); }
  bool MoveUpLeft(bool turnFirst) { return MoveDiagonal(DIR_UP_LEFT, turnFirst); }
  bool MoveUpRight(bool turnFirst) { return MoveDiagonal(DIR_UP_RIGHT, turnFirst); }
  // A step in any of the eight directions; other values do nothing.
  bool MoveInDirection(int32_t dir, bool turnFirst);
  // A step that checks touch triggers on the way: the player and the events
  // check theirs first; a character with no triggers of its own just steps.
  virtual bool MoveWithTouch(int32_t dir, bool turnFirst) { return MoveInDirection(dir, turnFirst); }

  void TurnDown() { Turn(DIR_DOWN); }
  void TurnLeft() { Turn(DIR_LEFT); }
  void TurnRight() { Turn(DIR_RIGHT); }
  void TurnUp() { Turn(DIR_UP); }
  void TurnDownLeft() { TurnDiagonal(DIR_DOWN_LEFT, DIR_LEFT, DIR_DOWN); }
  void TurnDownRight() { TurnDiagonal(DIR_DOWN_RIGHT, DIR_RIGHT, DIR_DOWN); }
  void TurnUpLeft() { TurnDiagonal(DIR_UP_LEFT, DIR_LEFT, DIR_UP); }
  void TurnUpRight() { TurnDiagonal(DIR_UP_RIGHT, DIR_RIGHT, DIR_UP); }
  void TurnClockwise();
  void TurnCounterClockwise();
  void TurnRandomQuarter();
  void TurnRandom();
  void TurnTowardPlayer();
  void TurnAwayFromPlayer();
  void FaceMovement(int32_t dx, int32_t dy);
  // Faces dir (keypad), the diagonals through their four-direction rules.
  void TurnToDirection(int32_t dir);

  void MoveRandom();
  void MoveTowardPlayer();
  void MoveAwayFromPlayer();
  // A step toward a character (byCharacter: target is a reference) or toward
  // tile (target, y).
  void MoveToward(bool byCharacter, int32_t target, int32_t y);
  void MoveForward();
  void MoveBackward();
  int32_t Jump(int32_t dx, int32_t dy);

  void SetPosition(int32_t newX, int32_t newY, int32_t halfTiles);
  void MoveByPixels(int32_t dx, int32_t dy);
  // On a looping map, brings a cell beyond the map back onto it by whole map
  // widths (heights), the drawn position with it, once the figure stands on
  // the cell with its pixel offset or is still on its way there: what a load
  // of the same position gives. A drawn position left more than a map width
  // (height) from the wrapped cell is brought next to it by whole widths
  // (heights); one the wrap would carry past the int32 range is placed on the
  // wrapped cell, as a load places it.
  void WrapCellsIntoLoopingMap();

  // Move routes.
  void SetMoveRoute(const Game_MoveRoute& newRoute);
  void RunMoveRoute();
  bool IsMoveRouteActive() const { return routeForced != 0; }

  void SaveState(SaveStream& stream) const;
  bool LoadState(SaveStream& stream);

  std::string graphicName;
  int32_t id = CHARACTER_ID_PLAYER;
  int32_t x = 0;
  int32_t y = 0;
  int32_t drawX = 0;
  int32_t drawY = 0;
  int32_t tileGraphic = -1;
  int16_t opacity = 255;
  int16_t blendMode = 0;
  int16_t direction = DIR_DOWN;
  int16_t pattern = 1;
  int16_t basePattern = 1;
  int16_t pageDirection = DIR_DOWN;
  int16_t sheetKind = 0;
  uint8_t routeForced = 0;
  uint8_t through = 0;
  uint8_t isPlayer = 0;
  uint8_t eightDirectionSheet = 0;
  int16_t moveType = MOVE_TYPE_NONE;
  int16_t moveSpeed = 3;
  int16_t animationSpeed = 2;
  int16_t moveFrequency = 6;
  int16_t animationStep = 0;
  int16_t patternCentre = 1;
  int32_t idleTime = 0;
  int32_t jumpRemaining = 0;
  int32_t jumpPeak = 0;
  int32_t waitTime = 0;
  int16_t savedDirection = 0;
  Game_MoveRoute route;
  Game_MoveRoute savedRoute;
  int16_t routeIndex = 0;
  int16_t savedRouteIndex = 0;
  uint8_t walkAnimation = 1;
  uint8_t stepAnimation = 0;
  uint8_t directionFixed = 0;
  uint8_t aboveAll = 0;
  uint8_t turnedToPlayer = 0;
  int32_t stepSize = 1;
  uint8_t tallCollision = 0;
  uint8_t slideAlways = 0;
  uint8_t slideThisMove = 0;
  int16_t appliedShadow = -1;
  uint8_t erased = 0;
  uint8_t isFollower = 0;
  uint8_t steppedThisFrame = 0;
  uint8_t moving = 0;
  uint8_t movingBefore = 0;
  uint8_t movingTwoBefore = 0;
  int32_t heightOffset = 0;
  std::vector<int32_t> reservedValues;
  int32_t spriteCellWidth = 0;
  int32_t spriteCellHeight = 0;
  uint32_t toneTarget = 0;
  int32_t toneTotal = 1;
  int32_t toneRemaining = 0;
  int32_t shakeAmplitudeX = 0;
  int32_t shakeAmplitudeY = 0;
  int32_t shakeSwings = 0;
  int32_t shakeFrames = 1;
  int32_t shakeRemaining = 0;
  int32_t shakeOffsetX = 0;
  int32_t shakeOffsetY = 0;
  uint32_t flashColor = 0;
  int32_t flashCycle = 0;
  int32_t flashCounter = 0;
  int32_t flashMode = 0;
  int32_t lastStepDirection = 0;
  std::vector<uint8_t> extraBytes = std::vector<uint8_t>(1, 0);
  std::vector<int32_t> followTrail;
  CountedChange<1> opacityOffset;
  std::vector<std::string> overlayNames;
  int32_t fixedFrame = 0;
  int32_t animateAlways = 0;
  int32_t overlayChanged = 0;
  uint8_t useScreenMask = 0;
  // The drawing record is owned by the scene; the character only points at it.
  CharacterSprite* sprite = nullptr;
  int32_t pixelOffsetX = 0;
  int32_t pixelOffsetY = 0;
  int32_t pixelMoved = 0;
  int32_t cellCrossed = 0;
  int32_t pixelRequestX = 0;
  int32_t pixelRequestY = 0;
  int32_t pixelMovedX = 0;
  int32_t pixelMovedY = 0;
  int32_t pixelMovedBeforeX = 0;
  int32_t pixelMovedBeforeY = 0;
  int32_t pixelMovedTwoBeforeX = 0;
  int32_t pixelMovedTwoBeforeY = 0;
  double animationTimer = 0.0;

 protected:
  // Steps through the map's rules; the player's recording of steps and the
  // events' touch checks are added by the derived records.
  bool MoveStraight(int32_t dir, bool turnFirst);
  bool MoveDiagonal(int32_t dir, bool turnFirst);
  // Called before every step in direction dir; events check their touch
  // trigger here while they take steps with touch.
  virtual void BeforeStep(int32_t /*dir*/) {}
  // Set while moving away or backward: those steps never call BeforeStep.
  bool plainSteps_ = false;
  // The player records each step for its followers; the result becomes the
  // step's result.
  virtual bool RecordStep(int32_t /*dir*/) { return true; }
  // Called after every move by pixels with the distance drawn (quarter
  // pixels); the player's camera follows it.
  virtual void AfterPixelMove(int32_t /*movedX*/, int32_t /*movedY*/) {}

  void Turn(int32_t dir);
  void TurnDiagonal(int32_t diagonal, int32_t horizontal, int32_t vertical);
  void UpdateJump();
  void UpdateMove();
  void UpdateStand();
  void UpdateShakeEffect();
  void AdvancePattern();
  void ApplyCell(int32_t newX, int32_t newY);
  // Brings a cell that a move carried past CHARACTER_CELL_LIMIT back to it,
  // the drawn position with it.
  void HoldCell();
  bool CanMovePass(int32_t fromX, int32_t fromY, int32_t dir, int32_t step, const MapEventIndex* events) const;
  // Whether a map event other than this one blocks its step onto the cell.
  bool AnEventStandsOn(int32_t targetX, int32_t targetY, const MapEventIndex* events) const;
  void StepToward(int32_t targetX, int32_t targetY);
  void MoveAwayFromPlayerSteps();
  void PixelAxis(int32_t delta, bool horizontal);
  // A pixel request on one axis: at most one lap of a looping axis is walked
  // step by step (an unblocked one then gives way to the request less its
  // whole laps), the map's extent on another. Returns the pixels of the
  // whole laps so left out of the drawn move, which the walk still made.
  int64_t WalkPixels(int32_t delta, bool horizontal);
  // The offset, cell and drawn position moved by delta pixels as PixelAxis
  // moves them where nothing blocks.
  void AdvanceUnblocked(int32_t delta, bool horizontal);
  // The route runner: checkPlayer reports this-event self variables of the
  // player and followers; waitForStep always waits for a running step.
  void RunRoute(bool checkPlayer, bool waitForStep);
  bool ExecuteRouteCommand(const Game_MoveCommand& command, bool& movement);
  void EndRoute();
};

// The map events the passability checks have looked at since the program
// started, through a walk's index or one by one: the work a walk costs, as
// the tests and the benchmarks count it.
int64_t CountEventLooks();

// The animation wait of an animation speed, in ticks; speeds outside the
// table read its nearest end.
int32_t CharacterAnimationWait(int32_t speed);
// Distance per tick of a movement speed for the party or for events.
int32_t CharacterMoveSpeedValue(int32_t speed, bool party);
// Sheet kind of a graphic name: 0 ordinary, 1 "T", 2 "TX", -1 "$".
int16_t CharacterSheetKind(const std::string& name);

// Where a character may stand and how it gets there: the character test,
// steps in eight directions with the diagonal slide, facings, random and
// targeted moves, jumps, placement and movement by pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "core/DataVersions.h"
#include "core/ErrorReport.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/Random.h"
#include "data/Game_BasicData.h"
#include "data/Game_VariablesReport.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "map/MapEventIndex.h"
#include "map/MapEventLinks.h"
#include "platform/Saturating.h"
#include "platform/WholePeriods.h"

namespace {

// Callers act only on 4 or 8; with any other setting, random turns, random moves and the steps
// toward a target do nothing.
int32_t MoveDirections() { return gBasicData.Option(BASIC_OPTION_EIGHT_DIRECTION_MOVES); }

// Example: right and down give DIR_DOWN_RIGHT (3); neither gives DIR_UP_LEFT (7).
int32_t DiagonalOf(bool right, bool down) {
  if (down) return right ? DIR_DOWN_RIGHT : DIR_DOWN_LEFT;
  return right ? DIR_UP_RIGHT : DIR_UP_LEFT;
}

// Equal distances on both axes: a draw of the game's generator makes one the
// longer.
void BreakDistanceTie(int64_t& absX, int64_t& absY) {
  // Called only after any difference between the distances is known, so the generator is drawn
  // only on a tie and the comparisons that follow never see equal values.
  if (absX != absY) return;
  if (Random(RANDOM_NEXT) % 2 == 1) {
    ++absY;
  } else {
    ++absX;
  }
}

// The map events passability checks have looked at; see CountEventLooks.
int64_t gEventLooks = 0;

// Both sides are widened to 64 bits, so three times any int32 cannot overflow. Example: 7 and 2
// give true (7 > 6); 6 and 2 give false.
bool MoreThanThreeTimes(int32_t a, int32_t b) { return std::llabs(a) > 3 * std::llabs(static_cast<int64_t>(b)); }

// A character covers the foot row of another when the rows meet.
bool RowsMeet(int32_t row, int32_t otherRow, bool otherTall) {
  // Example: a tall figure on row 5 covers rows 5 and 4, so a target row of 4 or 5 meets it; a
  // short one meets only row 5.
  return otherTall ? (row == otherRow || row == otherRow - 1) : row == otherRow;
}

}  // namespace

bool Game_Character::CanMovePass(int32_t fromX, int32_t fromY, int32_t dir, int32_t step,
                                 const MapEventIndex* events) const {
  // The target is the top-left cell of the box after a step of step cells, not yet wrapped.
  int32_t targetX = fromX + DirectionStepX(dir, step);
  int32_t targetY = fromY + DirectionStepY(dir, step);
  // With tall collision and half-tile steps, the row below the target must also lie on the map;
  // whole-tile steps add no margin.
  const int32_t footMargin = (step == 1 && tallCollision) ? 1 : 0;
  // Validity is judged on the unwrapped cell; only afterwards is the target brought onto the map,
  // so the tile and event checks below use map coordinates.
  if (!gMap.IsValidPosition(targetX, targetY + footMargin)) return false;
  targetX = gMap.WrapX(targetX);
  targetY = gMap.WrapY(targetY);
  // Passing through skips the tile, event and player checks, but not the map-edge check above.
  if (through) return true;
  // Both sides of the border must allow it: leaving in dir, and entering from 10 - dir, the keypad
  // opposite (6 gives 4, 3 gives 7).
  if (!gMap.IsPassable(fromX, fromY, dir, 0, step) || !gMap.IsPassable(targetX, targetY, 10 - dir, 0, step)) {
    return false;
  }
  if (AnEventStandsOn(targetX, targetY, events)) return false;
  // Boxes are two cells wide, so two of them overlap when their columns differ by at most one. A
  // character with no graphic is never stopped by the player.
  if (!isPlayer) {
    const Game_Player& player = gPlayer;
    if (player.x >= targetX - 1 && player.x <= targetX + 1 && RowsMeet(targetY, player.y, player.tallCollision) &&
        !player.through && ShowsGraphic()) {
      return false;
    }
  }
  return true;
}

bool Game_Character::AnEventStandsOn(int32_t targetX, int32_t targetY, const MapEventIndex* events) const {
  // The same test serves the full event list and an index's candidates, so both paths agree for
  // every event they look at.
  const bool partyMember = IsPlayerOrFollower();
  auto blocks = [&](const Game_Event& event) {
    ++gEventLooks;
    // The row first: it rules out nearly every event at once.
    if (!RowsMeet(targetY, event.y, event.tallCollision)) return false;
    // The row test runs before this one and the counter is bumped first, so every candidate is
    // counted even when it is this character itself.
    if (event.id == id || event.through) return false;
    // Example: with target column 10, an event at 9 covers 9 and 10 and blocks; one at 8 covers 8
    // and 9 and does not.
    const int32_t column = gMap.loopX ? gMap.WrapX(event.x) : event.x;
    if (column < targetX - 1 || column > targetX + 1) return false;
    // Events without a graphic block events but not the party.
    return !partyMember || event.ShowsGraphic();
  };
  // With no index each event on the map is looked at; with one, only what Near returns for the
  // target.
  if (events == nullptr) return std::ranges::any_of(gMap.events, blocks);
  return std::ranges::any_of(events->Near(targetX, targetY),
                             [&](const MapEventIndex::Entry& entry) { return blocks(*entry.event); });
}

// Nothing shown resets the counter, so it grows for the whole run.
int64_t CountEventLooks() { return gEventLooks; }

bool Game_Character::CanMove(int32_t fromX, int32_t fromY, int32_t dir, const MapEventIndex* events) const {
  // The step is stepSize cells. A tall figure that steps by half tiles is tested a second time
  // from the row above with a one-cell step.
  if (!CanMovePass(fromX, fromY, dir, stepSize, events)) return false;
  // A tall figure stepping by half tiles must also fit with its upper row.
  if (tallCollision && stepSize == 1 && !CanMovePass(fromX, fromY - 1, dir, 1, events)) return false;
  return true;
}

void Game_Character::Turn(int32_t dir) {
  // A fixed direction ignores every turn, including the turns a step makes.
  if (directionFixed) return;
  // Resetting idleTime only on a real change lets Update's idle test (idleTime <= gFrameTicks)
  // advance the pattern after a turn.
  if (direction != dir) idleTime = 0;
  direction = static_cast<int16_t>(dir);
}

// Only the cell changes. The drawn position stays where it was, so Update sees a gap and
// UpdateMove glides across it.
void Game_Character::ApplyCell(int32_t newX, int32_t newY) {
  x = newX;
  y = newY;
  idleTime = 0;
}

bool Game_Character::MoveInDirection(int32_t dir, bool turnFirst) {
  // DIR_CENTER and values outside 1..9 return false without a turn or a BeforeStep call.
  switch (dir) {
    case DIR_DOWN:
    case DIR_LEFT:
    case DIR_RIGHT:
    case DIR_UP: return MoveStraight(dir, turnFirst);
    case DIR_DOWN_LEFT:
    case DIR_DOWN_RIGHT:
    case DIR_UP_LEFT:
    case DIR_UP_RIGHT: return MoveDiagonal(dir, turnFirst);
    default: return false;
  }
}

bool Game_Character::MoveStraight(int32_t dir, bool turnFirst) {
  // The touch hook runs before the passability test, so it fires even for a step that then fails.
  if (!plainSteps_) BeforeStep(dir);
  if (turnFirst) Turn(dir);
  if (!CanMove(x, y, dir)) {
    // A blocked step left or up drops the offset, so the figure's target is its cell and it
    // settles there.
    if (dir == DIR_LEFT) pixelOffsetX = 0;
    if (dir == DIR_UP) pixelOffsetY = 0;
    return false;
  }
  // The step turns the figure even when turnFirst is false, unless its direction is fixed.
  Turn(dir);
  ApplyCell(x + DirectionStepX(dir, stepSize), y + DirectionStepY(dir, stepSize));
  const bool result = RecordStep(dir);
  lastStepDirection = dir;
  // A figure standing off its cell must fit the next cell too.
  if (dir == DIR_DOWN && pixelOffsetY > 0 && !CanMove(x, y, DIR_DOWN)) {
    pixelOffsetY = 0;
    return false;
  }
  if (dir == DIR_RIGHT && pixelOffsetX > 0 && !CanMove(x, y, DIR_RIGHT)) {
    pixelOffsetX = 0;
    return false;
  }
  return result;
}

void Game_Character::TurnToDirection(int32_t dir) {
  switch (dir) {
    case DIR_DOWN_LEFT: TurnDownLeft(); break;
    case DIR_DOWN_RIGHT: TurnDownRight(); break;
    case DIR_UP_LEFT: TurnUpLeft(); break;
    case DIR_UP_RIGHT: TurnUpRight(); break;
    case DIR_DOWN:
    case DIR_LEFT:
    case DIR_RIGHT:
    case DIR_UP: Turn(dir); break;
    default: break;
  }
}

bool Game_Character::MoveDiagonal(int32_t dir, bool turnFirst) {
  // The diagonal is split into its vertical and horizontal keypad parts, e.g. 1 into 2 and 4.
  const int32_t vertical = DirectionStepY(dir, 1) > 0 ? DIR_DOWN : DIR_UP;
  const int32_t horizontal = DirectionStepX(dir, 1) > 0 ? DIR_RIGHT : DIR_LEFT;
  if (!plainSteps_) BeforeStep(dir);
  const int32_t s = stepSize;
  if (turnFirst) TurnToDirection(dir);
  bool result = false;
  bool horizontalMove = false;
  // Both L-shaped paths must be open, vertical-then-horizontal and horizontal-then-vertical, so a
  // diagonal never cuts a blocked corner.
  if (CanMove(x, y, vertical) && CanMove(x, y + DirectionStepY(vertical, s), horizontal) && CanMove(x, y, horizontal) &&
      CanMove(x + DirectionStepX(horizontal, s), y, vertical)) {
    lastStepDirection = dir;
    TurnToDirection(dir);
    ApplyCell(x + DirectionStepX(dir, s), y + DirectionStepY(dir, s));
    result = RecordStep(dir);
    horizontalMove = true;
  } else if (slideAlways || slideThisMove) {
    int32_t slide = 0;
    // Vertical is preferred unless the last step was vertical, so repeated slides along a wall
    // alternate axes when both are open.
    if (lastStepDirection != vertical && CanMove(x, y, vertical)) {
      slide = vertical;
    } else if (CanMove(x, y, horizontal)) {
      slide = horizontal;
    } else if (CanMove(x, y, vertical)) {
      slide = vertical;
    }
    // The figure turns toward the diagonal even when no slide is possible and false is returned.
    TurnToDirection(dir);
    if (slide == 0) return false;
    // A slide keeps only the offset on its own axis.
    if (slide == horizontal) {
      pixelOffsetY = 0;
      horizontalMove = true;
    } else {
      pixelOffsetX = 0;
    }
    lastStepDirection = slide;
    ApplyCell(x + DirectionStepX(slide, s), y + DirectionStepY(slide, s));
    result = RecordStep(slide);
  } else {
    return false;
  }
  // These are only downward diagonals. After a horizontal slide the Y offset is already 0, so that
  // check passes at once.
  const bool checkVertical = dir == DIR_DOWN_LEFT || dir == DIR_DOWN_RIGHT;
  const bool checkHorizontal = (dir == DIR_DOWN_RIGHT || dir == DIR_UP_RIGHT) && horizontalMove;
  if (checkVertical && pixelOffsetY > 0 && !CanMove(x, y, DIR_DOWN)) {
    pixelOffsetY = 0;
    return false;
  }
  if (checkHorizontal && pixelOffsetX > 0 && !CanMove(x, y, DIR_RIGHT)) {
    pixelOffsetX = 0;
    return false;
  }
  return result;
}

// A four-direction sheet has no diagonal faces: from the opposite horizontal
// it turns to the diagonal's horizontal, from any other facing to its vertical.
void Game_Character::TurnDiagonal(int32_t diagonal, int32_t horizontal, int32_t vertical) {
  if (eightDirectionSheet) return Turn(diagonal);
  const int32_t oppositeHorizontal = horizontal == DIR_LEFT ? DIR_RIGHT : DIR_LEFT;
  // Example, turning down-left: when facing right, the figure turns left; from any other facing,
  // including up, it turns down.
  Turn(direction == oppositeHorizontal ? horizontal : vertical);
}

namespace {

// The next facing around the circle; index by keypad direction.
constexpr int16_t CLOCKWISE_8[10] = {0, 4, 1, 2, 7, 5, 3, 8, 9, 6};
// Example: CLOCKWISE_8 takes down (2) to down-left (1), and COUNTER_CLOCKWISE_8 takes it back.
constexpr int16_t COUNTER_CLOCKWISE_8[10] = {0, 2, 3, 6, 1, 5, 9, 4, 7, 8};
// In the four-direction tables, down goes to left, left to up, up to right and right to down; each
// diagonal index maps to itself.
constexpr int16_t CLOCKWISE_4[10] = {0, 1, 4, 3, 8, 5, 2, 7, 6, 9};
constexpr int16_t COUNTER_CLOCKWISE_4[10] = {0, 1, 6, 3, 2, 5, 8, 7, 4, 9};

}  // namespace

void Game_Character::TurnClockwise() {
  // Guards the ten-entry table; a facing outside 1..9 is left unchanged.
  if (direction < 1 || direction > 9) return;
  Turn((eightDirectionSheet ? CLOCKWISE_8 : CLOCKWISE_4)[direction]);
}

void Game_Character::TurnCounterClockwise() {
  if (direction < 1 || direction > 9) return;
  Turn((eightDirectionSheet ? COUNTER_CLOCKWISE_8 : COUNTER_CLOCKWISE_4)[direction]);
}

void Game_Character::TurnRandomQuarter() {
  if (Random(RANDOM_NEXT) % 2 == 0) {
    TurnCounterClockwise();
  } else {
    TurnClockwise();
  }
}

void Game_Character::TurnRandom() {
  static constexpr int16_t FACINGS[8] = {DIR_UP,        DIR_RIGHT,      DIR_LEFT,    DIR_DOWN,
                                         DIR_DOWN_LEFT, DIR_DOWN_RIGHT, DIR_UP_LEFT, DIR_UP_RIGHT};
  // With 4, only the first four facings can be drawn; with 8, the diagonals join them.
  const int32_t directions = MoveDirections();
  if (directions != 8 && directions != 4) return;
  // Turn is called directly, so a diagonal is set as it is, without TurnDiagonal's four-direction
  // rules.
  Turn(FACINGS[Random(RANDOM_NEXT) % directions]);
}

void Game_Character::TurnTowardPlayer() {
  const int32_t quarter = gChipSize / 4;
  // A player at least a quarter chip off its cell counts as standing one cell further right (or
  // down).
  const int32_t a = gPlayer.pixelOffsetX >= quarter ? 1 : 0;
  const int32_t b = gPlayer.pixelOffsetY >= quarter ? 1 : 0;
  // dx is this character minus the player, so a negative dx means the player is to the right.
  const int32_t dx = gMap.ShortestDifferenceX(x - gPlayer.x - a);
  const int32_t dy = gMap.ShortestDifferenceY(y - gPlayer.y - b);
  if (dx == 0 && dy == 0) return;
  // A straight facing is used when one axis is zero or more than three times the other. Example:
  // dx = -5, dy = 1 gives right.
  if (dx == 0 || dy == 0 || MoreThanThreeTimes(dx, dy) || MoreThanThreeTimes(dy, dx)) {
    if (std::abs(dx) > std::abs(dy)) {
      Turn(dx < 1 ? DIR_RIGHT : DIR_LEFT);
    } else {
      Turn(dy < 1 ? DIR_DOWN : DIR_UP);
    }
    return;
  }
  // Example: dx = -2, dy = 1 is within the ratio, and the player is right and up, so the figure
  // faces up-right through the sheet's diagonal rules.
  TurnToDirection(DiagonalOf(dx < 1, dy < 1));
}

void Game_Character::TurnAwayFromPlayer() {
  const int32_t quarter = gChipSize / 4;
  // This uses the figure's own offsets, not the player's as the turn toward does.
  const int32_t a = pixelOffsetX >= quarter ? 1 : 0;
  const int32_t b = pixelOffsetY >= quarter ? 1 : 0;
  const int32_t dx = gMap.ShortestDifferenceX(x + a - gPlayer.x);
  const int32_t dy = gMap.ShortestDifferenceY(y + b - gPlayer.y);
  if (dx == 0 && dy == 0) return;
  // A diagonal facing needs eight-direction moves, that data version, and neither axis more than
  // three times the other.
  if (MoveDirections() == 8 && gBasicData.DataVersion() >= DATA_VERSION_2_20 && !MoreThanThreeTimes(dx, dy) &&
      !MoreThanThreeTimes(dy, dx)) {
    TurnToDirection(DiagonalOf(dx >= 1, dy >= 1));
    return;
  }
  // Equal distances turn vertically.
  if (std::abs(dy) < std::abs(dx)) {
    Turn(dx < 1 ? DIR_LEFT : DIR_RIGHT);
  } else {
    Turn(dy < 1 ? DIR_UP : DIR_DOWN);
  }
}

void Game_Character::FaceMovement(int32_t dx, int32_t dy) {
  static constexpr int16_t SECTORS[9] = {DIR_UP,        DIR_UP_RIGHT, DIR_RIGHT,   DIR_DOWN_RIGHT, DIR_DOWN,
                                         DIR_DOWN_LEFT, DIR_LEFT,     DIR_UP_LEFT, DIR_UP};
  if (!eightDirectionSheet || directionFixed) return;
  // atan2(dx, -dy) measures clockwise from up, with screen y growing downward, in tenths of a
  // degree.
  const double tenths = std::atan2(static_cast<double>(dx), -static_cast<double>(dy)) * 1800.0 / std::numbers::pi;
  // Adding 225 and dividing by 450 rounds to the nearest 45-degree sector. Example: dx = -1, dy =
  // 0 gives -900, then 2700, then (2700 + 225) / 450 = 6, which is left. Sector 8, near 360
  // degrees, is up again.
  const int32_t angle = ((static_cast<int32_t>(tenths) + 3600) % 3600 + 225) / 450;
  Turn(SECTORS[std::clamp(angle, 0, 8)]);
}

void Game_Character::MoveRandom() {
  static constexpr int16_t STEPS[8] = {DIR_DOWN,      DIR_LEFT,       DIR_RIGHT,   DIR_UP,
                                       DIR_DOWN_LEFT, DIR_DOWN_RIGHT, DIR_UP_LEFT, DIR_UP_RIGHT};
  const int32_t directions = MoveDirections();
  if (directions != 8 && directions != 4) return;
  // The step is not told to turn first, so a straight step turns only when it is made.
  MoveInDirection(STEPS[Random(RANDOM_NEXT) % directions], false);
}

void Game_Character::StepToward(int32_t targetX, int32_t targetY) {
  int32_t dx = gMap.ShortestDifferenceX(x - targetX);
  int32_t dy = gMap.ShortestDifferenceY(y - targetY);
  if (dx == 0 && dy == 0) return;
  const int32_t directions = MoveDirections();
  if (directions == 8) {
    // With eight directions a blocked diagonal may slide, for this move only.
    slideThisMove = 1;
    if (dx == 0) {
      // dy < 1 means the target is level with or below this character, so the step is down.
      MoveInDirection(dy < 1 ? DIR_DOWN : DIR_UP, true);
    } else if (dy == 0) {
      MoveInDirection(dx < 1 ? DIR_RIGHT : DIR_LEFT, true);
    } else {
      MoveInDirection(DiagonalOf(dx < 1, dy < 1), true);
    }
    return;
  }
  if (directions != 4) return;
  int64_t absX = std::llabs(dx);
  int64_t absY = std::llabs(dy);
  BreakDistanceTie(absX, absY);
  const int32_t horizontal = dx < 1 ? DIR_RIGHT : DIR_LEFT;
  const int32_t vertical = dy < 1 ? DIR_DOWN : DIR_UP;
  // In four directions the longer axis goes first. CheckMoving stays false only when that step
  // left the cell unchanged, and then the other axis is tried. Example: dx = -3, dy = 1 tries
  // right, then up.
  if (absY > absX) {
    MoveInDirection(vertical, true);
    if (!CheckMoving() && dx != 0) MoveInDirection(horizontal, true);
  } else {
    MoveInDirection(horizontal, true);
    if (!CheckMoving() && dy != 0) MoveInDirection(vertical, true);
  }
}

void Game_Character::MoveTowardPlayer() { StepToward(gPlayer.x, gPlayer.y); }

void Game_Character::MoveToward(bool byCharacter, int32_t target, int32_t targetY) {
  if (!byCharacter) {
    // A tile is two cells; a far one is held as a position is.
    StepToward(HeldCharacterCell(2LL * target), HeldCharacterCell(2LL * targetY));
    return;
  }
  // With no events on the map, no character target is approached, the player included.
  if (gMap.events.empty()) return;
  const Game_Character* character = nullptr;
  if (target >= 0) {
    character = gMap.FindEvent(target);
  } else if (target == CHARACTER_ID_PLAYER) {
    character = &gPlayer;
  } else if (target <= CHARACTER_ID_FIRST_FOLLOWER) {
    // Follower indices count down from -3: -3 is follower 0, -4 is follower 1. -1 matches nothing.
    character = gPlayer.GetFollower(CHARACTER_ID_FIRST_FOLLOWER - target);
  }
  if (character == nullptr) return;
  // The horizontal offset decides for both axes.
  const int32_t adjust = character->pixelOffsetX >= gChipSize / 4 ? 1 : 0;
  StepToward(character->x + adjust, character->y + adjust);
}

void Game_Character::MoveAwayFromPlayer() {
  // Moving away never checks touches, not even on an event's own route.
  const bool keptPlain = plainSteps_;
  plainSteps_ = true;
  MoveAwayFromPlayerSteps();
  // The flag is restored, so a caller's own setting survives the call.
  plainSteps_ = keptPlain;
}

void Game_Character::MoveAwayFromPlayerSteps() {
  const int32_t dx = gMap.ShortestDifferenceX(x - gPlayer.x);
  const int32_t dy = gMap.ShortestDifferenceY(y - gPlayer.y);
  const int32_t awayX = dx > 0 ? DIR_RIGHT : DIR_LEFT;
  const int32_t awayY = dy > 0 ? DIR_DOWN : DIR_UP;
  // Unlike TurnAwayFromPlayer, dx and dy here use no pixel offsets.
  if (MoveDirections() == 8 && gBasicData.DataVersion() >= DATA_VERSION_2_20) {
    slideThisMove = 1;
    // The slide flag is set even when the figure stands on the player's cell and nothing moves.
    if (dx == 0 && dy == 0) return;
    if (dx != 0 && dy != 0 && !MoreThanThreeTimes(dx, dy) && !MoreThanThreeTimes(dy, dx)) {
      MoveInDirection(DiagonalOf(dx > 0, dy > 0), true);
    } else if (std::llabs(dy) >= std::llabs(dx)) {
      MoveInDirection(awayY, true);
    } else {
      MoveInDirection(awayX, true);
    }
    return;
  }
  if (dx == 0 && dy == 0) return;
  int64_t absX = std::llabs(dx);
  int64_t absY = std::llabs(dy);
  BreakDistanceTie(absX, absY);
  // After the tie-break the distances differ, so >= acts as >.
  if (absY >= absX) {
    MoveInDirection(awayY, true);
    if (!CheckMoving() && dx != 0) MoveInDirection(awayX, true);
  } else {
    MoveInDirection(awayX, true);
    if (!CheckMoving() && dy != 0) MoveInDirection(awayY, true);
  }
}

// DIR_CENTER or an unset facing makes no step.
void Game_Character::MoveForward() { MoveInDirection(direction, false); }

void Game_Character::MoveBackward() {
  const uint8_t wasFixed = directionFixed;
  const bool keptPlain = plainSteps_;
  // The direction is fixed for the step, so the figure walks backward still facing forward.
  directionFixed = 1;
  plainSteps_ = true;
  // 10 - direction is the keypad opposite.
  MoveInDirection(10 - direction, false);
  directionFixed = wasFixed;
  plainSteps_ = keptPlain;
}

int32_t Game_Character::Jump(int32_t dx, int32_t dy) {
  // Each leg is held to half the int32 range, so x + a fits int64 and the squares below fit too
  // (2^61 at most).
  const int64_t a = std::clamp<int64_t>(static_cast<int64_t>(dx) * stepSize, INT32_MIN / 2, INT32_MAX / 2);
  const int64_t b = std::clamp<int64_t>(static_cast<int64_t>(dy) * stepSize, INT32_MIN / 2, INT32_MAX / 2);
  // A zero jump neither turns nor checks; it jumps in place.
  if (a != 0 || b != 0) {
    if (std::llabs(b) < std::llabs(a)) {
      Turn(a < 0 ? DIR_LEFT : DIR_RIGHT);
    } else {
      Turn(b < 0 ? DIR_UP : DIR_DOWN);
    }
    // Direction 0 adds no step, so the test looks at the landing cell itself. A refused jump
    // returns 0 and leaves everything unchanged.
    if (!CanMove(static_cast<int32_t>(x + a), static_cast<int32_t>(y + b), 0)) return 0;
  }
  ResetAnimation();
  ApplyCell(HeldCharacterCell(x + a), HeldCharacterCell(y + b));
  // distance is the rounded-down straight length in cells.
  const int64_t distance = static_cast<int64_t>(std::sqrt(static_cast<double>(a * a + b * b)));
  // A long jump by a slow figure still lands: a negative length has no arc.
  const int64_t half = std::max<int64_t>(0, (distance - moveSpeed + 15) / 2);
  jumpPeak = static_cast<int32_t>(std::min<int64_t>(half, INT32_MAX / 2));
  // Example: a = 4, b = 0 at speed 3 gives (4 - 3 + 15) / 2 = 8, so the peak is 8 and the jump
  // lasts 16 ticks. UpdateJump counts the 16 down; GetScreenY lifts the figure most when 8 remain.
  jumpRemaining = 2 * jumpPeak;
  return jumpRemaining;
}

void Game_Character::SetPosition(int32_t newX, int32_t newY, int32_t halfTiles) {
  const int32_t width = gMap.GetWidth();
  const int32_t height = gMap.GetHeight();
  // halfTiles 0 means tiles and 1 means cells; dividing by k gives the tile for the bounds check.
  const int32_t k = halfTiles + 1;
  // Only positions past the right or bottom edge are reported; a negative one passes this check,
  // keeps its sign through % and is only held to the cell limit.
  if (newX / k >= width || newY / k >= height) {
    ReportErrorAt(
        FormatTranslated(u"エラー：キャラクター%dをマップ外[X%d Y%d](Map%d)に場所移動させようとしました", id, newX,
                         newY, gMap.mapId),
        FormatTranslated(u"強制的にマップ内におさめます、このマップ最大位置は[%d,%d]です", width - 1, height - 1),
        ErrorLocation());
    if (halfTiles == 0) {
      newX = std::min(newX, width - 1);
      newY = std::min(newY, height - 1);
    } else {
      // Half-tile units keep the character on the map's last cell a box fits.
      newX = std::min(newX, SaturatingSubtract32(SaturatingMultiply32(2, width), 2));
      newY = std::min(newY, SaturatingSubtract32(SaturatingMultiply32(2, height), 2));
    }
  }
  const int64_t columns = 2LL * width;
  const int64_t rows = 2LL * height;
  const int64_t factor = 2 - halfTiles;
  // Tiles are doubled to cells. Example: tile 19 on a width of 20 gives cell 38.
  x = HeldCharacterCell((columns > 0 ? newX % columns : newX) * factor);
  y = HeldCharacterCell((rows > 0 ? newY % rows : newY) * factor);
  // The drawn position jumps straight to the cell, so no glide follows, and the offsets start at
  // 0.
  drawX = DrawnCellPosition(x);
  drawY = DrawnCellPosition(y);
  pixelOffsetX = pixelOffsetY = 0;
  savedDirection = 0;
}

// One axis of pixel movement: the offset grows within a cell and the cell
// changes each time it reaches half a tile. The drawn position is held to
// the int32 range at every change: a wrap may have left it near an end.
void Game_Character::PixelAxis(int32_t delta, bool horizontal) {
  // A cell is half a chip wide, so half is a cell's width in pixels.
  const int32_t half = gChipSize / 2;
  int32_t& offset = horizontal ? pixelOffsetX : pixelOffsetY;
  int32_t& cell = horizontal ? x : y;
  int32_t& drawn = horizontal ? drawX : drawY;
  const int32_t& crossOffset = horizontal ? pixelOffsetY : pixelOffsetX;
  const int32_t forward = horizontal ? DIR_RIGHT : DIR_DOWN;
  const int32_t backward = horizontal ? DIR_LEFT : DIR_UP;
  const int32_t cross = horizontal ? DIR_DOWN : DIR_RIGHT;
  std::optional<MapEventIndex> index;
  // The event index is built only for moves of at least MAP_EVENT_INDEX_MIN_CELLS cells; shorter
  // moves look at each event.
  if (std::llabs(int64_t{delta}) / std::max(1, half) >= MAP_EVENT_INDEX_MIN_CELLS) index.emplace(horizontal);
  const MapEventIndex* events = index ? &*index : nullptr;
  // A figure sitting off its cell on the other axis also needs the neighbouring cell's step across
  // that axis to be open.
  auto blocked = [&](int32_t dir, int32_t sign) {
    if (!CanMove(x, y, dir, events)) return true;
    const int32_t nx = horizontal ? x + sign : x;
    const int32_t ny = horizontal ? y : y + sign;
    return crossOffset > 0 && !CanMove(nx, ny, cross, events);
  };
  auto shiftDrawn = [&drawn](int64_t quarters) { drawn = SaturateToInt32(drawn + quarters); };
  if (delta > 0) {
    while (delta != 0) {
      if (blocked(forward, 1)) {
        // A blocked forward move also gives up the offset already made, snapping the figure back
        // onto its cell.
        shiftDrawn(-4LL * offset);
        offset = 0;
        break;
      }
      // Example, chip 16 (half 8), offset 3, delta 12: the first pass crosses a cell (drawn +32,
      // delta 4), the second leaves offset 7 (drawn +16), 48 quarter pixels in all.
      if (int64_t{offset} + delta < half) {
        offset += delta;
        shiftDrawn(4LL * delta);
        break;
      }
      ++cell;
      cellCrossed = 1;
      shiftDrawn(4LL * half);
      delta -= half;
    }
  } else {
    while (delta != 0) {
      if (blocked(backward, -1)) {
        // Blocked backward, the figure moves only back to its cell. Example: offset 5, delta -12
        // moves -5.
        const int32_t moved = std::max(delta, -offset);
        offset += moved;
        shiftDrawn(4LL * moved);
        break;
      }
      // The offset never goes negative; going below 0 crosses into the previous cell instead.
      if (int64_t{offset} + delta >= 0) {
        offset += delta;
        shiftDrawn(4LL * delta);
        break;
      }
      --cell;
      cellCrossed = 1;
      shiftDrawn(-4LL * half);
      delta += half;
    }
  }
}

void Game_Character::AdvanceUnblocked(int32_t delta, bool horizontal) {
  const int64_t half = std::max(1, gChipSize / 2);
  int32_t& offset = horizontal ? pixelOffsetX : pixelOffsetY;
  int32_t& cell = horizontal ? x : y;
  int32_t& drawn = horizontal ? drawX : drawY;
  // PixelAxis's steps without their checks: a cell for every half chip the
  // offset passes, the rest left in the offset.
  const int64_t total = int64_t{offset} + delta;
  // Floor division keeps the offset in 0..half-1. Example: offset 3, delta -12, half 8 gives total
  // -9, so two cells back and offset 7, the same result PixelAxis's loop reaches.
  const int64_t cells = FloorDiv(total, half);
  cell = SaturateToInt32(cell + cells);
  offset = static_cast<int32_t>(FloorMod(total, half));
  drawn = SaturateToInt32(int64_t{drawn} + int64_t{4} * delta);
  if (cells != 0) cellCrossed = 1;
}

int64_t Game_Character::WalkPixels(int32_t delta, bool horizontal) {
  const int32_t half = std::max(1, gChipSize / 2);
  const int64_t tiles = horizontal ? gMap.GetWidth() : gMap.GetHeight();
  // lap is the map's side in pixels: two cells of half pixels per tile.
  const int64_t lap = 2 * tiles * half;
  const int64_t length = std::llabs(int64_t{delta});
  if ((horizontal ? gMap.loopX : gMap.loopY) == 0 || lap <= 0) {
    // Across a map that does not loop its edge stops the walk within the map.
    const int32_t side = std::max(gMap.GetWidth(), gMap.GetHeight());
    // The clamp is four chips per tile of the longest side, more than any walk across the map
    // needs, which bounds PixelAxis's loop.
    const int32_t limit = std::max(1, SaturatingMultiply32(SaturatingMultiply32(4, side), std::max(1, gChipSize)));
    PixelAxis(std::clamp(delta, -limit, limit), horizontal);
    return 0;
  }
  if (length <= lap) {
    PixelAxis(delta, horizontal);
    return 0;
  }
  // Past one lap the walk meets the same cells again: one lap, walked, finds
  // any block. Unblocked, the figure goes back by the lap and on by the walk
  // less its whole laps: it ends on the whole walk's place round the map,
  // within a lap of its start, so neither the cell nor the drawn move runs
  // into a limit however long the walk.
  int32_t& cell = horizontal ? x : y;
  int32_t& drawn = horizontal ? drawX : drawY;
  const int32_t& offset = horizontal ? pixelOffsetX : pixelOffsetY;
  const int32_t startCell = cell;
  const int32_t startOffset = offset;
  const int32_t startDrawn = drawn;
  const int32_t sign = delta < 0 ? -1 : 1;
  PixelAxis(static_cast<int32_t>(sign * lap), horizontal);
  // An unblocked lap moves exactly 2 * tiles cells and returns to the same offset; anything else
  // means the walk was stopped, and where it stopped stands.
  if (int64_t{cell} - startCell != sign * 2 * tiles || offset != startOffset) return 0;
  cell = startCell;
  drawn = startDrawn;
  // Example: width 10, chip 16 gives a lap of 160 pixels; a delta of 500 restores the start,
  // advances 20 pixels and returns 480.
  AdvanceUnblocked(static_cast<int32_t>(sign * (length % lap)), horizontal);
  return sign * (length - length % lap);
}

void Game_Character::MoveByPixels(int32_t dx, int32_t dy) {
  const int32_t keptStep = stepSize;
  // Pixel moves test half-tile steps whatever the figure's step size; the size is restored below.
  stepSize = 1;
  pixelRequestX = SaturatingAdd32(pixelRequestX, dx);
  pixelRequestY = SaturatingAdd32(pixelRequestY, dy);
  if (dx != 0 || dy != 0) pixelMoved = 1;
  const int32_t startX = drawX;
  const int32_t startY = drawY;
  // The horizontal walk runs first, so the vertical checks start from its result.
  const int64_t lapsX = dx != 0 ? WalkPixels(dx, true) : 0;
  const int64_t lapsY = dy != 0 ? WalkPixels(dy, false) : 0;
  HoldCell();
  stepSize = keptStep;
  // These moved distances are in quarter pixels for the hook, while pixelMovedX and pixelMovedY
  // below count pixels.
  const int32_t movedX = SaturatingSubtract32(drawX, startX);
  const int32_t movedY = SaturatingSubtract32(drawY, startY);
  // The pixels moved count the whole laps the drawn move leaves out: a walk
  // of whole laps moved, though it is drawn where it began.
  pixelMovedX = SaturateToInt32(pixelMovedX + (int64_t{drawX} - startX) / 4 + lapsX);
  pixelMovedY = SaturateToInt32(pixelMovedY + (int64_t{drawY} - startY) / 4 + lapsY);
  // Called even when nothing moved, for example when every step was blocked.
  AfterPixelMove(movedX, movedY);
}

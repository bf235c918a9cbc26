// The player's frame and its start triggers: a step from the direction keys,
// the confirm key on the player's cell and in front of it (across a counter
// too), touches on the cell it steps into and the triggers where it stands.
//
// An event answers to a window of cells around a position: rows from the
// position less the vertical touch range (and a tall player's upper row) to
// the position plus the range (one row more for a tall event); columns the
// horizontal range plus one either side, for a character spans two columns.
#include <algorithm>

#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/input/InputState.h"
#include "data/Game_BasicData.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "map/MapEventLinks.h"
#include "platform/Saturating.h"

namespace {

constexpr int32_t MOVE_FREQUENCY_TICKS = 20;

// A kinds table with just the given trigger switched on.
constexpr TriggerKinds OnlyTrigger(int32_t trigger) {
  TriggerKinds kinds{};
  kinds[static_cast<size_t>(trigger)] = 1;
  return kinds;
}

constexpr TriggerKinds CONFIRM_ONLY = OnlyTrigger(EVENT_TRIGGER_CONFIRM_KEY);
constexpr TriggerKinds EVENT_TOUCH_ONLY = OnlyTrigger(EVENT_TRIGGER_EVENT_TOUCH);

bool FacesLeft(int32_t dir) { return dir == DIR_DOWN_LEFT || dir == DIR_LEFT || dir == DIR_UP_LEFT; }
bool FacesUp(int32_t dir) { return dir == DIR_UP_LEFT || dir == DIR_UP || dir == DIR_UP_RIGHT; }
bool Horizontal(int32_t dir) { return dir == DIR_LEFT || dir == DIR_RIGHT; }
bool Vertical(int32_t dir) { return dir == DIR_DOWN || dir == DIR_UP; }

// A trigger outside the table's five slots counts as disabled and is never requested.
bool TriggerEnabled(const TriggerKinds& kinds, int32_t trigger) {
  return trigger >= 0 && trigger < static_cast<int32_t>(kinds.size()) && kinds[static_cast<size_t>(trigger)] != 0;
}

// A transition that holds the game: one that waits, or the first phase of a
// two-phase one.
bool TransitionHoldsGame() {
  return gSceneState.transition.active && (gSceneState.transition.waits || gSceneState.transition.captureRequested);
}

// Numbers a pixel move in keypad fashion: column 0, 1 or 2 for left, none or right, and row 0 for
// a move down. For example, dx 1, dy 0 gives row 1, column 2, so 6.
int32_t KeypadDirection(int32_t dx, int32_t dy) {
  const int32_t column = dx > 0 ? 2 : dx < 0 ? 0 : 1;
  const int32_t row = dy > 0 ? 0 : dy < 0 ? 2 : 1;
  return row * 3 + column + 1;
}

// The diagonal of two held keys becomes a straight step when only one of
// them may move the player.
int32_t AllowedDirection(int32_t dir) {
  // A straight direction whose key is disabled gives 0. With both keys allowed, a diagonal passes
  // unchanged. Up-right with right disabled becomes DIR_UP.
  const uint8_t* enabled = gInputState.heroKeyEnabled.data();
  const int32_t dx = DirectionStepX(dir, 1);
  const int32_t dy = DirectionStepY(dir, 1);
  const bool horizontalOk = dx == 0 || enabled[dx > 0 ? INPUT_ENABLE_RIGHT : INPUT_ENABLE_LEFT];
  const bool verticalOk = dy == 0 || enabled[dy > 0 ? INPUT_ENABLE_DOWN : INPUT_ENABLE_UP];
  if (dx != 0 && dy != 0) {
    if (horizontalOk && verticalOk) return dir;
    if (verticalOk) return dy > 0 ? DIR_DOWN : DIR_UP;
    if (horizontalOk) return dx > 0 ? DIR_RIGHT : DIR_LEFT;
    return 0;
  }
  // With dx and dy both 0 (the centre), both tests pass and dir is returned as it is.
  return horizontalOk && verticalOk ? dir : 0;
}

}  // namespace

bool Game_Player::MayAct() {
  return !CheckMoving() && IsMainInterpreterIdle() && !routeForced && !gSceneState.windowShowing &&
         !TransitionHoldsGame();
}

bool Game_Player::UpdateInputPhase() {
  StepFromInput();
  return CheckConfirmKey();
}

// The cell passed is the current one, so here only an arrival flagged earlier counts.
void Game_Player::UpdateMovePhase() { UpdateMovePhaseFrom(x, y, CheckMoving()); }

bool Game_Player::UpdateBothPhases() {
  // The combined call takes the cell and moving state from before the input step, so a step taken
  // this frame counts as an arrival.
  const int32_t startX = x;
  const int32_t startY = y;
  const bool movingAtStart = CheckMoving();
  StepFromInput();
  UpdateMovePhaseFrom(startX, startY, movingAtStart);
  return CheckConfirmKey();
}

void Game_Player::StepFromInput() {
  if (!MayAct()) return;
  // Only the option values 8 and 4 read the held keys; any other value leaves held at 0 and no
  // step is taken.
  const int32_t directions = gBasicData.Option(BASIC_OPTION_EIGHT_DIRECTION_MOVES);
  int32_t held = 0;
  if (directions == 8) held = gInputState.dir8Held;
  if (directions == 4) held = gInputState.dir4Held;
  const int32_t dir = AllowedDirection(held);
  // The player turns first unless its direction is fixed.
  if (dir != 0 && dir != DIR_CENTER) MoveWithTouch(dir, !directionFixed);
}

void Game_Player::UpdateMovePhaseFrom(int32_t startX, int32_t startY, bool movingAtStart) {
  // Slot 0 of extraBytes holds the shadow number; it is created when absent so the next write has
  // somewhere to go.
  if (extraBytes.empty()) extraBytes.push_back(0);
  if (appliedShadow != gSystem.playerShadowNumber) extraBytes[0] = static_cast<uint8_t>(gSystem.playerShadowNumber);
  const int32_t keptDrawX = drawX;
  const int32_t keptDrawY = drawY;
  if (x != startX || y != startY) arrivedFlag = 1;
  Game_Character::Update();
  RecordPixelMove(pixelRequestX, pixelRequestY);
  UpdateFollowers();
  FollowWithCamera(SaturatingSubtract32(drawX, keptDrawX), SaturatingSubtract32(drawY, keptDrawY));
  WrapIntoLoopingMap();
  // A custom route runs once idle time passes the square of the move frequency times 20. For
  // example, frequency 3 gives 180.
  if ((gSystem.moveDuringEvents || IsMainInterpreterIdle()) && moveType == MOVE_TYPE_CUSTOM &&
      idleTime > static_cast<int64_t>(moveFrequency) * moveFrequency * MOVE_FREQUENCY_TICKS) {
    RunMoveRoute();
  }
  if (routeForced) RunMoveRoute();
  CheckPixelMoveTouch();
  // Touches are checked when the player stands or has just crossed into a cell. Event touch counts
  // every such frame; player touch counts only after a move or an arrival, so standing still does
  // not start it again.
  if (!CheckMoving() || cellCrossed) {
    TriggerKinds kinds = EVENT_TOUCH_ONLY;
    if (movingAtStart || arrivedFlag || cellCrossed) kinds[EVENT_TRIGGER_PLAYER_TOUCH] = 1;
    CheckEventsAtPosition(kinds);
    arrivedFlag = 0;
  }
  // The per-frame pixel move state is reset only after the route and touch checks above have read
  // it.
  pixelMoved = 0;
  cellCrossed = 0;
  pixelRequestX = pixelRequestY = 0;
  pixelMovedX = pixelMovedY = 0;
}

void Game_Player::CheckPixelMoveTouch() {
  if (pixelRequestX == 0 && pixelRequestY == 0) return;
  int32_t cellX = x;
  int32_t cellY = y;
  if (pixelRequestX > 0) cellX = x + 1;
  // Moving back, a character already leaning one pixel or more into the next cell touches its own
  // cell. For example, x 5 with offset 0 gives 4, and with offset 3 it gives 5.
  if (pixelRequestX < 0) cellX = x - 1 + (pixelOffsetX >= 1 ? 1 : 0);
  if (pixelRequestY > 0) cellY = y + 1;
  if (pixelRequestY < 0) cellY = y - 1 + (pixelOffsetY >= 1 ? 1 : 0);
  CheckEventsAt(cellX, cellY, KeypadDirection(pixelRequestX, pixelRequestY));
  FaceMovement(pixelRequestX, pixelRequestY);
}

bool Game_Player::CheckConfirmKey() {
  // Nothing happens unless the player may act, the confirm key is enabled and it was pressed this
  // frame.
  if (!MayAct() || !gInputState.heroKeyEnabled[INPUT_ENABLE_CONFIRM] || !gInputState.confirmPressed) return false;
  // Confirm events on the player's own cell are requested too, but only the check in front decides
  // the return value.
  CheckEventsAtPosition(CONFIRM_ONLY);
  return CheckEventsInFront(CONFIRM_ONLY);
}

bool Game_Player::MoveWithTouch(int32_t dir, bool turnFirst) {
  // The target cell is touched before the step, with direction 0 so no pixel widening applies.
  CheckEventsAt(x + DirectionStepX(dir, stepSize), y + DirectionStepY(dir, stepSize), 0);
  return MoveInDirection(dir, turnFirst);
}

bool Game_Player::CheckEventsAtPosition(const TriggerKinds& kinds) {
  if (!IsMainInterpreterIdle()) return false;
  // A tall player also answers to the row above its head.
  const int32_t pt = tallCollision ? 1 : 0;
  bool requested = false;
  for (Game_Event& event : gMap.events) {
    if (event.IsJumping()) continue;
    const int32_t rx = event.GetTouchRange(false);
    const int32_t ry = event.GetTouchRange(true);
    // Example: player row 10, vertical range 1, tall player: rows 8 to 11 answer, and 12 as well
    // for a tall event.
    if (event.y < y - ry - pt || event.y > y + ry + (event.tallCollision ? 1 : 0)) continue;
    if (!TriggerEnabled(kinds, event.trigger)) continue;
    // Event touch reaches one column further either side.
    const int32_t reach = event.trigger == EVENT_TRIGGER_EVENT_TOUCH ? rx + 1 : rx;
    if (event.x < x - reach || event.x > x + reach) continue;
    event.RequestStart();
    requested = true;
  }
  return requested;
}

// o, q and r widen the window upward, downward and to the right. The first event that matches is
// requested and the search stops.
bool Game_Player::CheckEventsBeyond(int32_t cellX, int32_t cellY, const TriggerKinds& kinds, int32_t o, int32_t q,
                                    int32_t r) {
  for (Game_Event& event : gMap.events) {
    if (!TriggerEnabled(kinds, event.trigger)) continue;
    const int32_t rx = event.GetTouchRange(false);
    const int32_t ry = event.GetTouchRange(true);
    if (event.y < cellY - ry - o || event.y > cellY + ry + q + (event.tallCollision ? 1 : 0)) continue;
    if (event.x < cellX - rx - 1 || event.x > cellX + rx + 1 + r) continue;
    if (event.IsJumping() || event.IsWalkOnto()) continue;
    event.RequestStart();
    return true;
  }
  return false;
}

bool Game_Player::CheckEventsInFront(const TriggerKinds& kinds) {
  if (!IsMainInterpreterIdle()) return false;
  const int32_t dir = direction;
  int32_t stepY = DirectionStepY(dir, stepSize);
  // A tall player looks at the row above its head.
  if (FacesUp(dir) && tallCollision) stepY = std::min(stepY, -2);
  int32_t faceX = x + DirectionStepX(dir, stepSize) + (FacesLeft(dir) && pixelOffsetX >= 1 ? 1 : 0);
  int32_t faceY = y + stepY + (FacesUp(dir) && pixelOffsetY >= 1 ? 1 : 0);
  // The faced cell is wrapped so that looking across a looping map's edge finds events on the far
  // side.
  faceX = gMap.WrapX(faceX);
  faceY = gMap.WrapY(faceY);
  // Facing sideways, a tall player covers one more row above, and a vertical pixel offset one more
  // below; facing up or down, a horizontal offset covers one more column to the right.
  const int32_t o = Horizontal(dir) && tallCollision ? 1 : 0;
  const int32_t q = Horizontal(dir) && pixelOffsetY >= 1 ? 1 : 0;
  const int32_t r = Vertical(dir) && pixelOffsetX >= 1 ? 1 : 0;
  if (CheckEventsBeyond(faceX, faceY, kinds, o, q, r)) return true;
  if (!gMap.IsCounterAt(faceX, faceY)) return false;
  // Across a counter: the cell one tile further.
  const int32_t beyondX = faceX + 2 * DirectionStepX(dir, 1);
  const int32_t beyondY = faceY + 2 * DirectionStepY(dir, 1);
  return CheckEventsBeyond(beyondX, beyondY, kinds, 0, 0, 0);
}

bool Game_Player::CheckEventsAt(int32_t cellX, int32_t cellY, int32_t dir) {
  if (!IsMainInterpreterIdle()) return false;
  const int32_t pt = tallCollision ? 1 : 0;
  const int32_t a = Horizontal(dir) && pixelOffsetY >= 1 ? 1 : 0;
  const int32_t b = Vertical(dir) && pixelOffsetX >= 1 ? 1 : 0;
  bool requested = false;
  for (Game_Event& event : gMap.events) {
    // Only player-touch and event-touch events answer here, and every one in the window is
    // requested, not just the first.
    if (event.trigger != EVENT_TRIGGER_PLAYER_TOUCH && event.trigger != EVENT_TRIGGER_EVENT_TOUCH) continue;
    const int32_t rx = event.GetTouchRange(false);
    const int32_t ry = event.GetTouchRange(true);
    if (event.y < cellY - pt - ry || event.y > cellY + ry + a + (event.tallCollision ? 1 : 0)) continue;
    if (event.x < cellX - rx - 1 || event.x > cellX + rx + 1 + b) continue;
    if (event.IsJumping() || event.IsWalkOnto()) continue;
    event.RequestStart();
    requested = true;
  }
  return requested;
}

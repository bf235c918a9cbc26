// The move-route runner. A run executes setting commands until a movement or
// facing command ends it, so any number of settings take effect in one frame;
// a refused step is tried again at the next run unless the route skips it.
#include <algorithm>

#include "core/DataVersions.h"
#include "core/ErrorReport.h"
#include "core/Game_System.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "data/Game_Variables.h"
#include "data/Game_VariablesReport.h"
#include "data/VariableIds.h"
#include "map/Game_Map.h"
#include "map/MapEventLinks.h"
#include "presentation/SoundManager.h"

namespace {

constexpr int32_t ROUTE_GRAPHIC_TYPE = 8;  // System DB type of the route's graphics

// Only the ends of the two eight-code ranges and of the pattern range 50..52 are named;
// ExecuteRouteCommand tests those ranges, and any code with no case (42, 43 or above 58, say) runs
// as a setting that changes nothing and lets the run go on.
enum RouteCode : int32_t {
  ROUTE_MOVE_DOWN = 0,
  ROUTE_MOVE_UP_RIGHT = 7,
  ROUTE_TURN_DOWN = 8,
  ROUTE_TURN_UP_RIGHT = 15,
  ROUTE_MOVE_RANDOM = 16,
  ROUTE_MOVE_TOWARD_PLAYER = 17,
  ROUTE_MOVE_AWAY = 18,
  ROUTE_MOVE_FORWARD = 19,
  ROUTE_MOVE_BACKWARD = 20,
  ROUTE_JUMP = 21,
  ROUTE_TURN_CLOCKWISE = 22,
  ROUTE_TURN_COUNTER_CLOCKWISE = 23,
  ROUTE_TURN_RANDOM_QUARTER = 24,
  ROUTE_TURN_RANDOM = 25,
  ROUTE_TURN_TOWARD_PLAYER = 26,
  ROUTE_TURN_AWAY = 27,
  ROUTE_SET_VARIABLE = 28,
  ROUTE_SPEED = 29,
  ROUTE_FREQUENCY = 30,
  ROUTE_ANIMATION_SPEED = 31,
  ROUTE_STEP_ANIMATION_ON = 32,
  ROUTE_STEP_ANIMATION_OFF = 33,
  ROUTE_WALK_ANIMATION_ON = 34,
  ROUTE_WALK_ANIMATION_OFF = 35,
  ROUTE_FIX_DIRECTION_ON = 36,
  ROUTE_FIX_DIRECTION_OFF = 37,
  ROUTE_THROUGH_ON = 38,
  ROUTE_THROUGH_OFF = 39,
  ROUTE_ABOVE_ALL_ON = 40,
  ROUTE_ABOVE_ALL_OFF = 41,
  ROUTE_GRAPHIC = 44,
  ROUTE_OPACITY = 45,
  ROUTE_SOUND_EFFECT = 46,
  ROUTE_WAIT = 47,
  ROUTE_HALF_STEPS = 48,
  ROUTE_WHOLE_STEPS = 49,
  ROUTE_PATTERN_0 = 50,
  ROUTE_PATTERN_2 = 52,
  ROUTE_TOWARD_CHARACTER = 53,
  ROUTE_TOWARD_TILE = 54,
  ROUTE_ADD_VARIABLE = 55,
  ROUTE_PATTERN_3 = 56,
  ROUTE_PATTERN_4 = 57,
  ROUTE_HEIGHT = 58,
};

// Indexed by the code's offset within its range: code 2 moves and code 10 turns to index 2,
// DIR_RIGHT; indexes 4..7 hold the diagonals.
constexpr int16_t ROUTE_DIRECTIONS[8] = {DIR_DOWN,      DIR_LEFT,       DIR_RIGHT,   DIR_UP,
                                         DIR_DOWN_LEFT, DIR_DOWN_RIGHT, DIR_UP_LEFT, DIR_UP_RIGHT};

// The base pattern always changes; only data of version 3.06 or later also shows the new pattern
// at once.
void SetBasePattern(Game_Character& character, int32_t value) {
  character.basePattern = static_cast<int16_t>(value);
  if (gBasicData.DataVersion() >= DATA_VERSION_3_06) character.pattern = static_cast<int16_t>(value);
}

}  // namespace

void Game_Character::SetMoveRoute(const Game_MoveRoute& newRoute) {
  // The page route is put aside once; a forced route replacing a forced route
  // drops the first.
  if (savedRoute.commands.empty()) {
    savedRoute = route;
    savedRouteIndex = routeIndex;
  }
  route = newRoute;
  routeForced = 1;
  routeIndex = 0;
  savedDirection = 0;
  waitTime = 0;
  // Runs at once, so setting commands at the head of the new route apply in this call and its
  // first movement is tried now.
  RunMoveRoute();
}

// The player check is on, and the run does not wait for a step in progress unless routeOverlap is
// zero.
void Game_Character::RunMoveRoute() { RunRoute(true, false); }

// A repeating route loops to its start without restoring anything and keeps idleTime. A forced one
// that ends brings back the page route and its index, and clears savedRoute so the next
// SetMoveRoute saves again.
void Game_Character::EndRoute() {
  if (route.options & Game_MoveRoute::OPTION_REPEAT) {
    routeIndex = 0;
    return;
  }
  if (routeForced) {
    routeForced = 0;
    route = savedRoute;
    routeIndex = savedRouteIndex;
    savedRoute = Game_MoveRoute();
  }
  idleTime = 0;
}

void Game_Character::RunRoute(bool checkPlayer, bool waitForStep) {
  // With waitForStep set or routeOverlap zero, a run waits until the current jump or step ends;
  // otherwise the next command may start mid-step.
  if ((waitForStep || gSystem.routeOverlap == 0) && (IsJumping() || CheckMoving())) return;
  for (;;) {
    const int32_t count = static_cast<int32_t>(route.commands.size());
    // Checked inside the loop, so a wait command stops the run on the next pass, after its index
    // has already moved on.
    if (waitTime > 0) return;
    // An index outside the list (a damaged save) counts as the route's end.
    if (routeIndex < 0 || routeIndex >= count) {
      EndRoute();
      return;
    }
    // A copy, so the resolved ids below never change the stored route and a repeating route
    // resolves them again on each pass.
    Game_MoveCommand command = route.commands[static_cast<size_t>(routeIndex)];
    for (int32_t& argument : command.ints) {
      if (argument >= VAR_ID_THIS_EVENT_SELF_BASE && argument <= VAR_ID_THIS_EVENT_SELF_END) {
        // Self variables are refused for the player or a follower only when checkPlayer is set;
        // any failed lookup yields 0.
        if (checkPlayer && IsPlayerOrFollower()) {
          ReportError(Translated(u"[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。"), "");
          argument = 0;
        } else {
          argument = EventOwnId(VAR_ID_MAP_SELF_BASE, id, argument).value_or(0);
        }
      } else if (argument >= VAR_ID_THIS_EVENT_INFO_BASE && argument <= VAR_ID_THIS_EVENT_INFO_END) {
        argument = EventOwnId(VAR_ID_EVENT_INFO_BASE, id, argument).value_or(0);
      } else if (argument >= VAR_ID_THIS_COMMON_SELF_BASE && argument <= VAR_ID_THIS_COMMON_SELF_END) {
        ReportError(Translated(u"[動作指定]ではコモンセルフ変数を利用できません。"), "");
        argument = 0;
      }
    }
    bool movement = false;
    // A setting returns false: the index advances and the loop goes on, so consecutive settings
    // all run in one call.
    if (!ExecuteRouteCommand(command, movement)) {
      ++routeIndex;
      continue;
    }
    // A movement that started neither a step nor a jump keeps its index and is tried again at the
    // next run, unless the route skips blocked steps; facings always advance.
    if (!movement || (route.options & Game_MoveRoute::OPTION_SKIP_BLOCKED) || CheckMoving() || IsJumping()) {
      ++routeIndex;
    }
    return;
  }
}

// Runs one command; true when it ends the run (a movement or a facing), with
// movement set for movements.
bool Game_Character::ExecuteRouteCommand(const Game_MoveCommand& command, bool& movement) {
  // Missing arguments read as 0. arg passes a value through gVariables.GetNumber, while speed,
  // frequency and animation speed take the raw value unchanged.
  auto raw = [&command](size_t i) { return i < command.ints.size() ? command.ints[i] : 0; };
  auto arg = [&raw](size_t i) { return gVariables.GetNumber(raw(i)); };
  const int32_t code = command.code;
  // True for the movement group; cleared at the second switch for facings and settings.
  movement = true;
  if (code >= ROUTE_MOVE_DOWN && code <= ROUTE_MOVE_UP_RIGHT) {
    MoveInDirection(ROUTE_DIRECTIONS[code - ROUTE_MOVE_DOWN], true);
    return true;
  }
  if (code >= ROUTE_TURN_DOWN && code <= ROUTE_TURN_UP_RIGHT) {
    movement = false;
    TurnToDirection(ROUTE_DIRECTIONS[code - ROUTE_TURN_DOWN]);
    return true;
  }
  switch (code) {
    case ROUTE_MOVE_RANDOM: MoveRandom(); return true;
    case ROUTE_MOVE_TOWARD_PLAYER: MoveTowardPlayer(); return true;
    case ROUTE_MOVE_AWAY: MoveAwayFromPlayer(); return true;
    case ROUTE_MOVE_FORWARD: MoveForward(); return true;
    case ROUTE_MOVE_BACKWARD: MoveBackward(); return true;
    case ROUTE_JUMP: {
      // Taken into a local so arg(0) is read before arg(1), an order the two arguments of one call
      // would leave unspecified.
      const int32_t jumpX = arg(0);
      Jump(jumpX, arg(1));
      return true;
    }
    case ROUTE_TOWARD_CHARACTER: MoveToward(true, arg(0), 0); return true;
    case ROUTE_TOWARD_TILE: {
      const int32_t tileX = arg(0);
      MoveToward(false, tileX, arg(1));
      return true;
    }
    default: break;
  }
  movement = false;
  switch (code) {
    case ROUTE_TURN_CLOCKWISE: TurnClockwise(); return true;
    case ROUTE_TURN_COUNTER_CLOCKWISE: TurnCounterClockwise(); return true;
    case ROUTE_TURN_RANDOM_QUARTER: TurnRandomQuarter(); return true;
    case ROUTE_TURN_RANDOM: TurnRandom(); return true;
    case ROUTE_TURN_TOWARD_PLAYER: TurnTowardPlayer(); return true;
    case ROUTE_TURN_AWAY: TurnAwayFromPlayer(); return true;
    case ROUTE_SET_VARIABLE:
      // The raw first argument names the target and is not passed through GetNumber; the map is
      // flagged for a refresh.
      gVariables.SetNumber(raw(0), arg(1));
      gMap.refreshRequested = 1;
      return false;
    case ROUTE_ADD_VARIABLE: {
      const int32_t added = arg(1);
      const int32_t current = gVariables.GetNumber(raw(0));
      // The sum is taken in unsigned arithmetic so it wraps: 2147483647 + 1 stores -2147483648.
      gVariables.SetNumber(raw(0), static_cast<int32_t>(static_cast<uint32_t>(current) + static_cast<uint32_t>(added)));
      gMap.refreshRequested = 1;
      return false;
    }
    case ROUTE_SPEED: moveSpeed = static_cast<int16_t>(raw(0)); return false;
    case ROUTE_FREQUENCY: moveFrequency = static_cast<int16_t>(raw(0)); return false;
    case ROUTE_ANIMATION_SPEED: animationSpeed = static_cast<int16_t>(raw(0)); return false;
    case ROUTE_STEP_ANIMATION_ON:
    case ROUTE_STEP_ANIMATION_OFF: stepAnimation = code == ROUTE_STEP_ANIMATION_ON; return false;
    case ROUTE_WALK_ANIMATION_ON:
    case ROUTE_WALK_ANIMATION_OFF: walkAnimation = code == ROUTE_WALK_ANIMATION_ON; return false;
    case ROUTE_FIX_DIRECTION_ON:
    case ROUTE_FIX_DIRECTION_OFF: directionFixed = code == ROUTE_FIX_DIRECTION_ON; return false;
    case ROUTE_THROUGH_ON:
    case ROUTE_THROUGH_OFF: through = code == ROUTE_THROUGH_ON; return false;
    case ROUTE_ABOVE_ALL_ON:
    case ROUTE_ABOVE_ALL_OFF: aboveAll = code == ROUTE_ABOVE_ALL_ON; return false;
    case ROUTE_GRAPHIC: SetGraphic(gSystemDatabase.GetString(ROUTE_GRAPHIC_TYPE, arg(0), 0)); return false;
    // 300 is stored as 255 and -5 as 0.
    case ROUTE_OPACITY: opacity = static_cast<int16_t>(std::clamp(arg(0), 0, 255)); return false;
    case ROUTE_SOUND_EFFECT: gSoundManager.Play(SOUND_KIND_SE, arg(0), 1, 0, -1); return false;
    case ROUTE_WAIT: waitTime = arg(0); return false;
    case ROUTE_HALF_STEPS:
    // A whole step is 2 and a half step 1, the only sizes a load also allows.
    case ROUTE_WHOLE_STEPS: stepSize = code == ROUTE_WHOLE_STEPS ? 2 : 1; return false;
    case ROUTE_PATTERN_3:
    // Code 56 sets pattern 3 and code 57 pattern 4.
    case ROUTE_PATTERN_4: SetBasePattern(*this, code - ROUTE_PATTERN_3 + 3); return false;
    case ROUTE_HEIGHT: heightOffset = arg(0); return false;
    default:
      // Code 50 gives pattern 0, 51 gives 1 and 52 gives 2.
      if (code >= ROUTE_PATTERN_0 && code <= ROUTE_PATTERN_2) SetBasePattern(*this, code - ROUTE_PATTERN_0);
      return false;
  }
}

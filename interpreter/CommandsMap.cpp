// Map and character commands: the transfer and placement, erasing events,
// the frozen map view, move routes, moving during events, shake and scroll.
#include <algorithm>

#include "core/DataVersions.h"
#include "core/ErrorReport.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "data/Game_Database.h"
#include "data/Game_VariablesReport.h"
#include "interpreter/Game_Interpreter.h"
#include "interpreter/InterpreterMapLinks.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"
#include "platform/PlatformImage.h"
#include "platform/Saturating.h"
#include "presentation/ScreenTransition.h"

namespace {

// Bit of a move route's options that makes ExecuteMoveRoute record the command's character element
// in moveWaitTarget.
constexpr uint8_t ROUTE_OPTION_WAIT = 0x04;

// Move-place targets as stored.
constexpr int32_t PLACE_REGISTERED_LOCATION = -10001;
// A target of -1 places the running event itself; any other target that is neither the player nor
// a registered location is first read through GetNumber.
constexpr int32_t PLACE_THIS_EVENT = -1;
// A reference read through GetNumber at or below this value places nothing, and the command
// returns true at once.
constexpr int32_t PLACE_NO_TARGET_BELOW = -1000;
// Map element 4 holding this value keeps the player on the current map.
constexpr int32_t PLACE_CURRENT_MAP = -1;
constexpr int32_t LOCATION_TYPE = 7;  // System DB type of the registered locations
// Transition codes sit in bits 4 to 7 of the options. 0 starts none, and codes above 2 start none
// either, because ExecuteMovePlace tests transition <= TRANSITION_AND_WAIT. Code 2 also sets the
// transition's waits flag.
constexpr int32_t TRANSITION_NONE = 0;
constexpr int32_t TRANSITION_AND_WAIT = 2;

// Scroll modes.
constexpr int32_t SCROLL_BY_DISTANCE = 0;
constexpr int32_t SCROLL_TO_PLAYER = 1;
// Scroll modes sit in bits 0 to 3 of the packed element; lock and unlock only set
// gSystem.scrollLocked and ignore the speed and wait bits.
constexpr int32_t SCROLL_LOCK = 2;
constexpr int32_t SCROLL_UNLOCK = 3;
// Scrolling back to the player keeps to a view of a fixed 20 x 15 tiles.
constexpr int32_t SCROLL_VIEW_COLUMNS = 20;
constexpr int32_t SCROLL_VIEW_ROWS = 15;
// Shake mode, in bits 8 to 11, that stops the shake instead of starting one.
constexpr int32_t SHAKE_STOP = 2;

// Takes count bits starting at bit first. For example, Bits(0x231, 4, 4) is (0x231 >> 4) & 0xF =
// 3.
int32_t Bits(int32_t packed, int32_t first, int32_t count) { return (packed >> first) & ((1 << count) - 1); }

// Centring scroll of the scroll command's back-to-the-player mode on one axis.
int32_t PlayerScrollTarget(int32_t cell, int32_t screenSize, int32_t cameraOffset, int32_t mapSize, int32_t viewSize,
                           bool loops) {
  // Worked in int64 so that large cells or offsets cannot overflow before saturation. With a chip
  // size of 16, a screen 640 wide, scale 1 and offset 0, cell 30 gives 2 * (31 * 16 - 640) = -288.
  const int64_t target =
      2 * ((static_cast<int64_t>(cell) + 1) * gChipSize - screenSize / std::max(1, gScreenScale) - 2LL * cameraOffset);
  // Looping axes take the raw target, negative values included.
  if (loops) return SaturateToInt32(target);
  // Largest scroll that keeps the fixed view inside the map: a map 30 tiles wide, with 20 columns
  // and chip size 16, gives (30 - 20) * 16 * 4 = 640.
  const int64_t highest = (static_cast<int64_t>(mapSize) - viewSize) * gChipSize * 4;
  // Clamped into 0 to highest, so the -288 above becomes 0. A map narrower than the view has a
  // negative highest and always yields 0.
  return SaturateToInt32(std::max<int64_t>(0, std::min(target, highest)));
}

}  // namespace

// Places a character or requests a player transfer, then in the full form may start a screen
// transition. It returns false without changing anything only when the player is to move while a
// transfer is already pending or a transition is active.
bool Game_Interpreter::ExecuteMovePlace() {
  const Game_EventCommand& line = *currentCommand;
  // More than five elements mark the full form: coordinates are read through GetNumber, bit 0 of
  // the options counts, and a transition may start. The short form takes literal coordinates.
  const bool full = line.ints.size() > 5;
  const int32_t target = line.ints.Get(1);
  const int32_t options = line.ints.Get(5);
  bool player = target == CHARACTER_ID_PLAYER || target == PLACE_REGISTERED_LOCATION;
  bool fromVariable = false;
  Game_Character* character = nullptr;
  if (!player && target != PLACE_THIS_EVENT) {
    const int32_t reference = GetNumber(target);
    if (reference <= PLACE_NO_TARGET_BELOW) return true;
    fromVariable = true;
    // A variable that yields the player ID moves the player, and such a transfer always stays on
    // the current map.
    player = reference == CHARACTER_ID_PLAYER;
    if (!player) character = GetCharacter(reference);
  } else if (!player) {
    character = GetCharacter(PLACE_THIS_EVENT);
  }
  if (!player) {
    // A target that resolves to no character is skipped silently, but a full-form transition still
    // starts below.
    if (character != nullptr) {
      const int32_t placeX = full ? GetNumber(line.ints.Get(2)) : line.ints.Get(2);
      const int32_t placeY = full ? GetNumber(line.ints.Get(3)) : line.ints.Get(3);
      character->SetPosition(placeX, placeY, full ? (options & 1) : 0);
    }
  } else {
    if (gSceneState.requests.transferPending || gSceneState.transition.active) return false;
    if (target == PLACE_REGISTERED_LOCATION) {
      // Registered location: element 2 picks the entry, whose fields 0, 1 and 2 give the map, x
      // and y, each passed through GetNumber again.
      const int32_t location = GetNumber(line.ints.Get(2));
      const int32_t mapId = GetNumber(gSystemDatabase.GetNumber(LOCATION_TYPE, location, 0));
      const int32_t tileX = GetNumber(gSystemDatabase.GetNumber(LOCATION_TYPE, location, 1));
      const int32_t tileY = GetNumber(gSystemDatabase.GetNumber(LOCATION_TYPE, location, 2));
      gSceneState.requests.SetTransferTargetInTiles(mapId, tileX, tileY);
    } else {
      const bool currentMap = line.ints.Get(4) == PLACE_CURRENT_MAP || fromVariable;
      gSceneState.requests.transferMapId = currentMap ? GetCurrentMapId() : GetNumber(line.ints.Get(4));
      // Half-tile coordinates stay; tiles are doubled.
      const int64_t factor = full ? 2 - (options & 1) : 2;
      // For example, tile 5 requests 10, while half-tile 11 with bit 0 set stays 11. The int64
      // product saturates instead of wrapping.
      gSceneState.requests.transferX = SaturateToInt32(factor * GetNumber(line.ints.Get(2)));
      gSceneState.requests.transferY = SaturateToInt32(factor * GetNumber(line.ints.Get(3)));
    }
    // The player's current direction is kept for the transfer, and one frame of waiting follows
    // the request.
    gSceneState.requests.transferPending = true;
    gSceneState.requests.transferDirection = gPlayer.direction;
    waitFrames = 1;
  }
  // The short form has no options word, so it never starts a transition.
  if (!full) return true;
  const int32_t transition = Bits(options, 4, 4);
  // The waits flag is set even when the preparation below refuses.
  if (transition == TRANSITION_AND_WAIT) gSceneState.transition.waits = true;
  // The screen on show is captured and the set transition starts over it,
  // unless a window shows or a transition runs (then the preparation refuses).
  if (transition != TRANSITION_NONE && transition <= TRANSITION_AND_WAIT && PrepareTransition(gSceneState)) {
    BeginTransition(gSceneState);
  }
  return true;
}

// Erases another event or the running one, or reports the case of a common event. Frame counts
// below 0 become 0.
bool Game_Interpreter::ExecuteEraseEvent() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t frames = std::max(0, GetNumber(line.ints.Get(2)));
  // Element 1 above -1 names an event through GetNumber. An ID with no event on the map is
  // ignored, and the line still advances.
  if (line.ints.Get(1) > -1) {
    if (Game_Event* event = gMap.FindEvent(GetNumber(line.ints.Get(1)))) event->StartErase(frames);
    // The next line runs in the next frame.
    ++programCounter;
    return false;
  }
  // Without an own map event there is nothing to erase. A common event gets an error report; any
  // other caller continues silently.
  if (eventId == -1) {
    // A common event has no event to erase: reported once, then the list goes on.
    if (commonEventId >= 0) {
      ReportErrorAt(Translated(u"【エラー】イベントの一時消去：コモンイベントを一時消去することはできません。"),
                    ErrorLocation(), "");
    }
    return true;
  }
  // An event started on another map ends without erasing anything.
  if (mapId != GetCurrentMapId()) {
    EndEvent();
    return false;
  }
  if (Game_Event* event = gMap.FindEvent(eventId)) event->StartErase(frames);
  // The event ends before the next auto-start event starts, and only the top-level interpreter
  // (depth 0) of an auto-start event starts one.
  EndEvent();
  if (autoStart && depth == 0) StartNextEvent();
  return false;
}

bool Game_Interpreter::ExecuteFreezeMapView() {
  // Clears the shown flag, then captures the whole screen from (0, 0) into the transition's frozen
  // image. ExecuteUnfreezeMapView only sets the flag back.
  gSystem.mapSceneShown = 0;
  PlatformCaptureScreenToImage(0, 0, gScreenWidth, gScreenHeight, TakeScreenImage(gSceneState.transition.frozenImage),
                               1);
  return true;
}

bool Game_Interpreter::ExecuteUnfreezeMapView() {
  gSystem.mapSceneShown = 1;
  return true;
}

bool Game_Interpreter::ExecuteMoveRoute() {
  const Game_EventCommand& line = *currentCommand;
  Game_Character* character = GetCharacter(line.ints.Get(1));
  if (character == nullptr || !line.moveRoute) return true;
  // A copy, so resolving values below leaves the command's stored route unchanged.
  Game_MoveRoute route = *line.moveRoute;
  // The wait target is the raw element, not the character found from it.
  if (route.options & ROUTE_OPTION_WAIT) moveWaitTarget = line.ints.Get(1);
  // Values inside the route are resolved only for data at or above DATA_VERSION_2_30.
  if (gBasicData.DataVersion() >= DATA_VERSION_2_30) route = ResolveMoveRouteValues(route);
  character->SetMoveRoute(route);
  // With route overlap set, the new route is also run right away.
  if (gSystem.routeOverlap != 0) character->RunMoveRoute();
  return true;
}

bool Game_Interpreter::ExecuteMoveDuringEventsOn() {
  gSystem.moveDuringEvents = 1;
  return true;
}

bool Game_Interpreter::ExecuteMoveDuringEventsOff() {
  gSystem.moveDuringEvents = 0;
  return true;
}

bool Game_Interpreter::ExecuteShakeScreen() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t packed = line.ints.Get(1);
  // Bits 0 to 3 and 4 to 7 go to StartShake as its first two arguments, and bits 8 to 11 are the
  // mode. Packed 0x135 gives mode 1 with 5 and 3.
  const int32_t mode = Bits(packed, 8, 4);
  if (mode == SHAKE_STOP) {
    gMap.StopShake();
  } else {
    gMap.StartShake(Bits(packed, 0, 4), Bits(packed, 4, 4), mode, GetNumber(line.ints.Get(2)));
  }
  return true;
}

bool Game_Interpreter::ExecuteScrollScreen() {
  const Game_EventCommand& line = *currentCommand;
  const int32_t packed = line.ints.Get(1);
  // Packed 0x321 reads as mode 1 and speed 2, with wait bit 8 set and bit 9 set.
  const int32_t mode = Bits(packed, 0, 4);
  const int32_t speed = Bits(packed, 4, 4);
  const bool waits = Bits(packed, 8, 1) != 0;
  switch (mode) {
    case SCROLL_BY_DISTANCE: {
      // With bit 9 set, each step of distance is 4 scroll units; otherwise it is a whole tile of 4
      // * gChipSize, so distance 3 with chip size 16 scrolls 192.
      const int64_t unit = Bits(packed, 9, 1) != 0 ? 4 : 4LL * gChipSize;
      gMap.StartScroll(SaturateToInt32(unit * GetNumber(line.ints.Get(2))),
                       SaturateToInt32(unit * GetNumber(line.ints.Get(3))), speed);
      // Only the two moving modes set the scroll wait.
      waitScroll = waits;
      break;
    }
    case SCROLL_TO_PLAYER: {
      // Both targets are absolute scroll positions; StartScroll is given the distance from the
      // current scrollX and scrollY.
      const int32_t targetX = PlayerScrollTarget(gPlayer.x, gScreenWidth, gSystem.cameraOffsetX, gMap.GetWidth(),
                                                 SCROLL_VIEW_COLUMNS, gMap.loopX);
      const int32_t targetY = PlayerScrollTarget(gPlayer.y, gScreenHeight, gSystem.cameraOffsetY, gMap.GetHeight(),
                                                 SCROLL_VIEW_ROWS, gMap.loopY);
      gMap.StartScroll(SaturateToInt32(static_cast<int64_t>(targetX) - gMap.scrollX),
                       SaturateToInt32(static_cast<int64_t>(targetY) - gMap.scrollY), speed);
      waitScroll = waits;
      break;
    }
    case SCROLL_LOCK: gSystem.scrollLocked = 1; break;
    case SCROLL_UNLOCK: gSystem.scrollLocked = 0; break;
    default: break;
  }
  return true;
}

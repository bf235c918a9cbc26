// Map, tile and character commands. The handlers not built yet run without
// effect and execution goes on.
#include "core/Game_System.h"
#include "data/Game_BasicData.h"
#include "interpreter/Game_Interpreter.h"
#include "map/Game_Character.h"

namespace {

constexpr uint8_t ROUTE_OPTION_WAIT = 0x04;
constexpr int32_t RESOLVED_ROUTE_MIN_VERSION = 230;

}  // namespace

bool Game_Interpreter::ExecuteMovePlace() { return true; }

bool Game_Interpreter::ExecuteEraseEvent() { return true; }

bool Game_Interpreter::ExecuteFreezeMapView() { return true; }

bool Game_Interpreter::ExecuteUnfreezeMapView() { return true; }

bool Game_Interpreter::ExecuteMoveRoute() {
  const Game_EventCommand& line = *currentCommand;
  Game_Character* character = GetCharacter(line.ints.Get(1));
  if (character == nullptr || line.moveRoutes.empty()) return true;
  Game_MoveRoute route = line.moveRoutes.front();
  if (route.options & ROUTE_OPTION_WAIT) moveWaitTarget = line.ints.Get(1);
  if (gBasicData.DataVersion() >= RESOLVED_ROUTE_MIN_VERSION) route = ResolveMoveRouteValues(route);
  character->SetMoveRoute(route);
  if (gSystem.routeOverlap != 0) character->RunMoveRoute();
  return true;
}

bool Game_Interpreter::ExecuteMoveDuringEventsOn() { return true; }

bool Game_Interpreter::ExecuteMoveDuringEventsOff() { return true; }

bool Game_Interpreter::ExecuteSetChipSetting() { return true; }

bool Game_Interpreter::ExecuteChangeTileset() { return true; }

bool Game_Interpreter::ExecuteSetMapChip() { return true; }

bool Game_Interpreter::ExecutePartyGraphic() { return true; }

bool Game_Interpreter::ExecuteShakeScreen() { return true; }

bool Game_Interpreter::ExecuteScrollScreen() { return true; }

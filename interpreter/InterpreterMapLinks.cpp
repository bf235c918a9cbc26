// The map's answers as long as the game has no map: the map subsystem
// replaces these bodies with its own.
#include "interpreter/InterpreterMapLinks.h"

int32_t GetCurrentMapId() { return -1; }

void RequestMapRefresh() {}

void RefreshMapEventsIfRequested() {}

bool StartRequestedMapEvent(Game_Interpreter& /*interpreter*/) { return false; }

bool TurnStartedEventBack(int32_t /*eventId*/) { return false; }

bool IsCharacterMoveRouteActive(Game_Interpreter& /*interpreter*/, int32_t /*reference*/) { return false; }

bool IsAnyMoveRouteActive() { return false; }

bool IsMapScrollRunning() { return false; }

const Game_CommandList* FindMapEventPage(int32_t /*eventId*/, int32_t /*page*/) { return nullptr; }

bool RequestMapEventStart(int32_t /*eventId*/, int32_t /*page*/) { return false; }

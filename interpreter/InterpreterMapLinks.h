#pragma once
// What the interpreter asks of the map, its events and characters, answered
// from gMap and gPlayer.
#include <cstdint>

#include "data/Game_EventCommand.h"

class Game_Interpreter;

// The id of the current map, -1 when none is set up.
int32_t GetCurrentMapId();
// Marks every event page for re-evaluation at the next refresh.
void RequestMapRefresh();
// Refreshes the map's events when a refresh was requested.
void RefreshMapEventsIfRequested();
// Starts the first map event (in map order) with a start request on the
// idle main interpreter; false when none has one.
bool StartRequestedMapEvent(Game_Interpreter& interpreter);
// Turns a map event that the main interpreter ran back to its former
// direction; false when the event is not on the current map.
bool TurnStartedEventBack(int32_t eventId);
// Whether the character that reference names (read as a value) runs a move route.
bool IsCharacterMoveRouteActive(Game_Interpreter& interpreter, int32_t reference);
// Whether the player, a follower or any map event runs a move route.
bool IsAnyMoveRouteActive();
// Whether a map scroll command is still scrolling.
bool IsMapScrollRunning();
// The command list of page (0 and up) of a map event, or of its active page
// for a negative page, with the page's index; null lines when the event or
// the page does not exist.
struct MapEventPage {
  const Game_CommandList* lines = nullptr;
  int32_t page = -1;
};
MapEventPage FindMapEventPage(int32_t eventId, int32_t page);
// Sets a map event's start request when it exists and page is below its page
// count (a negative page always is); false otherwise.
bool RequestMapEventStart(int32_t eventId, int32_t page);

// The interpreter's questions to the map, its events and characters.
#include "interpreter/InterpreterMapLinks.h"

#include "data/Game_BasicData.h"
#include "interpreter/Game_Interpreter.h"
#include "map/Game_Map.h"
#include "map/Game_Player.h"

namespace {

// The move codes whose first argument names the variable they write.
constexpr uint8_t ROUTE_SET_VARIABLE = 28;
constexpr uint8_t ROUTE_ADD_VARIABLE = 55;

}  // namespace

int32_t GetCurrentMapId() { return gMap.mapId; }

void RequestMapRefresh() { gMap.refreshRequested = 1; }

void RefreshMapEventsIfRequested() {
  if (gMap.refreshRequested) gMap.RefreshEvents();
}

bool StartRequestedMapEvent(Game_Interpreter& interpreter) {
  for (Game_Event& event : gMap.events) {
    // Erased events and events without a start request are skipped.
    if (!event.startRequested || event.eraseTotal != -1) continue;
    // An auto-run event keeps its request and its facing.
    if (event.trigger != EVENT_TRIGGER_AUTO_RUN) {
      event.ClearStartRequest();
      event.TurnTowardPlayerOnStart();
    }
    // The page runs from a copy; only the first requested event starts, so one call starts at most
    // one event.
    interpreter.StartCopy(event.commands, event.id, -1, event.activePage);
    return true;
  }
  return false;
}

bool TurnStartedEventBack(int32_t eventId) {
  Game_Event* event = gMap.FindEvent(eventId);
  if (event == nullptr) return false;
  event->RestoreDirectionAfterRun();
  return true;
}

bool IsCharacterMoveRouteActive(Game_Interpreter& interpreter, int32_t reference) {
  const Game_Character* character = interpreter.GetCharacter(reference);
  return character != nullptr && character->IsMoveRouteActive();
}

bool IsAnyMoveRouteActive() {
  if (gPlayer.IsMoveRouteActive()) return true;
  for (const Game_Character& follower : gPlayer.followers) {
    if (follower.IsMoveRouteActive()) return true;
  }
  for (const Game_Event& event : gMap.events) {
    if (event.IsMoveRouteActive()) return true;
  }
  return false;
}

bool IsMapScrollRunning() { return gMap.IsScrolling(); }

MapEventPage FindMapEventPage(int32_t eventId, int32_t page) {
  const Game_Event* event = gMap.FindEvent(eventId);
  if (event == nullptr) return {};
  // A negative page means the active page; an event with no active page yields no lines.
  if (page < 0) return event->activePage >= 0 ? MapEventPage{&event->commands, event->activePage} : MapEventPage{};
  if (static_cast<size_t>(page) >= event->record.pages.size()) return {};
  return {&event->record.pages[static_cast<size_t>(page)].commands, page};
}

bool RequestMapEventStart(int32_t eventId, int32_t page) {
  Game_Event* event = gMap.FindEvent(eventId);
  // A negative page (the active one) is below the page count too.
  if (event == nullptr || (page >= 0 && static_cast<size_t>(page) >= event->record.pages.size())) return false;
  event->RequestStart();
  return true;
}

Game_Character* Game_Interpreter::GetCharacter(int32_t reference) {
  const int32_t value = GetNumber(reference);
  // The reference is read as a value first; values below the player's ID name followers, counted
  // from the first follower ID downward.
  if (value < CHARACTER_ID_PLAYER) return gPlayer.GetFollower(CHARACTER_ID_FIRST_FOLLOWER - value);
  if (value == CHARACTER_ID_PLAYER) return &gPlayer;
  // -1 means this event; an interpreter with no map event (eventId -1) has none, so it gets null.
  if (value == -1) return eventId == -1 ? nullptr : gMap.FindEvent(eventId);
  return gMap.FindEvent(value);
}

Game_MoveRoute Game_Interpreter::ResolveMoveRouteValues(const Game_MoveRoute& route) {
  // The second integer of the running line names the route's character. Its ID stands in as this
  // event while the route's arguments are read, so relative values resolve for that character. The
  // interpreter's own ID comes back afterwards.
  const int32_t keptEventId = eventId;
  if (const Game_Character* character = GetCharacter(currentCommand != nullptr ? currentCommand->ints.Get(1) : -1)) {
    eventId = character->id;
  }
  Game_MoveRoute resolved = route;
  for (Game_MoveCommand& command : resolved.commands) {
    // The variable-writing move codes keep their first argument as the ID of the variable they
    // write; only the arguments after it are replaced by values.
    const bool writesVariable = command.code == ROUTE_SET_VARIABLE || command.code == ROUTE_ADD_VARIABLE;
    // Each other argument is replaced by the value it names now, through the same operand rules as
    // GetNumber.
    for (size_t i = writesVariable ? 1 : 0; i < command.ints.size(); ++i) command.ints[i] = GetNumber(command.ints[i]);
  }
  eventId = keptEventId;
  return resolved;
}

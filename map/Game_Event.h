#pragma once
// A map event: a character built from the map file's event record. The
// active page decides what it shows, how it moves and what it runs.
#include <cstdint>
#include <memory>

#include "data/Game_EventPage.h"
#include "data/Game_MapData.h"
#include "map/Game_Character.h"
#include "map/MapEventLinks.h"

constexpr int32_t EVENT_TRIGGER_CONFIRM_KEY = 0;
constexpr int32_t EVENT_TRIGGER_AUTO_RUN = 1;
constexpr int32_t EVENT_TRIGGER_PARALLEL = 2;
constexpr int32_t EVENT_TRIGGER_PLAYER_TOUCH = 3;
constexpr int32_t EVENT_TRIGGER_EVENT_TOUCH = 4;

class Game_Event : public Game_Character {
 public:
  // A default event stands in for a save's event that the map file lacks.
  Game_Event();
  Game_Event(int32_t eventMapId, const Game_MapEventData& eventRecord);

  // The page whose conditions hold, from the last to the first; -1 when
  // erased or when none holds.
  int32_t ChoosePage() const;
  // One frame: the character's update; the page's movement and triggers
  // join here.
  void Update();
  // Sets the start request when the event has commands and is not erasing;
  // the command count.
  int32_t RequestStart();
  void ClearStartRequest() { startRequested = 0; }
  void TurnTowardPlayerOnStart();
  void RestoreDirectionAfterRun();

  int32_t mapId = -1;
  UncopiedRunners<std::unique_ptr<MapEventRunner>> ownInterpreter;
  int32_t activePage = -1;
  Game_EventPage pageCopy;
  int32_t trigger = EVENT_TRIGGER_CONFIRM_KEY;
  uint8_t startRequested = 0;
  Game_MapEventData record;
  Game_CommandList commands;
  int32_t eraseRemaining = -1;
  int32_t eraseTotal = -1;
  int32_t eraseStartOpacity = 0;
};

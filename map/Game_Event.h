#pragma once
// A map event: a character built from the map file's event record. The
// active page decides what it shows, how it moves, when it starts and what
// it runs.
//
// Touch ranges extend the cells an event answers to, in half-tile cells: the
// horizontal range widens the column window, the vertical the row window.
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
constexpr int32_t EVENT_TRIGGER_KINDS = 5;

class Game_Event : public Game_Character {
 public:
  // A default event stands in for a save's event that the map file lacks.
  Game_Event();
  Game_Event(int32_t eventMapId, const Game_MapEventData& eventRecord);

  // The page whose conditions hold, from the last to the first; -1 when
  // erased or when none holds.
  int32_t ChoosePage() const;
  // Chooses the page and applies it when it differs from the active one.
  void Refresh() override;
  // One frame: erase fade, movement, autonomous moves, touch and auto-start
  // checks, and the parallel page's interpreter.
  void Update();
  // Sets the start request when the event has commands and is not erasing;
  // the command count.
  int32_t RequestStart();
  void ClearStartRequest() { startRequested = 0; }
  void TurnTowardPlayerOnStart();
  void RestoreDirectionAfterRun();
  // Fades the event out over frames, then erases it (page -1).
  void StartErase(int32_t frames);
  bool IsErasing() const { return eraseTotal != -1; }

  // The active page's touch range; 0 without a page or range bytes.
  int32_t GetTouchRange(bool vertical) const;
  // An event one can walk onto: no graphic (or through) and a passable cell.
  bool IsWalkOnto() const;
  // The event moves into cell (cellX, cellY): an event-touch page starts when
  // the player is there.
  void CheckTouchAt(int32_t cellX, int32_t cellY);
  void CheckAutoStart();

  // The step with touch that the eight direction forms of Game_Character
  // call: the event-touch trigger is checked first.
  bool MoveWithTouch(int32_t dir, bool turnFirst) override;
  void MoveRandom();
  void MoveTowardPlayer();
  void MoveForward();
  // The page route of a custom move type, its steps through the touch checks.
  void RunCustomRoute();
  void UpdateRandomMove();
  void UpdateApproachMove();
  // The text-input box of the event's own interpreter, if one is open.
  void DrawInputBox() {
    if (ownInterpreter) ownInterpreter->DrawInputBox();
  }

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

 protected:
  void BeforeStep(int32_t dir) override;

 private:
  void ApplyPage(const Game_EventPage& page);
  void ClearPage();
  void UpdateEraseFade();
  void CheckDiagonalPixelTouch();
  void UpdateParallelPage();

  // Set while steps go through the touch checks.
  bool touchSteps_ = false;
};

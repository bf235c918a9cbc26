#pragma once
// What the map asks of the event system above it. Map events and the map's
// parallel common events own interpreters, and the map's reports name the
// running event; the event system implements these and installs them at
// start-up, so that the map never depends on it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "data/Game_EventCommand.h"

// The interpreter that a map event with a parallel page owns.
class MapEventRunner {
 public:
  virtual ~MapEventRunner() = default;
  virtual bool IsRunning() const = 0;
  // Starts the list of page page of the map event eventId (no common event).
  virtual void Start(const Game_CommandList& commands, int32_t eventId, int32_t page) = 0;
  // One frame of interpretation.
  virtual void Update() = 0;
  // Draws the text-input box its interpreter has open, if any.
  virtual void DrawInputBox() {}
};

// The runner of one parallel common event, kept in the map's list.
class MapCommonEventRunner {
 public:
  virtual ~MapCommonEventRunner() = default;
  virtual int32_t CommonEventIndex() const = 0;
  // Takes or drops the interpreter by the common event's start rule.
  virtual void Refresh() = 0;
  // One frame: (re)starts the common event when idle, then runs it.
  virtual void Update() = 0;
  // Draws the text-input box its interpreter has open, if any.
  virtual void DrawInputBox() {}
};

// Runners held by a map or an event: a copy of the map (a save snapshot)
// starts without them and an assignment from a copy drops its own, so that
// only the live map runs interpreters. Moves hand them over.
template <typename Held>
class UncopiedRunners : public Held {
 public:
  UncopiedRunners() = default;
  UncopiedRunners(const UncopiedRunners&) : Held() {}
  UncopiedRunners(UncopiedRunners&&) noexcept = default;
  UncopiedRunners& operator=(const UncopiedRunners&) {
    Held::operator=(Held());
    return *this;
  }
  UncopiedRunners& operator=(UncopiedRunners&&) noexcept = default;
  UncopiedRunners& operator=(Held&& held) noexcept {
    Held::operator=(std::move(held));
    return *this;
  }
};

struct MapEventLinks {
  std::unique_ptr<MapEventRunner> (*makeEventRunner)() = nullptr;
  std::unique_ptr<MapCommonEventRunner> (*makeCommonEventRunner)(int32_t commonEventIndex) = nullptr;
  // Whether the main interpreter runs no event.
  bool (*mainInterpreterIdle)() = nullptr;
  // Prepares the common events anew and sets the main interpreter up again
  // with auto-start (after the edited data was read again).
  void (*restartInterpreters)() = nullptr;
};

void InstallMapEventLinks(const MapEventLinks& links);

// The installed answers; without an event system: no runners and an idle
// main interpreter. (The running location reaches reports through
// ErrorLocation.)
std::unique_ptr<MapEventRunner> MakeMapEventRunner();
std::unique_ptr<MapCommonEventRunner> MakeMapCommonEventRunner(int32_t commonEventIndex);
bool IsMainInterpreterIdle();
void RestartInterpreters();

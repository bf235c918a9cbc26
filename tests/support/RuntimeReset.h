#pragma once
// One reset of the runtime's state for tests, and the guard that puts the
// state back after a test (support/RuntimeStateTest.h: the fixture base).
#include <memory>

// Puts the runtime's records back to their start-of-program defaults, in the
// order the program builds its globals (a record's defaults read the ones
// before it): the screen globals, the settings, the debug text and watch
// lists, the basic data, the system record, the scene state, the three
// databases with their name indexes, the common events, the variable store,
// the pictures and the screen mask, the map and the player, the save
// manager, the input and its replay, and the running event's place.
void ResetRuntimeState();

// Copies the records ResetRuntimeState resets, with the game folder's paths,
// the data's charset and the message language, and puts the copies back when
// it goes.
class RestoreRuntimeState {
 public:
  RestoreRuntimeState();
  ~RestoreRuntimeState();
  RestoreRuntimeState(const RestoreRuntimeState&) = delete;
  RestoreRuntimeState& operator=(const RestoreRuntimeState&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

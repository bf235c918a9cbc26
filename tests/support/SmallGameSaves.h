#pragma once
// Saves of the small game (tools/fixture/SmallGame.h), and the common events
// that load one and read what events can read of the loaded game. A save
// copied from another player may hold any value in any field; the table
// holds saves with one saved value at a far end of its range each, values
// the loaded game once took into undefined arithmetic. Shared by the save
// fuzz target's seeds and the behaviour test that loads each save.
#include <cstdint>
#include <span>
#include <vector>

#include "data/Game_CommonEvents.h"
#include "data/SavedFieldLog.h"
#include "save/Game_Snapshot.h"

// The game saved on the map, standing as it was written: the party at the
// start, the four events on their places, picture 1 showing the picture
// file and picture 2 a text, a variable database of one type, and the
// loading event's mark set.
Game_Snapshot SmallGameSave(int32_t mapId);

struct FarSavedValue {
  const char* name;
  int32_t mapId;
  void (*set)(Game_Snapshot& save);
};

std::span<const FarSavedValue> FarSavedValues();

// The save file of the snapshot as the fuzz targets take it: unscrambled,
// its seeds cleared, so that it carries no sum. The field log, when given,
// takes every numeric field written.
std::vector<uint8_t> PlainSaveFile(Game_Snapshot& snapshot, SavedFieldLog* fieldLog = nullptr);

// Common event 0 runs automatically: unless its self variable 11 (set in
// the saves above) marks the loaded game, which shows a message and a
// choice and waits for ever, it loads slot 1 and waits a frame (a file that
// does not load is tried once a frame). Common event 1 runs in parallel every frame: the player, the first
// follower and map events 0 and 1 move by pixels there and back, then it reads
// every piece of information about picture 1 and about the player, the first
// follower and the map's events.
Game_CommonEvents SmallGameLoadingEvents();

// Whether the live game is one of the saves above, loaded: it holds the mark.
bool SmallGameSaveIsLoaded();

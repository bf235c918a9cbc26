#pragma once
// One reset of the runtime's state for tests, in place of hand resets.

// Puts the runtime's records back to their start-of-program defaults, in the
// order the program builds its globals (a record's defaults read the ones
// before it): the screen globals, the settings, the debug text and watch
// lists, the basic data, the system record, the scene state, the three
// databases with their name indexes, the common events, the variable store,
// the pictures and the screen mask, the map and the player, the save
// manager, the input and its replay, and the running event's place.
void ResetRuntimeState();

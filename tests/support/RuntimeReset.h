#pragma once
// One reset of the runtime's state for tests, in place of hand resets.

// Puts the runtime's records back to their start-of-program defaults, in the
// order the program builds its globals (a record's defaults read the ones
// before it): the screen globals, the basic data, the system record, the
// scene state, the three databases, the common events, the variable store,
// the map and the player.
void ResetRuntimeState();

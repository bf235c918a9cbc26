#pragma once
// A tour of the small game (tools/fixture/SmallGame.h) for the fuzz targets
// whose data the running game reads as it goes: common event 0, reserved at
// the start, makes the player walk a route through walls, shows a picture
// that follows the map's scroll and a text picture, moves the player and the
// first event by pixels, asks every field of the map-position query at places
// outside the map, sends the party to the looping map's top left and does it
// all there again, and then shows a choice that stays open.
#include <cstddef>
#include <cstdint>

#include "data/Game_CommonEvents.h"

namespace fuzz {

const Game_CommonEvents& SmallGameTourEvents();

// A tour target's input: the small game prepared before the first input,
// then run (fuzz::RunReader). Returns 0, as the fuzzer expects. The target
// leaves the font configuration's memory out of the leak check.
int RunTourInput(void (*run)(const uint8_t* data, size_t size), const uint8_t* data, size_t size);

// Before each input: the small game reset (fuzz::ResetSmallGame) with the
// tour as its common events.
void ResetSmallGameForTour();

// The game started (fuzz::StartSmallGame), the tour reserved once the first
// frame has entered the start map, and up to frames whole frames of it.
void RunSmallGameTour(int32_t frames);

}  // namespace fuzz

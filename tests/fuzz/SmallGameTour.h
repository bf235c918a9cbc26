#pragma once
// A tour of the small game (tools/fixture/SmallGame.h) for the fuzz targets
// whose data the running game reads as it goes: common event 0, reserved at
// the start, makes the player walk a route through walls, shows a picture
// that follows the map's scroll and a text picture, moves the player and the
// first event by pixels, sends the party to the looping map's top left and
// does it all there again, and then shows a choice that stays open.
#include <cstdint>

#include "data/Game_CommonEvents.h"

namespace fuzz {

const Game_CommonEvents& SmallGameTourEvents();

// Before each input: the small game reset (fuzz::ResetSmallGame) with the
// tour as its common events.
void ResetSmallGameForTour();

// The game started (fuzz::StartSmallGame), the tour reserved once the first
// frame has entered the start map, and up to frames whole frames of it.
void RunSmallGameTour(int32_t frames);

}  // namespace fuzz

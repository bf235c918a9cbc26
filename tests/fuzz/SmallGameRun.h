#pragma once
// Runs of the small game (tools/fixture/SmallGame.h) for the whole-frame
// fuzz targets, each with its own common events. The game is written once
// into the target's game folder and read once; every input starts from the
// reset state with copies of the data read and from the folder as it was
// written (what a run added is removed, a changed file written anew). Whole
// frames of a real Game_Scene are drawn into a 320 x 240 back buffer (twice
// the size at screen scale 2), sound on the dummy drivers, on the virtual
// clock. Reports answer themselves; more than a few, or one that finds the
// frame's step budget spent, end the run as a closed window ends the game;
// so does a frame past a cost bound (RunCost.h), a cost finding.
#include <cstdint>

#include "data/Game_CommonEvents.h"

class Game_Database;
class Game_MapData;
class Game_Scene;

namespace fuzz {

// Before the first input: the hooks and test settings of a run, the game
// written with these common events and read.
void PrepareSmallGame(const Game_CommonEvents& commonEvents);

// Before each input: the folder as written, what the last run made on the
// platform released, the reset state with copies of the data read (the
// basic data at dataVersion) and these common events (a load reads the
// game's own again), the variable store made for them. The game is drawn
// at screenScale (1 or 2) into a window of its size times the scale.
void ResetSmallGame(int32_t dataVersion, const Game_CommonEvents& commonEvents, int32_t screenScale = 1);

// After ResetSmallGame: systemDatabase in place of the game's, linked and
// sizing the sound tables as a read one does.
void ReplaceSmallGameSystemDatabase(const Game_Database& systemDatabase);

// A tile number below 0 is damaged and ends the program when it is drawn:
// such a map is only read.
bool HoldsATileBelowZero(const Game_MapData& map);

// The game's start after the caller has put its variables in place: the
// party sent to the start position, the common events prepared, and the
// scene's first frame, which enters the start map.
void StartSmallGame(Game_Scene& scene);

// Up to frames whole frames, each drawn, while the game runs. Each polls
// the input first, as the game's loop does.
void RunSmallGameFrames(Game_Scene& scene, int32_t frames);
// The same without the drawing: what the frames start runs on far for its cost.
void RunSmallGameUpdates(Game_Scene& scene, int32_t frames);

}  // namespace fuzz

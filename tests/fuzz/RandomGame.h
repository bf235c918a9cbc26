#pragma once
// The random games of random_game (played by tools/compare_builds.sh): three
// kinds, told by the seed. Commands: random event commands; walk: pixel walks
// on a random small map; storage: a game whose running lines outlive the
// lists they were started from (moves between maps of few and many events,
// common events inserted from ".common" files, a save and its load, pages
// changed and called by number while they run).
//
// Every game has a parallel common event that writes one frame line to the
// debug text per update: "frame F map M page P | the player's cells, offsets
// and screen place | the first event's | variables 0 to 24", F being the frame
// counter. What the lines of a storage game reach is written beside them as
// "step ..." lines.
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/Game_CommonEvents.h"
#include "data/Game_EventCommand.h"
#include "data/Game_MapData.h"

class Game_Database;

using RandomGameDraw = std::mt19937;
// Files a kind adds to the small game (paths below the game folder), written
// over the small game's own.
using RandomGameFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

enum class RandomGameKind { COMMANDS, WALK, STORAGE };

inline constexpr RandomGameKind RandomGameKindOfSeed(uint32_t seed) {
  switch (seed % 3) {
    case 0: return RandomGameKind::COMMANDS;
    case 1: return RandomGameKind::WALK;
    default: return RandomGameKind::STORAGE;
  }
}

// The start of every frame line; the frame counter follows it.
inline constexpr const char* RANDOM_GAME_FRAME_LINE = "frame ";
// The variable whose value 1 ends the auto-run common event that drives a game.
inline constexpr int32_t RANDOM_GAME_DONE_VARIABLE = 0;
inline constexpr int32_t RANDOM_GAME_DRIVER = 0;  // the driving common event
inline constexpr int32_t RANDOM_GAME_FIRST_EVENT = 0;

int32_t PickNumber(RandomGameDraw& draw, int32_t low, int32_t high);
Game_EventCommand SetVariableLine(int32_t variable, int32_t value);
Game_EventCommand DebugTextLine(const std::string& text);
// A map of width x height of open tile 0.
Game_MapData OpenMap(int32_t width, int32_t height);
// The System DB's start place on the start map, in tiles.
void SetStartPlace(Game_Database& system, int32_t x, int32_t y);

// The storage kind: the driving common event's lines; its maps (named in
// the System DB) and ".common" files go to files.
Game_CommandList StorageGameLines(RandomGameDraw& draw, Game_Database& system, RandomGameFiles& files);

// What a played game's folder shows against what its kind was made to do:
// empty when it did it, else why not (a walk in which no figure ever changed
// cell or screen place, a walk whose lines met an error, a storage game
// that never left its start map).
std::string CheckPlayedGame(uint32_t seed, const std::string& folder);

// Every save file below folder (whatever its name) becomes its unscrambled
// body, the same for the same saved game. False when one cannot be written.
bool ReplaceSavesByBodies(const std::string& folder);

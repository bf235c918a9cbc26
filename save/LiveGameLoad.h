#pragma once
// An applied load: the live game is reset and takes a checked save body.
#include <cstdint>
#include <vector>

struct LiveLoadSteps;

// file: the plain (unscrambled) save file that passed every check;
// sectionsStart: the offset of its first section.
void LoadIntoLiveGame(std::vector<uint8_t> file, int32_t sectionsStart, int16_t version, bool textIsUtf8,
                      const LiveLoadSteps& steps);

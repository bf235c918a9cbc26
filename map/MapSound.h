#pragma once
// The map's sounds: the map's music and background sound and the route's
// sound effects. They go to the sound manager through this one call.
#include <cstdint>
#include <string>

constexpr int32_t MAP_SOUND_MUSIC = 0;
constexpr int32_t MAP_SOUND_BACKGROUND = 1;
constexpr int32_t MAP_SOUND_EFFECT = 2;

// Plays sound number of kind (-1 stops it) with a fade over fadeFrames; with
// a file name the file is registered first and played. The sound manager is
// not in the build yet: until it is, the call does nothing.
void SendMapSound(int32_t kind, int32_t number, int32_t fadeFrames, const std::string& fileName);

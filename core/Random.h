#pragma once
// The game's random generator. Every random number of events, character
// movement and the variable store comes from it; its seed is what save files
// and input replays carry to make a game repeatable.
#include <cstdint>

inline constexpr int32_t RANDOM_NEXT = 0;      // advance and return the new seed
inline constexpr int32_t RANDOM_GET_SEED = 1;  // return the seed (any other mode too)
inline constexpr int32_t RANDOM_SET_SEED = 2;  // store value as the seed, unchanged

// Minimal-standard generator (x * 16807 mod 2^31-1) whose draws above
// 2,000,000,000 are drawn again. Never returns 0: a result of 0 reseeds from
// the millisecond clock. Seeded from the clock on its first call.
int32_t Random(int32_t mode, int32_t value = 0);

#pragma once
// The window title once the game runs: the game's caption, or the information
// caption with frame rates and timings, as the scene state's title mode says,
// plus the play clock while a replay plays. Called on every drawn frame.
#include <cstdint>
#include <string>

inline constexpr int32_t TITLE_MODE_GAME_CAPTION = 0;
inline constexpr int32_t TITLE_MODE_INFO_CAPTION = 1;
inline constexpr int32_t TITLE_MODE_REBUILD_CAPTION = -10;

// Frames drawn in the last whole second (0 until one second has passed).
extern int32_t gDrawnFrameRate;

void UpdateWindowTitle();

// The game's caption: the test-play caption template filled with the title,
// then the caption suffix the game set.
std::string BuildGameCaption();

// Forgets the counts and the captions last shown (a fresh run, or a test).
void ResetWindowTitleState();

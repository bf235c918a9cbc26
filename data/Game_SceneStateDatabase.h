#pragma once
// The scene state's steps that read the System DB: they live with the data so
// that the scene state itself stays below it.
#include <cstdint>

class Game_SceneState;

// The transition kind that loads the last rule image again.
inline constexpr int32_t TRANSITION_KIND_RELOAD = -2;

// Per sound kind (BGM, BGS, SE) the first System DB data used for sounds
// played by file name: the last ten data of the type.
void SetupFileSoundSlots(Game_SceneState& state);

// Prepares the next transition: kind 0 or more takes the rule image that
// System DB type 11 names, TRANSITION_KIND_RELOAD loads the last one again
// (after a graphics reset, keeping frames and wait option), other kinds a
// plain fade.
void SetTransitionImage(Game_SceneState& state, int32_t kind, int32_t frames, bool waits);

#pragma once
// The loading screen's progress as start-up and the reset point finish their
// steps, in the order they are reached, and the fades around them.
#include <cstdint>

#include "app/LoadingScreen.h"

// Start-up: fonts and archives ready, the window set up, the databases read.
inline constexpr int32_t LOADING_PROGRESS_ARCHIVES_READY = 7;
inline constexpr int32_t LOADING_PROGRESS_WINDOW_READY = 12;
inline constexpr int32_t LOADING_PROGRESS_DATABASES_READ = 17;
// The reset point, from its start to the common events prepared.
inline constexpr int32_t LOADING_PROGRESS_RESET_STARTED = 20;
inline constexpr int32_t LOADING_PROGRESS_BASIC_DATA_READ = 30;
inline constexpr int32_t LOADING_PROGRESS_COMMON_EVENTS_DROPPED = 33;
inline constexpr int32_t LOADING_PROGRESS_COMMON_EVENTS_READ = 37;
inline constexpr int32_t LOADING_PROGRESS_COMMON_EVENTS_INDEXED = 40;
inline constexpr int32_t LOADING_PROGRESS_SOUNDS_STOPPED = 45;
inline constexpr int32_t LOADING_PROGRESS_SOUNDS_REPLACED = 50;
inline constexpr int32_t LOADING_PROGRESS_DATABASES_RELOADED = 55;
inline constexpr int32_t LOADING_PROGRESS_FONTS_SELECTED = 63;
inline constexpr int32_t LOADING_PROGRESS_ICONS_LOADED = 67;
inline constexpr int32_t LOADING_PROGRESS_SCENE_STATE_REPLACED = 71;
inline constexpr int32_t LOADING_PROGRESS_GAME_OBJECTS_REPLACED = 77;
inline constexpr int32_t LOADING_PROGRESS_DRAWING_RATE_SET = 80;
inline constexpr int32_t LOADING_PROGRESS_RUNNING = 85;
inline constexpr int32_t LOADING_PROGRESS_GAME_READY = 90;
inline constexpr int32_t LOADING_PROGRESS_FULL = 100;  // the common events prepared

// Start-up fades in from black in eleven frames (-100 to 0); a later reset
// point in four (-100 to -1); the fade-out after it takes four (100 to 190).
inline constexpr LoadingFade LOADING_FADE_IN_AT_START{LOADING_PROGRESS_FIRST, 10, 11};
inline constexpr LoadingFade LOADING_FADE_IN_AT_RESET{LOADING_PROGRESS_FIRST, 33, 4};
inline constexpr LoadingFade LOADING_FADE_OUT{LOADING_PROGRESS_FULL, 30, 4};

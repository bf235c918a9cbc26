#pragma once
// The loading screen shown while the program starts and while the reset point
// works: the basic data's background image, its gauge image revealed from the
// left as the work proceeds, and fades from and to black.
#include <cstdint>

inline constexpr int32_t LOADING_SCREEN_LOAD = -1000;
inline constexpr int32_t LOADING_SCREEN_FREE = -999;
// Progress values that draw a frame: below 0 the fade-in, 0..100 the gauge,
// above 100 the fade-out.
inline constexpr int32_t LOADING_PROGRESS_FIRST = -100;
inline constexpr int32_t LOADING_PROGRESS_LAST = 199;
// The wait after each frame of a fade, so that it shows.
inline constexpr int32_t LOADING_FRAME_WAIT_MS = 16;

// A fade drawn frame by frame: progress first, first + step, and so on for
// frames frames, each followed by LOADING_FRAME_WAIT_MS.
struct LoadingFade {
  int32_t first = 0;
  int32_t step = 0;
  int32_t frames = 0;
};

// Set when the gauge image's name holds "<LIGHT>": the gauge is then drawn
// additively. Never cleared during a run.
extern bool gLoadingGaugeAdditive;

// -1000 loads the images, -999 frees them, -100..199 draws one frame with
// that progress; any other value does nothing.
void DrawLoadingScreen(int32_t n);
void ShowLoadingFade(const LoadingFade& fade);

// The part of a gauge imageWidth pixels wide shown at a progress, never wider
// than the image.
int32_t LoadingGaugeWidth(int32_t progress, int32_t imageWidth);
// The opacity of the black box over a frame (0: none) for a progress and the
// basic data's fade bits (1 fade in, 2 fade out).
int32_t LoadingFadeOpacity(int32_t progress, int32_t fadeBits);

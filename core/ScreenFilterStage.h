#pragma once
// The values of one stage of the screen filters, as the game-system record
// keeps and saves them. A change runs from start to target: counter counts
// the frames left, so the start shows at counter = total and the target at
// counter 0.
#include <cstdint>

// The colour filter: mode 0 turns the hue, 1 sets it; the values are hue,
// saturation and brightness.
struct ScreenColorStage {
  int32_t mode = 0;
  int32_t target[3] = {0, 0, 0};
  int32_t start[3] = {0, 0, 0};
  int32_t counter = 0;
  int32_t total = 0;
};

// The blur, by its strength.
struct ScreenBlurStage {
  int32_t target = 0;
  int32_t start = 0;
  int32_t counter = 0;
  int32_t total = 0;
};

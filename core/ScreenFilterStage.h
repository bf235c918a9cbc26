#pragma once
// The values of one stage of the screen filters, as the game-system record
// keeps and saves them. A change runs from start to target: left counts the
// frames still to run, so the start shows at left = total and the target at
// left 0.
#include <cstdint>

#include "core/FrameChange.h"

inline constexpr int32_t SCREEN_FILTER_MODE_FIRST = 0;  // turns the hue
inline constexpr int32_t SCREEN_FILTER_MODE_LAST = 1;   // sets it

// The colour filter: mode 0 turns the hue, 1 sets it; the values are hue,
// saturation and brightness.
struct ScreenColorStage : CountedChange<3> {
  int32_t mode = 0;
};

// The blur, by its strength.
using ScreenBlurStage = CountedChange<1>;

#pragma once
// The drawing-rate level, for fast, middling and slow machines: with level 1
// or 2 only every second or fourth frame is drawn, as far as the frame loop's
// draw accumulator decides.
#include <cstdint>

// Clamps the level to 0..2 and sets the game system's frame factor (1.0, 0.5
// or 0.25) and level and the FrameSkip setting, written to "Game.ini" at the end.
void SetDrawingRateLevel(int32_t level);

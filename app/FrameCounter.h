#pragma once
// The measured frame rate and the play clock. The rate counts iterations of
// the frame loop, drawn or not, in windows of at least 500 ms; the measured
// rate is the sum of the last two windows. The play clock adds every whole
// second that passed.
#include <cstdint>

struct FrameCounter {
  bool started = false;
  int32_t windowStartMs = 0;
  int32_t clockStartMs = 0;  // start of the current second of the play clock
  int32_t framesInWindow = 0;
  int32_t windowCounts[2] = {};
  int32_t windowIndex = 0;

  // Counts this frame (when asked) and advances the play clock; returns the
  // measured frame rate.
  int32_t Count(bool countThisFrame, int32_t nowMs, int32_t& playSeconds);
};

// Once a frame with true by the frame loop, with false by the window title
// (which only reads): updates the game system's measured rate
// (drawnFramesPerSecond) and play time and the scene state's second start;
// returns the measured rate.
int32_t CountFrames(bool countThisFrame);

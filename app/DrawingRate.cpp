/*
 * Applies a drawing-rate level to the game system and settings.
 */
#include "app/DrawingRate.h"

#include <algorithm>

#include "core/GameSettings.h"
#include "core/Game_System.h"

void SetDrawingRateLevel(int32_t level) {
  static constexpr float FRAME_FACTORS[] = {1.0f, 0.5f, 0.25f};
  // For example, a level of 5 becomes 2 and a level of -1 becomes 0.
  level = std::clamp(level, 0, 2);
  gSystem.SetFrameFactor(FRAME_FACTORS[level]);
  gSystem.frameSkipLevel = level;
  gGameSettings.FrameSkip = level;
}

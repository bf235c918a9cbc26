/*
 * Counts frame-loop iterations in half-second windows and adds whole elapsed seconds to the play
 * time, publishing the rate, the play time and the second's start to the global state.
 */
#include "app/FrameCounter.h"

#include "app/FramePacing.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "platform/PlatformWindow.h"
#include "platform/Saturating.h"

namespace {
constexpr int32_t FRAME_COUNT_WINDOW_MS = 500;
}

int32_t FrameCounter::Count(bool countThisFrame, int32_t nowMs, int32_t& playSeconds) {
  // The first call opens both the window and the second at the current time; the rate reads 0
  // until a window closes.
  if (!started) {
    started = true;
    windowStartMs = nowMs;
    clockStartMs = nowMs;
  }
  if (countThisFrame) {
    ++framesInWindow;
    if (MsSince(nowMs, windowStartMs) >= FRAME_COUNT_WINDOW_MS) {
      windowCounts[windowIndex] = framesInWindow;
      // The two window counts alternate slots, so their sum covers about a second; e.g. 30 + 30
      // gives 60.
      windowIndex = (windowIndex + 1) % 2;
      framesInWindow = 0;
      windowStartMs = nowMs;
    }
  }
  const int32_t sinceSecondMs = MsSince(nowMs, clockStartMs);
  if (sinceSecondMs >= 1000) {
    const int32_t seconds = sinceSecondMs / 1000;
    // A play time at the int32 range's end stays there.
    playSeconds = SaturatingAdd32(playSeconds, seconds);
    // Moves the second's start by whole seconds only, so the remainder carries; e.g. 2,500 ms adds
    // 2 seconds and keeps 500 ms. Unsigned arithmetic wraps the way the clock does.
    clockStartMs = static_cast<int32_t>(static_cast<uint32_t>(clockStartMs) + static_cast<uint32_t>(seconds) * 1000u);
  }
  return windowCounts[0] + windowCounts[1];
}

int32_t CountFrames(bool countThisFrame) {
  static FrameCounter counter;
  const int32_t nowMs = PlatformGetTimeMs();
  const int32_t rate = counter.Count(countThisFrame, nowMs, gSystem.playTimeSeconds);
  gSceneState.timings.secondStartMs = counter.clockStartMs;
  gSystem.playTimeMilliseconds = MsSince(nowMs, counter.clockStartMs);
  gSystem.drawnFramesPerSecond = rate;
  return rate;
}

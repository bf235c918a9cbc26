/*
 * Paces the frame loop and decides which frames are drawn. StartLoop resets the periods, history
 * and lateness. PaceFrame then runs once an iteration, choosing precise or millisecond pacing by
 * the measured rate, before adding the frame factor and taking the next frame's start. Both modes
 * use up the game's pending delay.
 */
#include "app/FramePacing.h"

#include <algorithm>
#include <iterator>

#include "platform/PlatformWindow.h"

// For example, 1 tick gives 17 ms and 2 ticks give 33 ms.
int32_t BasePeriodMs(int32_t frameTicks) { return static_cast<int32_t>(frameTicks * 16.6 + 0.5); }

// For example, 1 tick gives 49.8 + 0.5, truncated to 50 ms.
int32_t ThreeFramePeriodMs(int32_t frameTicks) { return static_cast<int32_t>(frameTicks * 16.6 * 3 + 0.5); }

void FramePacing::StartLoop(PacingClock& clock, int32_t frameTicks) {
  drawAccumulator = 0.0f;
  frameStartMs = clock.NowMs();
  basePeriodMs = BasePeriodMs(frameTicks);
  framePeriodMs = basePeriodMs;
  threeFramePeriodMs = ThreeFramePeriodMs(frameTicks);
  // The history starts at one period a frame, so the first smoothing wait is small.
  std::fill(std::begin(frameTimeMs), std::end(frameTimeMs), basePeriodMs);
  lateMs = 0;
  lateRun = 0;
}

void FramePacing::PaceFrame(PacingClock& clock, int32_t measuredFrameRate, float frameFactor, int32_t& pendingDelayMs) {
  if (measuredFrameRate >= PACING_PRECISE_MIN_RATE) {
    PacePrecisely(clock, pendingDelayMs);
  } else {
    PaceByMilliseconds(clock, pendingDelayMs);
  }
  drawAccumulator += frameFactor;
  frameStartMs = clock.NowMs();
  frameStartUs = clock.NowUs();
}

void FramePacing::RecordFrameTime(int32_t nowMs) {
  frameTimeMs[2] = frameTimeMs[1];
  frameTimeMs[1] = frameTimeMs[0];
  frameTimeMs[0] = MsSince(nowMs, frameStartMs);
}

void FramePacing::PacePrecisely(PacingClock& clock, int32_t& pendingDelayMs) {
  RecordFrameTime(clock.NowMs());
  // For example, a 5 ms frame with no pending delay waits 11 ms; the spin then ends 16,650 µs
  // after the frame's start.
  clock.WaitMs(std::max(0, pendingDelayMs - frameTimeMs[0] + 16));
  clock.SpinUntilUs(frameStartUs + PACING_PRECISE_INTERVAL_US);
  pendingDelayMs = 0;
  lateMs = 0;
  // Only sets: once a frame is drawn here, every later frame of this mode is.
  if (drawAccumulator >= 1.0f) drawThisFrame = true;
}

void FramePacing::PaceByMilliseconds(PacingClock& clock, int32_t& pendingDelayMs) {
  const int32_t nowMs = clock.NowMs();
  // A negative value is the time to spare within the period.
  const int32_t overMs = MsSince(nowMs, frameStartMs) - framePeriodMs;
  if (drawThisFrame) {
    // After a drawn frame, lateness only grows; after a skipped frame, it is replaced and may
    // become credit.
    lateMs += std::max(0, overMs);
  } else {
    lateMs = overMs;
  }
  RecordFrameTime(nowMs);

  if (lateMs > 0) {
    ++lateRun;
    drawThisFrame = false;
    // A second late frame in a row is drawn anyway, and the lateness is forgiven.
    if (lateRun > 1) {
      drawThisFrame = true;
      lateRun = 0;
      lateMs = 0;
    }
    if (pendingDelayMs >= 1) {
      // The game's extra delay pays for the lateness first.
      if (pendingDelayMs >= lateMs) {
        pendingDelayMs -= lateMs;
        lateMs = 0;
        if (pendingDelayMs >= 1) clock.WaitMs(pendingDelayMs);
        pendingDelayMs = 0;
      } else {
        lateMs -= pendingDelayMs;
        pendingDelayMs = 0;
      }
    }
    return;
  }

  if (drawThisFrame) {
    // Tops the last three frames up to the three-frame period; e.g. 50 - (17 + 16 + 10) = 7 ms.
    // That wait counts toward the game's delay.
    const int32_t smoothingMs = std::max(0, threeFramePeriodMs - frameTimeMs[0] - frameTimeMs[1] - frameTimeMs[2]);
    clock.WaitMs(smoothingMs);
    frameTimeMs[0] += smoothingMs;
    pendingDelayMs = std::max(0, pendingDelayMs - smoothingMs);
  }
  drawThisFrame = true;
  lateRun = 0;
  if (pendingDelayMs >= 1) {
    clock.WaitMs(pendingDelayMs);
    pendingDelayMs = 0;
  }
}

namespace {

// Forwards each clock call to the platform functions.
class PlatformClock : public PacingClock {
 public:
  int32_t NowMs() override { return PlatformGetTimeMs(); }
  int64_t NowUs() override { return PlatformGetTimeUs(); }
  void WaitMs(int32_t ms) override { PlatformWait(ms); }
  void SpinUntilUs(int64_t untilUs) override { PlatformSpinWaitUntilUs(untilUs); }
};

}  // namespace

PacingClock& PlatformPacingClock() {
  // One static instance, shared by every caller.
  static PlatformClock clock;
  return clock;
}

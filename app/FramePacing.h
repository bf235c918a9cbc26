#pragma once
// Pacing of the game screen's frame loop.
//
// A game frame lasts gFrameTicks ticks of 16.6 ms, rounded to whole
// milliseconds (17 ms at 60 frames a second, 33 ms at 30). While the measured
// frame rate is 54 or more, frames are held 16,650 us apart by a millisecond
// wait and a spin on the microsecond counter ("precise mode"). Otherwise
// millisecond waits are used, smoothed over the last three frames, and a late
// frame is updated but not drawn, never two frames in a row ("millisecond
// mode"). Extra delay asked for by the game is paid from the next wait.
#include <cstdint>

inline constexpr int32_t PACING_PRECISE_MIN_RATE = 54;
inline constexpr int64_t PACING_PRECISE_INTERVAL_US = 16650;

// The clock and waits that pacing uses: the platform's, or a test's own.
class PacingClock {
 public:
  virtual ~PacingClock() = default;
  virtual int32_t NowMs() = 0;  // wraps at 32 bits; only differences count
  virtual int64_t NowUs() = 0;
  virtual void WaitMs(int32_t ms) = 0;  // handles window events meanwhile
  // Spins, handling window events, until NowUs() exceeds untilUs or the window
  // is asked to close.
  virtual void SpinUntilUs(int64_t untilUs) = 0;
};

// The platform's clock (the virtual one in headless test runs).
PacingClock& PlatformPacingClock();

// Difference of two readings of the wrapping millisecond counter.
inline int32_t MsSince(int32_t now, int32_t then) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(then));
}

// Frame periods in milliseconds, from the ticks per frame.
int32_t BasePeriodMs(int32_t frameTicks);
int32_t ThreeFramePeriodMs(int32_t frameTicks);

// The scene's frame-timing fields and the loop's own lateness counters.
struct FramePacing {
  // Whether the frame being paced is to be drawn. Set at first: starting
  // cleared locks the smoothing into a 0/33/17 ms cadence at 60 frames a second.
  bool drawThisFrame = true;
  float drawAccumulator = 0.0f;  // frame factors summed since the last drawn frame
  int32_t frameStartMs = 0;      // end of the previous frame's pacing
  int32_t framePeriodMs = 16;    // millisecond-mode period (shortened by replay fast-forward)
  int32_t basePeriodMs = 16;
  int32_t threeFramePeriodMs = 49;
  int32_t frameTimeMs[3] = {16, 16, 16};  // durations of the last three frames, newest first
  int64_t frameStartUs = 0;
  bool presentPending = false;  // a frame was drawn and waits to be shown
  int32_t lateMs = 0;           // accumulated lateness; negative is credit
  int32_t lateRun = 0;          // late frames in a row

  // Each entry of the frame loop: accumulator, periods and lateness start afresh.
  void StartLoop(PacingClock& clock, int32_t frameTicks);

  // Waits until the next frame is due and decides whether it is drawn; then
  // adds the frame factor to the accumulator and takes the new frame's start.
  // pendingDelayMs is the game's extra delay, used up here.
  void PaceFrame(PacingClock& clock, int32_t measuredFrameRate, float frameFactor, int32_t& pendingDelayMs);

 private:
  void PacePrecisely(PacingClock& clock, int32_t& pendingDelayMs);
  void PaceByMilliseconds(PacingClock& clock, int32_t& pendingDelayMs);
  void RecordFrameTime(int32_t nowMs);
};

/*
 * Checks the frame pacer and the frame counter against FakeClock, a clock that moves only when the
 * pacer waits or spins, or when a test calls Work or SetMs. Each pacing test calls StartLoop with
 * a tick count before any PaceFrame. RunFrames then adds a frame's work, paces it, and records the
 * interval and the draw flag. Tests named for the precise mode pass a measured rate of 60, and the
 * millisecond-mode tests pass 0. The waits vector keeps each WaitMs so a test can check how long
 * the pacer slept.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameCounter.h"
#include "app/FramePacing.h"

namespace {

// A clock that moves only when the code under test waits or spins, or when the
// test spends time on a frame's work.
class FakeClock : public PacingClock {
 public:
  // Cut to 32 unsigned bits before the signed cast, so the millisecond reading wraps like a 32-bit
  // counter while NowUs keeps counting; MillisecondCounterWrapIsHarmless depends on this.
  int32_t NowMs() override { return static_cast<int32_t>(static_cast<uint32_t>(nowUs_ / 1000)); }
  int64_t NowUs() override { return nowUs_; }
  void WaitMs(int32_t ms) override {
    waits.push_back(ms);
    nowUs_ += int64_t{ms} * 1000;
  }
  // Lands one microsecond past the target, which is why precise-mode intervals come out as 16651
  // µs rather than 16650; a target already passed leaves the clock as it is.
  void SpinUntilUs(int64_t untilUs) override {
    if (nowUs_ <= untilUs) nowUs_ = untilUs + 1;
  }
  // Stands for a frame's own work: it moves the clock without recording a wait.
  void Work(int32_t ms) { nowUs_ += int64_t{ms} * 1000; }
  void SetMs(int64_t ms) { nowUs_ = ms * 1000; }

  std::vector<int32_t> waits;

 private:
  // Starts at ten seconds rather than zero.
  int64_t nowUs_ = 10'000'000;
};

// Runs frames of the given work time and gives the time from one frame's start
// to the next in microseconds, and whether each frame was to be drawn.
struct PacedRun {
  std::vector<int64_t> intervalsUs;
  std::vector<bool> drawn;
};
PacedRun RunFrames(FakeClock& clock, FramePacing& pacing, int32_t frames, int32_t workMs, int32_t measuredRate,
                   int32_t pendingDelayMs = 0) {
  PacedRun run;
  // Intervals run from the end of one pacing to the end of the next, so each one includes the
  // frame's work time.
  int64_t previous = clock.NowUs();
  for (int32_t i = 0; i < frames; ++i) {
    clock.Work(workMs);
    pacing.PaceFrame(clock, measuredRate, 1.0f, pendingDelayMs);
    run.intervalsUs.push_back(clock.NowUs() - previous);
    run.drawn.push_back(pacing.drawThisFrame);
    // Cleared after a drawn frame so the next frame's draw decision starts from zero.
    if (pacing.drawThisFrame) pacing.drawAccumulator = 0.0f;
    previous = clock.NowUs();
  }
  return run;
}

TEST(FramePacing, PeriodsFollowTheTicksPerFrame) {
  struct Case {
    int32_t ticks, base, three;
  } cases[] = {{1, 17, 50}, {2, 33, 100}, {3, 50, 149}, {4, 66, 199}, {5, 83, 249}, {6, 100, 299}};
  for (const Case& c : cases) {
    EXPECT_EQ(BasePeriodMs(c.ticks), c.base) << c.ticks;
    EXPECT_EQ(ThreeFramePeriodMs(c.ticks), c.three) << c.ticks;
  }
}

TEST(FramePacing, MillisecondModeHoldsSixtyAndThirtyFramesASecond) {
  struct Case {
    int32_t ticks;
    std::vector<int64_t> cycleMs;
  } cases[] = {{1, {16, 17, 17}}, {2, {34, 33, 33}}};
  for (const Case& c : cases) {
    FakeClock clock;
    FramePacing pacing;
    pacing.StartLoop(clock, c.ticks);
    // With no work each interval is all wait, and frame i matches cycle entry i % 3.
    const PacedRun run = RunFrames(clock, pacing, 9, 0, 0);
    for (size_t i = 0; i < run.intervalsUs.size(); ++i) {
      EXPECT_EQ(run.intervalsUs[i], c.cycleMs[i % 3] * 1000) << "ticks " << c.ticks << " frame " << i;
      EXPECT_TRUE(run.drawn[i]);
    }
  }
}

TEST(FramePacing, MillisecondModeAbsorbsWorkIntoTheWait) {
  FakeClock clock;
  FramePacing pacing;
  pacing.StartLoop(clock, 2);
  const PacedRun run = RunFrames(clock, pacing, 30, 10, 0);
  int64_t total = 0;
  // The first three frames are skipped; the remaining 27 frames of 10 ms work each still take 27 ×
  // 100 / 3 ms = 900,000 µs, because the work has shortened the waits.
  for (size_t i = 3; i < run.intervalsUs.size(); ++i) total += run.intervalsUs[i];
  EXPECT_EQ(total, 27 * 100000 / 3);  // three frames per 100 ms
}

TEST(FramePacing, PreciseModeHoldsFramesSixteenThousandSixHundredFiftyMicrosecondsApart) {
  for (const int32_t ticks : {1, 2}) {
    FakeClock clock;
    FramePacing pacing;
    pacing.StartLoop(clock, ticks);
    // Anchors the precise-mode frame start at the current clock before the first frame.
    pacing.frameStartUs = clock.NowUs();
    const PacedRun run = RunFrames(clock, pacing, 6, 3, 60);
    for (size_t i = 0; i < run.intervalsUs.size(); ++i) {
      EXPECT_EQ(run.intervalsUs[i], 16651) << "ticks " << ticks << " frame " << i;
    }
    // The millisecond wait leaves the spin only the last fraction of the frame.
    EXPECT_EQ(clock.waits.back(), 13);
  }
}

TEST(FramePacing, AlwaysLateFramesAlternateSkippedAndDrawn) {
  FakeClock clock;
  FramePacing pacing;
  pacing.StartLoop(clock, 1);
  // Each 40 ms frame exceeds the 17 ms period, so the pacer never waits and draws only every other
  // frame, starting with a skip.
  const PacedRun run = RunFrames(clock, pacing, 6, 40, 0);
  const std::vector<bool> expected = {false, true, false, true, false, true};
  EXPECT_EQ(run.drawn, expected);
  for (const int64_t interval : run.intervalsUs) EXPECT_EQ(interval, 40000);  // no waits when late
}

TEST(FramePacing, PreciseModeWaitsTheGamesDelayOnTop) {
  FakeClock clock;
  FramePacing pacing;
  pacing.StartLoop(clock, 1);
  pacing.frameStartUs = clock.NowUs();
  const PacedRun run = RunFrames(clock, pacing, 1, 0, 60, 200);
  // One frame with no work and a pending delay of 200 ms takes 216 ms.
  EXPECT_EQ(run.intervalsUs[0], 216000);
}

TEST(FramePacing, LateFramePaysItsLatenessFromThePendingDelay) {
  FakeClock clock;
  FramePacing pacing;
  pacing.StartLoop(clock, 1);
  clock.Work(17 + 30);  // 30 ms late
  int32_t pending = 200;
  pacing.PaceFrame(clock, 0, 1.0f, pending);
  // The lateness comes off the delay: one wait of 200 − 30 = 170 ms, after which the pending delay
  // and the lateness are both zero and the late frame is not drawn.
  EXPECT_EQ(clock.waits, std::vector<int32_t>{170});
  EXPECT_EQ(pending, 0);
  EXPECT_EQ(pacing.lateMs, 0);
  EXPECT_FALSE(pacing.drawThisFrame);
}

TEST(FramePacing, PendingDelayIsWaitedInFullAfterManyOnTimeFrames) {
  FakeClock clock;
  FramePacing pacing;
  pacing.StartLoop(clock, 1);
  // Fifty on-time frames come first, so the pacer is in its steady state before the delay arrives.
  RunFrames(clock, pacing, 50, 0, 0);
  clock.waits.clear();
  int32_t pending = 100;
  pacing.PaceFrame(clock, 0, 1.0f, pending);
  int32_t waited = 0;
  for (const int32_t w : clock.waits) waited += w;
  EXPECT_EQ(waited, 100);  // the usual smoothing wait counts toward the delay, never below it
  EXPECT_EQ(pending, 0);
}

TEST(FramePacing, PreciseModeOnlySetsTheDrawingFlag) {
  FakeClock clock;
  FramePacing pacing;
  pacing.StartLoop(clock, 1);
  int32_t pending = 0;
  pacing.drawThisFrame = false;
  // Precise mode with a step of 0.25: starting from the cleared flag, the accumulator does not
  // reach a draw; set to 1.0 beforehand, the same call draws.
  pacing.PaceFrame(clock, 60, 0.25f, pending);
  EXPECT_FALSE(pacing.drawThisFrame);  // a quarter of a frame is not enough
  pacing.drawAccumulator = 1.0f;
  pacing.PaceFrame(clock, 60, 0.25f, pending);
  EXPECT_TRUE(pacing.drawThisFrame);
}

TEST(FramePacing, MillisecondCounterWrapIsHarmless) {
  FakeClock clock;
  // NowMs reads 20 ms below the 32-bit wrap, so the six 17 ms frames cross it; no interval may
  // exceed one period.
  clock.SetMs(int64_t{0xFFFFFFFF} - 20);
  FramePacing pacing;
  pacing.StartLoop(clock, 1);
  const PacedRun run = RunFrames(clock, pacing, 6, 0, 0);
  for (size_t i = 0; i < run.intervalsUs.size(); ++i) EXPECT_LE(run.intervalsUs[i], 17000) << i;
}

TEST(FrameCounter, MeasuresTheLastTwoWindowsAndAdvancesThePlayClock) {
  FrameCounter counter;
  int32_t playSeconds = 0;
  int32_t rate = 0;
  // 101 calls, one every 10 ms from 5000 to 6000 inclusive: the returned rate sums the last two
  // closed windows, and the play clock gains one second.
  for (int32_t ms = 0; ms <= 1000; ms += 10) rate = counter.Count(true, 5000 + ms, playSeconds);
  EXPECT_EQ(rate, 101);  // windows of 51 and 50 iterations
  EXPECT_EQ(playSeconds, 1);
  // Only reading: no frame counted, no window closed, the clock still runs.
  EXPECT_EQ(counter.Count(false, 5000 + 4500, playSeconds), 101);
  EXPECT_EQ(playSeconds, 4);
  // The play clock's start moves on by whole seconds: 4500 ms after 5000 gives 4 seconds and a
  // start at 9000.
  EXPECT_EQ(counter.clockStartMs, 5000 + 4000);
}

}  // namespace

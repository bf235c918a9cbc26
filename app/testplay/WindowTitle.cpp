/*
 * Counts the frames drawn each second and sets the window title on every drawn frame, following
 * gSceneState.requests.titleMode. CountDrawnFrame fills gDrawnFrameRate. UpdateWindowTitle then
 * either sets the game caption when the mode returns to it, rebuilds it once for the rebuild mode
 * and resets the mode, or shows the information caption: the detailed frame-rate caption in test
 * play, the short one otherwise. gTitle keeps the previous mode and the values last shown, so
 * titles are set only when needed; ResetWindowTitleState clears it all.
 */
#include "app/testplay/WindowTitle.h"

#include <algorithm>
#include <string>

#include "app/FrameCounter.h"
#include "app/WindowCaption.h"
#include "app/testplay/DebugDataOverlay.h"
#include "app/testplay/TitleTexts.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputReplay.h"
#include "core/input/InputState.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformInput.h"
#include "platform/PlatformWindow.h"

int32_t gDrawnFrameRate = 0;

namespace {

constexpr int32_t FRAME_RATE_CAPTION_EVERY = 5;
constexpr int32_t STEP_SAMPLE_COUNT = 5;
constexpr int32_t PLAY_CLOCK_X = 530;
constexpr int32_t PLAY_CLOCK_Y = 460;

struct TitleState {
  bool started = false;
  int32_t secondStartMs = 0;
  int32_t callsThisSecond = 0;
  int32_t previousMode = TITLE_MODE_GAME_CAPTION;
  // The information caption last shown outside test play.
  int32_t shownDrawnRate = 0;
  int32_t shownMeasuredRate = 0;
  int32_t shownLevel = 0;
  // A ring of the last five step counts; nextStepSample is the slot written next.
  int32_t stepSamples[STEP_SAMPLE_COUNT] = {};
  int32_t nextStepSample = 0;
};

TitleState gTitle;

void CountDrawnFrame() {
  const int32_t nowMs = PlatformGetTimeMs();
  // The first call opens the first second, so the rate stays 0 until a whole second has passed.
  if (!gTitle.started) {
    gTitle.started = true;
    gTitle.secondStartMs = nowMs;
  }
  ++gTitle.callsThisSecond;
  // Differences only: the millisecond counter wraps.
  if (static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(gTitle.secondStartMs)) >= 1000) {
    // The count includes this call, e.g. 60 calls within the second give 60.
    gDrawnFrameRate = gTitle.callsThisSecond;
    gTitle.callsThisSecond = 0;
    gTitle.secondStartMs = PlatformGetTimeMs();
  }
}

void DrawPlayClock() {
  const std::string clock = FormatPlayClock(static_cast<uint32_t>(gInputReplay.framesPlayed));
  PlatformDrawTextFormat(PLAY_CLOCK_X, PLAY_CLOCK_Y, PlatformGetColor(235, 235, 255), "%s", clock.c_str());
}

int32_t LargestStepCount() {
  // Stores this frame's count in the ring and returns the largest of the last five, e.g. 3, 9, 4,
  // 0, 0 gives 9; max with 0 keeps negative counts out.
  gTitle.stepSamples[gTitle.nextStepSample] = gCommandStepCount;
  gTitle.nextStepSample = (gTitle.nextStepSample + 1) % STEP_SAMPLE_COUNT;
  return std::max(0, *std::max_element(std::begin(gTitle.stepSamples), std::end(gTitle.stepSamples)));
}

void ShowFrameRateCaption(int32_t mouseX, int32_t mouseY) {
  FrameRateCaptionValues values;
  // The largest update time among the samples, floored at 0.
  values.updateUs = std::max<int64_t>(
      0, *std::max_element(std::begin(gSceneState.timings.updateTimeUs), std::end(gSceneState.timings.updateTimeUs)));
  values.steps = LargestStepCount();
  values.drawnRate = gDrawnFrameRate;
  values.drawUs = gSceneState.timings.drawTimeUs;
  values.skipLevel = gSystem.frameSkipLevel;
  values.measuredRate = CountFrames(false);
  values.mouseX = mouseX;
  values.mouseY = mouseY;
  values.screenScale = gScreenScale;
  values.imageCount = PlatformGetImageHandleCount();
  PlatformSetWindowTitle(BuildFrameRateCaption(values));
}

// Set only when a shown value changed.
void ShowInfoCaption() {
  const int32_t measured = CountFrames(false);
  const int32_t level = gSystem.frameSkipLevel;
  // previousMode is compared too, so switching into this mode sets the title even when the numbers
  // have not changed.
  if (gSceneState.requests.titleMode == gTitle.previousMode && gDrawnFrameRate == gTitle.shownDrawnRate &&
      measured == gTitle.shownMeasuredRate && level == gTitle.shownLevel) {
    return;
  }
  PlatformSetWindowTitle(BuildInfoCaption(gDrawnFrameRate, measured, level, gSceneState.mouseClip.lockEnabled == 1,
                                          gSceneState.mouseClip.lockOn == 1));
  gTitle.shownDrawnRate = gDrawnFrameRate;
  gTitle.shownMeasuredRate = measured;
  gTitle.shownLevel = level;
}

}  // namespace

std::string BuildGameCaption() { return TestPlayCaption() + gSystem.systemTextLong; }

void UpdateWindowTitle() {
  CountDrawnFrame();
  if (gReplayPlaying) DrawPlayClock();
  int32_t mouseX = 0;
  int32_t mouseY = 0;
  PlatformGetMousePosition(&mouseX, &mouseY);
  const int32_t mode = gSceneState.requests.titleMode;
  if (mode == TITLE_MODE_GAME_CAPTION) {
    // Set only on the frame that returns to this mode; after that the title is left alone.
    if (gTitle.previousMode != TITLE_MODE_GAME_CAPTION) PlatformSetWindowTitle(BuildGameCaption());
  } else if (mode == TITLE_MODE_REBUILD_CAPTION) {
    PlatformSetWindowTitle(BuildGameCaption());
    // The rebuild is one-shot: the mode goes back to the game caption, and previousMode records
    // that, so the next frame does nothing.
    gSceneState.requests.titleMode = TITLE_MODE_GAME_CAPTION;
  } else if (mode == TITLE_MODE_INFO_CAPTION && gTestPlay) {
    // Only when the count is a multiple of five, e.g. 12 times a second at 60 frames; this
    // includes the frame that closed a second, where the count was just reset to 0.
    if (gTitle.callsThisSecond % FRAME_RATE_CAPTION_EVERY == 0) ShowFrameRateCaption(mouseX, mouseY);
  } else if (mode == TITLE_MODE_INFO_CAPTION) {
    ShowInfoCaption();
  }
  if (gTestPlay && gInputState.f8.held) DrawDebugDataOverlay();
  // The game reads the drawn rate as a system value.
  gSystem.updateFramesPerSecond = gDrawnFrameRate;
  // Read after the rebuild reset, so it holds the mode as this frame leaves it.
  gTitle.previousMode = gSceneState.requests.titleMode;
}

void ResetWindowTitleState() {
  gTitle = TitleState();
  // gDrawnFrameRate lives outside TitleState, so it is cleared separately.
  gDrawnFrameRate = 0;
}

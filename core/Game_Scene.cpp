/*
 * Drives the scene's frames. RunState looks up the shared run state in a two-entry table: reset
 * does nothing, and running enters RunGameLoop. RunGameLoop paces, presents, records each update's
 * start time and updates, frame after frame, until window messages ask it to stop or the run state
 * leaves running.
 */
#include "core/Game_Scene.h"

#include <algorithm>

#include "core/FrameCounter.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "platform/PlatformWindow.h"

namespace {

void DoNothing(Game_Scene&) {}
void RunFrames(Game_Scene& scene) { scene.RunGameLoop(); }

}  // namespace

// Table entries are indexed by run state: 0 (RUN_STATE_RESET) does nothing, 1 (RUN_STATE_RUNNING)
// runs frames.
Game_Scene::Game_Scene() : stateTable_{DoNothing, RunFrames}, clock_(&PlatformPacingClock()) {
  pacing.drawAccumulator = 1.0f;
}

Game_Scene::~Game_Scene() = default;

void Game_Scene::RunState() {
  const int32_t state = gSceneState.runState;
  // Quit (-1), or any other value, would fall outside the table, so it calls nothing.
  if (state == RUN_STATE_RESET || state == RUN_STATE_RUNNING) stateTable_[state](*this);
}

void Game_Scene::RunGameLoop() {
  PacingClock& clock = *clock_;
  pacing.StartLoop(clock, gFrameTicks);
  PlatformProcessMessages();
  int32_t measuredFrameRate = CountFrames(false);

  for (;;) {
    if (PlatformProcessMessages() != 0) return;
    pacing.PaceFrame(clock, measuredFrameRate, 1.0f, gSceneState.pendingDelayMs);
    if (pacing.presentPending) PlatformFlipScreen();

    int64_t* updateTimes = gSceneState.updateTimeUs;
    // Shifts the history one place toward the end: entry 0 becomes the newest start time, and the
    // oldest of the five is dropped.
    std::copy_backward(updateTimes, updateTimes + SCENE_UPDATE_TIME_COUNT - 1, updateTimes + SCENE_UPDATE_TIME_COUNT);
    updateTimes[0] = clock.NowUs();
    gFrameStartUs = updateTimes[0];

    UpdateFrame();
    // Quit returns before the frame is counted; any other state other than running leaves after it
    // is counted.
    if (gSceneState.runState == RUN_STATE_QUIT) return;
    measuredFrameRate = CountFrames(true);
    if (gSceneState.runState != RUN_STATE_RUNNING) return;
  }
}

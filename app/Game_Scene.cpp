/*
 * Runs the game screen's frame loop. The constructor builds the sprites and a two-entry handler
 * table indexed by run state. Each loop iteration handles window messages, paces the frame, shows
 * the frame drawn in the previous iteration, polls input, records the update start, runs
 * UpdateFrame, then handles test-play keys, counts the frame and follows replay buttons. Leaving
 * the running state closes the windows and stops all sounds. A quit, a window close or a replay's
 * end only closes the windows.
 */
#include "app/Game_Scene.h"

#include <algorithm>

#include "app/FrameCounter.h"
#include "app/testplay/TestPlayKeys.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/input/InputReplay.h"
#include "core/input/InputState.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"
#include "presentation/MidiPlayer.h"
#include "presentation/SoundManager.h"

namespace {

constexpr int32_t REPLAY_FORWARD_PERIOD_MS = 5;
constexpr int32_t REPLAY_FAST_PERIOD_MS = 1;

void DoNothing(Game_Scene&) {}
void RunFrames(Game_Scene& scene) { scene.RunGameLoop(); }

}  // namespace

Game_Scene::Game_Scene() : stateTable_{DoNothing, RunFrames}, clock_(&PlatformPacingClock()) {
  // The sprites, the tile-map renderer and the layers.
  RebuildSprites();
  // StartLoop sets the accumulator back to 0 at each loop entry.
  pacing.drawAccumulator = gSystem.GetFrameFactor();
}

Game_Scene::~Game_Scene() {
  ForgetSpriteLinks();
  // Clears the shared renderer pointer only if it is this scene's own, so it isn't left pointing
  // at a destroyed renderer.
  if (gSceneState.activeTileRenderer == tileMap.get()) gSceneState.activeTileRenderer = nullptr;
}

void Game_Scene::RunState() {
  const int32_t state = gSceneState.runState;
  // Any other run state calls nothing, which also keeps the index inside the two-entry table.
  if (state == RUN_STATE_RESET || state == RUN_STATE_RUNNING) stateTable_[state](*this);
}

void Game_Scene::RunGameLoop() {
  PacingClock& clock = *clock_;
  pacing.StartLoop(clock, gFrameTicks);
  RebuildSprites();
  PlatformProcessMessages();
  gInputState.CheckPovCentred();

  for (;;) {
    // A nonzero result from message handling (the window asked to close) ends the loop.
    if (PlatformProcessMessages() != 0) break;
    pacing.PaceFrame(clock, gSystem.drawnFramesPerSecond, gSystem.GetFrameFactor(), gSceneState.timings.pendingDelayMs);
    // The frame drawn in the previous iteration is flipped after pacing, so it is shown at the
    // paced time.
    if (pacing.presentPending) PlatformFlipScreen();
    gInputState.Poll();
    // An ended replay sets the reset state and leaves the loop before this frame's update.
    if (gReplayPlaying && gReplayEnded) {
      EndReplay();
      break;
    }

    int64_t* updateTimes = gSceneState.timings.updateTimeUs;
    // Shifts the history so slot 0 is the newest; UpdateFrame later turns slot 0 into the update's
    // duration.
    std::copy_backward(updateTimes, updateTimes + SCENE_UPDATE_TIME_COUNT - 1, updateTimes + SCENE_UPDATE_TIME_COUNT);
    updateTimes[0] = clock.NowUs();
    gFrameStartUs = updateTimes[0];

    UpdateFrame();
    // A quit skips the test keys and the frame count.
    if (gSceneState.runState == RUN_STATE_QUIT) break;
    HandleTestPlayKeys();
    CountFrames(true);
    if (gSceneState.runState != RUN_STATE_RUNNING) {
      choiceWindow.Close();
      messageWindow.Close();
      StopSoundsAtLoopEnd();
      return;
    }
    FollowReplayButtons();
  }
  choiceWindow.Close();
  messageWindow.Close();
}

void Game_Scene::ResetWindows() {
  choiceWindow.Close();
  choiceWindow.LoadCursor();
  messageWindow.Close();
  messageWindow.LoadSkin();
  // The mask screen exists from here on, with masking off.
  PlatformCreateMaskScreen();
  PlatformUseMaskScreen(0);
}

// Leaving the running state (a reset or a return to the title): the music
// stops and every sound is let go.
void Game_Scene::StopSoundsAtLoopEnd() {
  GetMidiPlayer().Stop();
  gSoundManager.StopAll(0);
  gSoundManager.ReleaseAll(true);
}

void Game_Scene::EndReplay() {
  gReplayPlaying = false;
  gReplayEnded = false;
  gSceneState.runState = RUN_STATE_RESET;
}

// During playback the device buttons (not the replayed ones) fast-forward
// (confirm, with sub faster still) or stop the replay (cancel).
void Game_Scene::FollowReplayButtons() {
  // The period is restored every frame, so fast-forward lasts only while confirm is held.
  pacing.framePeriodMs = pacing.basePeriodMs;
  if (!gReplayPlaying) return;
  if (gInputState.deviceConfirm) {
    pacing.framePeriodMs = gInputState.deviceSub ? REPLAY_FAST_PERIOD_MS : REPLAY_FORWARD_PERIOD_MS;
  }
  if (gInputState.deviceCancel) gReplayEnded = true;
}

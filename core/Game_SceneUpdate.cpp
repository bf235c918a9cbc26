// One frame of the game screen: the update in the order the data version asks
// for, then the drawing when the frame loop decided that this frame is drawn.
#include "core/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "data/Game_BasicData.h"
#include "interpreter/InterpreterFrame.h"
#include "platform/PlatformWindow.h"

namespace {
constexpr int32_t NEWER_UPDATE_ORDER_MIN_VERSION = 231;
}

void Game_Scene::UpdateFrame() {
  if (gSceneState.runState == RUN_STATE_QUIT) return;
  if (gSceneState.reloadPending) RunReloadPath();

  const bool completed =
      gBasicData.DataVersion() >= NEWER_UPDATE_ORDER_MIN_VERSION ? UpdateNewerOrder() : UpdateOlderOrder();
  if (!completed) return;

  gSceneState.updateTimeUs[0] = PlatformGetTimeUs() - gSceneState.updateTimeUs[0];

  pacing.presentPending = false;
  if (pacing.drawThisFrame && !gSceneState.screenFrozen) DrawFrame();
}

bool Game_Scene::UpdateNewerOrder() {
  if (gLoadedThisFrame || gSceneState.reloadPending || gSceneState.runState == RUN_STATE_QUIT) return false;
  // The map update starts the frame's step budget; until the map exists, here.
  gCommandStepCount = 0;
  UpdateMainInterpreter();
  UpdateParallelCommonEvents();
  gSceneState.UpdateFrame();
  return true;
}

bool Game_Scene::UpdateOlderOrder() {
  if (gLoadedThisFrame || gSceneState.reloadPending || gSceneState.runState == RUN_STATE_QUIT) return false;
  gCommandStepCount = 0;
  UpdateMainInterpreter();
  UpdateParallelCommonEvents();
  gSceneState.UpdateFrame();
  return true;
}

void Game_Scene::RunReloadPath() {
  gSceneState.textInputActive = 0;
  gSceneState.reloadPending = false;
  gLoadedThisFrame = false;
}

void Game_Scene::DrawFrame() {
  pacing.presentPending = true;
  const int64_t startUs = PlatformGetTimeUs();
  pacing.drawAccumulator = 0.0f;
  gSceneState.spriteGraphicsChanged = false;
  gSceneState.drawTimeUs = PlatformGetTimeUs() - startUs;
}

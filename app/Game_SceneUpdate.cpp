// One frame of the game screen: the update in the order the data version asks
// for, then the drawing when the frame loop decided that this frame is drawn.
#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Game_System.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_BasicData.h"
#include "data/Game_CommonEvents.h"
#include "data/Game_Database.h"
#include "interpreter/InterpreterFrame.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformWindow.h"
#include "presentation/Game_Pictures.h"
#include "presentation/PictureImageCache.h"

namespace {

constexpr int32_t NEWER_UPDATE_ORDER_MIN_VERSION = 231;
constexpr int32_t FRAME_COUNTER_WRAP = 10000000;

// A load, a pending reload or a quit ends the frame after the interpreters.
bool FrameEndsAfterInterpreters() {
  return gLoadedThisFrame || gSceneState.reloadPending || gSceneState.runState == RUN_STATE_QUIT;
}

}  // namespace

void Game_Scene::UpdateFrame() {
  if (gSceneState.runState == RUN_STATE_QUIT) return;
  if (gSceneState.reloadPending) RunReloadPath();
  gSystem.frameCounter = (gSystem.frameCounter + 1) % FRAME_COUNTER_WRAP;

  const bool completed =
      gBasicData.DataVersion() >= NEWER_UPDATE_ORDER_MIN_VERSION ? UpdateNewerOrder() : UpdateOlderOrder();
  if (!completed) return;

  gSceneState.updateTimeUs[0] = PlatformGetTimeUs() - gSceneState.updateTimeUs[0];

  pacing.presentPending = false;
  if (pacing.drawThisFrame && !gSceneState.screenFrozen) DrawFrame();
}

// Newer data runs the map, the player's movement, the layers and the download
// poll before the interpreters and the player's input after them; older data
// runs the interpreters right after the map and the layers and download poll
// last. Each part is called here once its subsystem is in.
bool Game_Scene::UpdateNewerOrder() {
  if (FrameEndsAfterInterpreters()) return false;
  // The map update starts the frame's step budget; until the map exists, here.
  gCommandStepCount = 0;
  UpdateMainInterpreter();
  UpdateParallelCommonEvents();
  UpdatePictures();
  gSceneState.UpdateFrame();
  return true;
}

bool Game_Scene::UpdateOlderOrder() {
  if (FrameEndsAfterInterpreters()) return false;
  gCommandStepCount = 0;
  UpdateMainInterpreter();
  UpdateParallelCommonEvents();
  UpdatePictures();
  gSceneState.UpdateFrame();
  return true;
}

// After a load or the test-play data reload: what depends on the loaded
// state is built again.
void Game_Scene::RunReloadPath() {
  gSceneState.textInputActive = 0;
  gSystem.textInputActive = -1;
  ClearGraphicCache();
  gSceneState.reloadPending = false;
  gLoadedThisFrame = false;
  gVariableDatabase.linkSystem = &gSystemDatabase;
  gVariableDatabase.linkUser = &gUserDatabase;
  gVariableDatabase.linkVariable = &gVariableDatabase;
  gCommonEvents.EnsureNotEmpty();
  LoadCommonEvents("BasicData/CommonEvent.dat");
  if (gSceneState.clearScreenOnReload) {
    PlatformClearDrawScreen();
    PlatformFlipScreen();
    gSceneState.clearScreenOnReload = 0;
  }
}

void Game_Scene::DrawFrame() {
  pacing.presentPending = true;
  const int64_t startUs = PlatformGetTimeUs();
  PlatformClearDrawScreen();
  pacing.drawAccumulator = 0.0f;
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  if (gSceneState.captureRequested) {
    // The first phase of a two-phase transition: only the fade over a cleared screen.
    gSceneState.DrawTransition();
  } else {
    DrawSceneLayers();
  }
  gSceneState.spriteGraphicsChanged = false;
  gSceneState.drawTimeUs = PlatformGetTimeUs() - startUs;
}

void Game_Scene::UpdatePictures() {
  gPictures.UpdateAll();
  // A capture of each kind per frame; the screen-effect update will own this.
  gSystem.mapCapturedThisFrame = 0;
  gSystem.screenCapturedThisFrame = 0;
}

void Game_Scene::DrawSceneLayers() {
  if (!gSystem.mapSceneShown) gSceneState.DrawCapturedScreen();
  PlatformSetDrawMode(gDrawMode);
  // A box of colour 0 drawn additively: nothing visible, it only closes the
  // map scene's drawing before the filter stage.
  PlatformSetBlendMode(BLEND_MODE_ADD, 255);
  PlatformDrawBox(0, 0, 1, 1, 0, 1);
  PlatformSetBlendMode(BLEND_MODE_NONE, 255);
  PlatformSetDrawBright(255, 255, 255);
  if (gSystem.CaptureScreen(1) == 1) ReleasePictureImage("<MAP_SCREENSHOT>");
  gPictures.DrawLayer(PICTURE_LAYER_NORMAL);
  gPictures.DrawLayer(PICTURE_LAYER_ABOVE_WINDOWS);
  PlatformSetDrawMode(DRAW_MODE_NEAREST);
  gSceneState.DrawTransition();
}

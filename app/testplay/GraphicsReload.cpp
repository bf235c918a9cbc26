#include "app/testplay/GraphicsReload.h"

#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "core/GraphicCache.h"
#include "data/Game_SceneStateDatabase.h"
#include "platform/PlatformFile.h"
#include "presentation/FontCache.h"
#include "presentation/Game_Pictures.h"
#include "presentation/ScreenTransition.h"

namespace {

// Mode 0 reloads into the existing handles, mode 1 makes new ones.
constexpr int32_t RELOAD_INTO_HANDLES = 0;
constexpr int32_t RELOAD_NEW_HANDLES = 1;
// The transition kind that reloads the current transition image.

Game_Scene* gReloadScene = nullptr;

void ReloadGraphics(int32_t mode) {
  PlatformSetCurrentDirectory(gGameFolder);
  if (gReloadScene != nullptr) {
    gReloadScene->choiceWindow.LoadCursor();
    gReloadScene->messageWindow.LoadSkin();
  }
  ReloadGraphicCache(mode);
  LoadIconImages();
  gPictures.ReloadImages(mode);
  RemakeScreenGraphics(gSceneState);
  SetTransitionImage(gSceneState, TRANSITION_KIND_RELOAD, 0, false);
  // The tile graphics are built again by the next update.
  gSceneState.requests.tileGraphicsChanged = true;
}

}  // namespace

void SetGraphicsReloadScene(Game_Scene* scene) { gReloadScene = scene; }

void RestoreGraphics() { ReloadGraphics(RELOAD_INTO_HANDLES); }

void ReloadAllGraphics() { ReloadGraphics(RELOAD_NEW_HANDLES); }

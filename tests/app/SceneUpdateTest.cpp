// The frame's update around the interpreters: the tile reload comes before
// them, so a frame that a load ends early still takes a changed tile set.
#include <gtest/gtest.h>

#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "map/Game_Map.h"
#include "support/RuntimeReset.h"

namespace {

TEST(SceneUpdate, ChangedTilesReloadBeforeTheUpdateAlsoOnAFrameThatEndsEarly) {
  const RestoreRuntimeState restore;
  ResetRuntimeState();
  gSceneState.runState = RUN_STATE_RUNNING;
  gMap.mapId = 0;  // a map is in place: the frame transfers no player
  {
    Game_Scene scene;
    gSceneState.requests.tileGraphicsChanged = true;
    gLoadedThisFrame = true;  // a load ends the frame after the interpreters
    scene.UpdateFrame();
    EXPECT_FALSE(gSceneState.requests.tileGraphicsChanged);
  }
}

}  // namespace

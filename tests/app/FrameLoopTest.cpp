// The game screen's frame loop on the platform's virtual clock: frames are
// paced to the game's frame rate. Each test ends the loop through the frame
// limit, a close request that stays for the rest of the process, so this
// program holds nothing else.
#include <gtest/gtest.h>

#include "app/Game_Scene.h"
#include "core/Game_SceneState.h"
#include "core/Globals.h"
#include "map/Game_Map.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformWindow.h"
#include "support/RestoreGlobals.h"
#include "support/RuntimeReset.h"

namespace {

TEST(FrameLoop, ThirtyFramesASecondArePacedOnTheVirtualClock) {
  const RestoreRuntimeState restoreRuntime;
  const RestoreTestSettings restoreSettings;
  PlatformTestSettings test;
  test.virtualClock = true;
  test.frameLimit = 61;
  PlatformSetTestSettings(test);
  gFrameTicks = 2;
  gSceneState.runState = RUN_STATE_RUNNING;
  // A map is in place: the frames transfer no player.
  gMap.mapId = 0;

  Game_Scene scene;
  const int64_t startUs = PlatformGetTimeUs();
  scene.RunGameLoop();
  // A frame is shown by the flip of the next iteration, so 61 flips take 62
  // paced frames; three frames last 100 ms (34, 33, 33).
  const int64_t elapsedMs = (PlatformGetTimeUs() - startUs) / 1000;
  EXPECT_EQ(PlatformGetFlipCount(), 61);
  EXPECT_GE(elapsedMs, 62 * 100 / 3 - 1);
  EXPECT_LE(elapsedMs, 62 * 100 / 3 + 1);
}

}  // namespace
